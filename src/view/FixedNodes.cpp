// Floating nodes in the view: pictures and text boxes anchored to a page or a section, added,
// removed and restacked as one undo step each.
#include <algorithm>

#include "view/VTeskView.h"

namespace nubo {

bool VTeskView::IsFixedNode(const VString& id) const {
  if (id.IsEmpty()) return false;
  const auto& nodes = GetDocTextLayout()->GetDocument()->GetFixedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [&id](const auto& node) { return node->HasID(id); });
}

bool VTeskView::AddFixedNode(VString& ioID, eDocNodeType type, const VDocClassStyle* style, sLONG stackingOrder) {
  if (IsReadOnly()) return false;
  _BeginFixedNodeChange(nullptr);
  const bool ok = GetBodyText()->AddFixedNode(ioID, type, style);
  if (ok) {
    PlaceInStackingOrder(ioID, stackingOrder);
    if (style && !style->GetImgOstrelExp().IsEmpty()) ComputeImageExpression(ioID);
  }
  _EndFixedNodeChange(ok ? &ioID : nullptr);
  if (ok) NoteContentChanged(false);
  return ok;
}

bool VTeskView::ComputeImageExpression(const VString& id) {
  VDBLanguageContext* context = GetDBLanguageContext();
  if (!context || !fExpressionCache) return false;
  return GetDocTextLayout()->ComputeImageExpression(id, context, ExpressionCacheForEvaluation());
}

void VTeskView::PlaceInStackingOrder(const VString& id, sLONG stackingOrder) {
  // A new node lies in front of all others; one asked lower goes back there by bringing
  // those that belong in front of it forward again, in their order.
  std::vector<VString> inFront;
  const auto& nodes = GetDocTextLayout()->GetDocument()->GetFixedNodes();
  const sLONG count = static_cast<sLONG>(nodes.size());
  if (stackingOrder < 0 || stackingOrder >= count - 1) return;
  for (sLONG i = stackingOrder; i < count - 1; ++i) inFront.push_back(nodes[static_cast<size_t>(i)]->GetID());
  IDocText* body = GetBodyText();
  for (const VString& other : inFront)
    if (other != id) body->MoveFixedNodeToFront(other);
}

sLONG VTeskView::GetFixedNodeStackingOrder(const VString& id) const {
  const auto& nodes = GetDocTextLayout()->GetDocument()->GetFixedNodes();
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i]->HasID(id)) return static_cast<sLONG>(i);
  return -1;
}

bool VTeskView::RemoveFixedNode(const VString& id) {
  if (IsReadOnly() || !IsFixedNode(id)) return false;
  _BeginFixedNodeChange(&id);
  const bool ok = GetBodyText()->RemoveFixedNode(id);
  // Closed without an id, the record adds the node back when undone.
  _EndFixedNodeChange(ok ? nullptr : &id);
  if (ok) NoteContentChanged(false);
  return ok;
}

bool VTeskView::MoveFixedNode(const VString& id, bool toFront) {
  if (IsReadOnly() || !IsFixedNode(id)) return false;
  const auto& nodes = GetDocTextLayout()->GetDocument()->GetFixedNodes();
  // Already there: nothing changes and nothing is recorded.
  if ((toFront ? nodes.back() : nodes.front())->HasID(id)) return true;
  _BeginFixedNodeChange(&id);
  IDocText* body = GetBodyText();
  const bool ok = toFront ? body->MoveFixedNodeToFront(id) : body->MoveFixedNodeToBehind(id);
  _EndFixedNodeChange(&id);
  if (ok) NoteContentChanged(false);
  return ok;
}

void VTeskView::MoveFixedNodeToFront(const VString& id) { MoveFixedNode(id, true); }

void VTeskView::MoveFixedNodeToBehind(const VString& id) { MoveFixedNode(id, false); }

}  // namespace nubo
