// The document interface of a text space: nodes, floating nodes, headers and footers,
// bookmarks, breaks, references and expressions.
#include <algorithm>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/DocTextInterface.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// A picture shown by a reference in the text, where it is.
struct sInlinePicture {
  // A plain pointer, so it holds no reference of its own; null tells the caller that no picture
  // matched.
  VDocNode* picture = nullptr;
  VDocNode* root = nullptr;  // the text space
  // Counted from the start of the root's text: a picture at offset 3 of a paragraph that starts at
  // 40 has position 43.
  sLONG position = 0;
};

// The reference of the run over [offset, offset + 1) of a paragraph, or null.
VSpanTextRef* SpanRefAt(const VDocParagraph& paragraph, sLONG offset) {
  const VTreeTextStyle* runs = paragraph.GetStyles();
  // The end of the text is refused too, because no character stands there: in a text of length 5
  // the last valid offset is 4.
  if (!runs || offset < 0 || offset >= paragraph.GetText().GetLength()) return nullptr;
  for (sLONG i = 0; i < runs->GetChildCount(); ++i) {
    const VTextStyle& run = runs->GetNthChild(i);
    // A reference sits at the start of its run, so a run that merely covers the offset is not
    // enough.
    if (run.GetStart() == offset && run.GetSpanRef()) return run.GetSpanRef();
    // Stopping here relies on the runs being in ascending order of their starts.
    if (run.GetStart() > offset) break;
  }
  return nullptr;
}

// Calls `visit(reference, offset)` for each reference of a paragraph in [from, to) of its text.
template <class Visit>
void ForEachSpanRef(const VDocParagraph& paragraph, sLONG from, sLONG to, const Visit& visit) {
  const VTreeTextStyle* runs = paragraph.GetStyles();
  if (!runs || !runs->HasSpanRefs()) return;
  for (sLONG i = 0; i < runs->GetChildCount(); ++i) {
    const VTextStyle& run = runs->GetNthChild(i);
    // The start of the run decides: with [4, 9), a reference at 4 is visited and one at 9 is not.
    if (run.GetSpanRef() && run.GetStart() >= from && run.GetStart() < to) visit(*run.GetSpanRef(), run.GetStart());
  }
}

// An expression whose value depends on the page it shows on.
bool ReadsPageVariables(const VSpanTextRef& reference) {
  // References of other types are ruled out first, so text in them that happens to contain a
  // variable's name does not count.
  if (reference.GetType() != kSpanTextRefExpression) return false;
  // The source of the expression is searched for the two names; nothing is evaluated.
  return reference.GetRef().Find(VString(VCacheOstrelVariables::kPageNumberVariable)) >= 0 ||
         reference.GetRef().Find(VString(VCacheOstrelVariables::kPageCountVariable)) >= 0;
}

// Finds a picture by id across the document's text spaces, not just the one this interface edits.
// The result carries the text space as well as the position, since a position means nothing
// without the root it is counted in.
sInlinePicture FindInlinePicture(VDocText& document, const VString& id) {
  sInlinePicture found;
  ForEachTextSpace(document, [&](VDocNode& root) {
    // The visitors cannot stop the walk, so once a picture is found the remaining calls return at
    // once and the first match is kept.
    if (found.picture) return;
    ForEachParagraph(root, [&](VDocParagraph& paragraph) {
      if (found.picture) return;
      ForEachSpanRef(paragraph, 0, paragraph.GetText().GetLength(), [&](const VSpanTextRef& reference, sLONG offset) {
        if (!found.picture && reference.HasImage() && reference.GetImage()->GetID() == id)
          found = {reference.GetImage(), &root, paragraph.GetTextStart() + offset};
      });
    });
  });
  return found;
}

// A range test, which relies on the page kinds being declared in sequence from kPAGE_SECTION_ALL
// to kPAGE_SECTION_RIGHT.
bool IsPageKind(ePageSection kind) { return kind >= kPAGE_SECTION_ALL && kind <= kPAGE_SECTION_RIGHT; }

}  // namespace

// ---- Nodes ----

VRefPtr<VDocNode> VDocTextInterface::RetainLayoutFromCharPos(sLONG position, eDocNodeType type) const {
  // The result is retained, so it outlives a later change to the text. Types that have no node at
  // a position, such as character styles, end in the default case and give null.
  switch (type) {
    case kDOC_NODE_TYPE_DOCUMENT:
      return VRefPtr<VDocNode>(&GetDocument());
    case kDOC_NODE_TYPE_IMAGE: {
      // A picture in the text is not among the nodes the editor is asked for below; it hangs on
      // the reference whose character stands at the position.
      const sDocTextLocation at = Locate(position);
      VSpanTextRef* reference = at.paragraph ? SpanRefAt(*at.paragraph, at.offset) : nullptr;
      return reference && reference->HasImage() ? VRefPtr<VDocNode>(reference->GetImage()) : nullptr;
    }
    case kDOC_NODE_TYPE_DIV:
    case kDOC_NODE_TYPE_PARAGRAPH:
    case kDOC_NODE_TYPE_TABLE:
    case kDOC_NODE_TYPE_TABLEROW:
    case kDOC_NODE_TYPE_TABLECELL: {
      // Parents come before their children: the last one found is the innermost.
      std::vector<VDocNode*> nodes = fEditor.GetNodes(type, position, position);
      if (!nodes.empty()) return VRefPtr<VDocNode>(nodes.back());
      // Text outside an inner DIV still belongs to the text space itself, which therefore answers
      // for a DIV. The other types give null when nothing encloses the position.
      return type == kDOC_NODE_TYPE_DIV ? fRoot : nullptr;
    }
    default:
      return nullptr;
  }
}

// Creates a floating picture or text box and registers it with the document. An id passed in is
// used if it is free, and the id the node ends up with is passed back. On failure nothing has been
// registered and ioID is unchanged.
bool VDocTextInterface::AddFixedNode(VString& ioID, eDocNodeType type, const VDocClassStyle* style) {
  VRefPtr<VDocNode> node;
  if (type == kDOC_NODE_TYPE_IMAGE) {
    node = MakeRef<VDocImage>();
  } else if (type == kDOC_NODE_TYPE_DIV) {
    node = MakeRef<VDocDIV>();
    // A text box starts with one empty paragraph, so that there is a place for text in it.
    node->AddChild(MakeRef<VDocParagraph>().Get());
  } else {
    return false;
  }
  VDocText& document = GetDocument();
  if (!ioID.IsEmpty()) {
    // Two lookups are needed, since an id may belong to a node the document can retain or to a
    // picture held by a reference in the text.
    if (document.RetainNode(ioID) || FindInlinePicture(document, ioID).picture) return false;  // ids stay unique
    node->SetID(ioID);
  }
  if (style) {
    // A floating node's anchor is its own: the style's anchor properties apply.
    VRefPtr<VDocClassStyle> applied = style->CloneStyle();
    // The option is set on a clone, which leaves the caller's style as it was.
    applied->SetOptions(applied->GetOptions() | kClassStyleOptionAnchor);
    VDocEditor::ApplyClassStyleToNode(*applied, *node);
    const VString& name = style->GetClass();
    // The clearing name is a command and not a class, so it must not be stored on the node as one.
    if (name != VString(kClearClassName)) node->SetClass(name);
  }
  // A floating node that does not say how it lies goes in front of the text.
  if (!node->IsOverriden(kDOC_PROP_ANCHOR_LAYOUT)) node->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  document.RegisterFixedNode(node.Get());
  // Read back after registration, so a caller that passed an empty id learns which one the node
  // has.
  ioID = node->GetID();
  DocumentChanged();
  return true;
}

// Removes a floating node by id and returns false when none has it. Other nodes and pictures in
// the text are not looked at.
bool VDocTextInterface::RemoveFixedNode(const VString& id) {
  VDocText& document = GetDocument();
  for (const auto& node : document.GetFixedNodes()) {
    if (node->GetID() != id) continue;
    // Held apart from the list's own reference, which unregistering drops.
    VRefPtr<VDocNode> removed = node;  // NOLINT(performance-unnecessary-copy-initialization)
    document.UnregisterFixedNode(removed.Get());
    DocumentChanged();
    // Leaving at once matters: unregistering changes the list this loop walks, so the loop must
    // not go on.
    return true;
  }
  return false;
}

// Changes the stacking order by rebuilding the list of floating nodes. The end of the list is the
// front: with A, B, C, moving A to the front gives B, C, A, and moving C behind gives C, A, B.
bool VDocTextInterface::MoveFixedNode(const VString& id, bool toFront) {
  VDocText& document = GetDocument();
  // A copy of the list with its own references, which keep the nodes alive while the document's
  // list is empty.
  std::vector<VRefPtr<VDocNode>> order = document.GetFixedNodes();
  auto it = std::find_if(order.begin(), order.end(), [&id](const auto& node) { return node->GetID() == id; });
  if (it == order.end()) return false;
  // Taken before the erase, which destroys the element that the iterator refers to.
  VRefPtr<VDocNode> moved = *it;
  order.erase(it);
  order.insert(toFront ? order.end() : order.begin(), moved);
  document.ClearFixedNodes();
  for (const auto& node : order) document.RegisterFixedNode(node.Get());
  DocumentChanged();
  return true;
}

bool VDocTextInterface::MoveFixedNodeToFront(const VString& id) { return MoveFixedNode(id, true); }

bool VDocTextInterface::MoveFixedNodeToBehind(const VString& id) { return MoveFixedNode(id, false); }

// Describes the node with this id as a style. The document itself is tried first, then its nodes,
// then the pictures in the text; null means that the id is unknown.
VRefPtr<VDocClassStyle> VDocTextInterface::CreateClassStyle(const VString& id) const {
  VDocText& document = GetDocument();
  if (id == document.GetID()) return doc_text::StyleOfNode(document, document.GetType());
  if (VRefPtr<VDocNode> node = document.RetainNode(id)) return doc_text::StyleOfNode(*node, node->GetType());
  if (VDocNode* picture = FindInlinePicture(document, id).picture)
    return doc_text::StyleOfNode(*picture, picture->GetType());
  return nullptr;
}

// Applies a style to the one node that has the id. The document, a picture in the text and a node
// each take their own route, because each needs a different part of the layout to be updated.
bool VDocTextInterface::ApplyClassStyleByID(const VDocClassStyle& style, const VString& id, bool resetOthers,
                                            bool select) {
  VDocText& document = GetDocument();
  // The range is there to complete the call: for the document type ApplyClassStyle works on the
  // document node and does not use it.
  if (id == document.GetID()) return ApplyClassStyle(style, resetOthers, select, 0, -1, kDOC_NODE_TYPE_DOCUMENT);
  VRefPtr<VDocNode> node = document.RetainNode(id);
  if (!node) {
    // A picture in the text is applied through its text space, which copies a picture that
    // copies of the document share before it changes.
    const sInlinePicture picture = FindInlinePicture(document, id);
    if (!picture.picture) return false;
    VRefPtr<VDocClassStyle> applied = style.CloneStyle();
    applied->SetElementName(kDOC_NODE_TYPE_IMAGE);
    // The editor is made on the picture's own text space, which may be a header, a footer or a
    // text box and not the one this interface edits. The range is the picture's single character.
    VDocEditor(picture.root).ApplyClassStyle(*applied, picture.position, picture.position + 1);
    // Positions in the layout are those of the body, so a picture elsewhere is reported through
    // its root instead.
    if (picture.root == &document) {
      fLayout.InvalidateRange(picture.position, picture.position + 1);
    } else {
      NodeChanged(*picture.root);
    }
    return true;
  }
  // Own properties go before the style is applied; afterwards, this would strip what the style had
  // just set.
  if (resetOthers) doc_text::RemoveOwnProperties(*node);
  VRefPtr<VDocClassStyle> applied = style.CloneStyle();
  // A floating node's anchor is its own: the style's anchor properties apply to it.
  const auto& fixed = document.GetFixedNodes();
  // Being in the document's list is what makes a node floating; its type does not tell, as a DIV
  // or a picture can also lie elsewhere.
  const bool floating = std::any_of(fixed.begin(), fixed.end(), [&node](const auto& n) { return n == node; });
  if (floating) applied->SetOptions(applied->GetOptions() | kClassStyleOptionAnchor);
  VDocEditor::ApplyClassStyleToNode(*applied, *node);
  // Comes last, so that the node is left without a class whatever applying the style did to it.
  if (style.GetClass() == VString(kClearClassName)) node->SetClass(VString());
  // A floating node takes no room in the text: the pages place their floating nodes again,
  // and a text box lays out its own text.
  if (floating) fLayout.InvalidateFixedNodes();
  // A floating picture is the one case left out, since it has no text to lay out again.
  if (!floating || node->GetType() == kDOC_NODE_TYPE_DIV) NodeChanged(*node);
  return true;
}

// Collects the ids of the nodes of one type that a range touches, or lies fully around when the
// scope is kDOC_RANGE_SCOPE_INSIDE. The vector is emptied first, so earlier results are not kept.
void VDocTextInterface::GetNodesIDs(std::vector<VString>& outIDs, eDocNodeType type, sLONG start, sLONG end,
                                    eDocRangeScope scope) const {
  outIDs.clear();
  ClampRange(start, end);
  auto inside = [&](sLONG nodeStart, sLONG nodeEnd) {
    return scope != kDOC_RANGE_SCOPE_INSIDE || (nodeStart >= start && nodeEnd <= end);
  };
  switch (type) {
    case kDOC_NODE_TYPE_DOCUMENT:
      outIDs.push_back(GetDocument().GetID());
      return;
    case kDOC_NODE_TYPE_IMAGE:
      for (const VDocParagraph* paragraph : fEditor.GetParagraphs(start, end)) {
        const sLONG paragraphStart = paragraph->GetTextStart();
        // An empty range still looks at one character: with start and end both 5, the scan covers
        // [5, 6). Under the inside scope a picture there is then rejected, because its end, 6,
        // lies past 5.
        ForEachSpanRef(*paragraph, std::max<sLONG>(start - paragraphStart, 0),
                       std::max(end, start + 1) - paragraphStart, [&](const VSpanTextRef& reference, sLONG offset) {
                         const sLONG position = paragraphStart + offset;
                         if (reference.HasImage() && inside(position, position + 1))
                           outIDs.push_back(reference.GetImage()->GetID());
                       });
      }
      return;
    default:
      break;
  }
  if (fRoot->GetType() == type) outIDs.push_back(fRoot->GetID());
  for (const VDocNode* node : fEditor.GetNodes(type, start, end)) {
    sLONG nodeStart = 0, nodeEnd = 0;
    doc_editing::GetNodeRange(*node, nodeStart, nodeEnd);
    if (inside(nodeStart, nodeEnd)) outIDs.push_back(node->GetID());
  }
}

// ---- Headers and footers ----

bool VDocTextInterface::NewHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind) {
  // The container is a DIV whose class encodes the page kind and the section, with one empty
  // paragraph to type in.
  VDocText& document = GetDocument();
  // An existing header or footer is left alone and makes the call fail, so its text cannot be
  // overwritten by mistake.
  if (section < 0 || !IsPageKind(pageKind) || document.GetHeaderFooter(which, section, pageKind)) return false;
  auto container = MakeRef<VDocDIV>();
  container->SetClass(which == eHeaderFooter::kHeader ? VDocNode::GetClassPageHeader(pageKind, section)
                                                      : VDocNode::GetClassPageFooter(pageKind, section));
  container->AddChild(MakeRef<VDocParagraph>().Get());
  document.SetHeaderFooter(which, section, pageKind, container.Get());
  DocumentChanged();
  return true;
}

bool VDocTextInterface::DeleteHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind) {
  VDocText& document = GetDocument();
  // Retained, so the container lives until the function ends although the document lets go of it
  // below.
  VRefPtr<VDocNode> container(document.GetHeaderFooter(which, section, pageKind));
  if (!container) return false;
  document.SetHeaderFooter(which, section, pageKind, nullptr);
  DocumentChanged();
  return true;
}

bool VDocTextInterface::NewHeader(sLONG section, ePageSection pageKind) {
  return NewHeaderFooter(eHeaderFooter::kHeader, section, pageKind);
}

bool VDocTextInterface::NewFooter(sLONG section, ePageSection pageKind) {
  return NewHeaderFooter(eHeaderFooter::kFooter, section, pageKind);
}

bool VDocTextInterface::DeleteHeader(sLONG section, ePageSection pageKind) {
  return DeleteHeaderFooter(eHeaderFooter::kHeader, section, pageKind);
}

bool VDocTextInterface::DeleteFooter(sLONG section, ePageSection pageKind) {
  return DeleteHeaderFooter(eHeaderFooter::kFooter, section, pageKind);
}

// ---- Bookmarks and breaks ----

bool VDocTextInterface::AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end) {
  if (name.IsEmpty()) return false;
  VDocText& document = GetDocument();
  // A negative end stands for the end of the document's text: in a text of 120 characters, (10,
  // -1) marks 10 to 120.
  document.AddOrReplaceBookmark(name, start, end < 0 ? document.GetTextLength() : end);
  return true;
}

// The two results are written only when the bookmark exists; otherwise they keep the caller's
// values.
bool VDocTextInterface::GetBookmarkRange(const VString& name, sLONG& outStart, sLONG& outEnd) const {
  const VDocBookmark* bookmark = GetDocument().FindBookmark(name);
  if (!bookmark) return false;
  outStart = bookmark->start;
  outEnd = bookmark->end;
  return true;
}

bool VDocTextInterface::HasBookmark(const VString& name) const { return GetDocument().FindBookmark(name) != nullptr; }

void VDocTextInterface::GetBookmarkNames(std::vector<VString>& outNames) const {
  outNames.clear();
  for (const VDocBookmark& bookmark : GetDocument().GetBookmarkList()) outNames.push_back(bookmark.name);
}

bool VDocTextInterface::RemoveBookmark(const VString& name) { return GetDocument().RemoveBookmark(name); }

void VDocTextInterface::InsertBreak(eDocBreak kind, sLONG start, sLONG end) {
  if (!IsBody()) return;  // pages, columns and sections cut the body only
  ClampRange(start, end);
  // The position that comes back is extended by one for the layout, but not past the text: 11 in a
  // text of 20 gives 12, while 20 stays 20.
  const sLONG after = fEditor.InsertBreak(kind, start, end);
  TextChanged(start, std::min(after + 1, GetTextLength()));
}

void VDocTextInterface::InsertPageBreak(sLONG start, sLONG end) { InsertBreak(eDocBreak::kPage, start, end); }

void VDocTextInterface::InsertSectionBreak(sLONG start, sLONG end) { InsertBreak(eDocBreak::kSection, start, end); }

void VDocTextInterface::InsertColumnBreak(sLONG start, sLONG end) { InsertBreak(eDocBreak::kColumn, start, end); }

// ---- References and expressions ----

bool VDocTextInterface::HasSpanRefs() const {
  bool found = false;
  ForEachParagraph(*fRoot, [&found](const VDocParagraph& paragraph) {
    found = found || (paragraph.GetStyles() && paragraph.GetStyles()->HasSpanRefs());
  });
  return found;
}

bool VDocTextInterface::HasPagingExpressions(sLONG start, sLONG end) const {
  ClampRange(start, end);
  bool found = false;
  for (const VDocParagraph* paragraph : fEditor.GetParagraphs(start, end)) {
    const sLONG paragraphStart = paragraph->GetTextStart();
    // The bounds are turned into offsets of this paragraph. For a range 50 to 60 and a paragraph
    // starting at 45, offsets 5 up to 15 are looked at; an empty range looks at one character.
    ForEachSpanRef(*paragraph, std::max<sLONG>(start - paragraphStart, 0), std::max(end, start + 1) - paragraphStart,
                   [&found](const VSpanTextRef& reference, sLONG) { found = found || ReadsPageVariables(reference); });
  }
  return found;
}

bool VDocTextInterface::ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG /*options*/) {
  // Ownership passes here before anything can fail, so the caller must not delete or reuse the
  // pointer, whatever the result.
  std::unique_ptr<VSpanTextRef> owned(reference);
  if (!owned) return false;
  ClampRange(start, end);
  owned->ShowRef(fLayout.GetShowRefs());
  // The reference's character takes the formatting of the one before it, as typed text does.
  VTextStyle run;
  // At the start of a paragraph there is no character before, so the run leaves its formatting
  // unset and the paragraph's applies.
  const sDocTextLocation at = Locate(start);
  if (at.paragraph && at.paragraph->GetStyles() && at.offset > 0)
    run.AppendStyle(at.paragraph->GetStyles()->GetStyleAt(at.offset - 1), false, false);
  const VString text = VString::FromUniChar(owned->GetStandInChar());
  run.SetSpanRef(std::move(owned));
  run.SetRange(0, 1);
  auto styles = MakeRef<VTreeTextStyle>(1);
  std::vector<VTextStyle> runs;
  runs.push_back(std::move(run));
  styles->BuildCascadingStylesFromSequentialStyles(runs, true);
  fEditor.ReplaceText(start, end, text, styles.Get());
  TextChanged(start, end);
  return end - start == 1;  // the range of what went in: the reference's one character
}

// Computes the expressions in a range again, paragraph by paragraph. Without a context nothing is
// done. An empty range takes in the character at its start.
void VDocTextInterface::EvalExpressions(VDBLanguageContext* context, sLONG start, sLONG end,
                                        VDocCacheOstrelExp* cache) {
  if (!context) return;
  ClampRange(start, end);
  for (VDocParagraph* paragraph : fEditor.GetParagraphs(start, end)) {
    const VTreeTextStyle* runs = paragraph->GetStyles();
    if (!runs || !runs->HasExpressions()) continue;
    const sLONG paragraphStart = paragraph->GetTextStart();
    const sLONG from = std::max<sLONG>(start - paragraphStart, 0);
    const sLONG to = std::min(std::max(end, start + 1) - paragraphStart, paragraph->GetText().GetLength());
    // Evaluation works on a copy. When it returns false the paragraph keeps its own runs and no
    // change is announced.
    auto copy = MakeRef<VTreeTextStyle>(*runs, true);
    if (!copy->EvalExpressions(context, from, to, cache)) continue;
    // A reference's character stands for what it shows now.
    VString text = paragraph->GetText();
    VTreeTextStyle::UpdateSpanRefs(text, *copy, from, to);
    paragraph->SetText(text, copy.Get());
    NodeChanged(*paragraph);
  }
}

// Replaces expressions by their values as plain text. It works in two passes, first collecting and
// then replacing, so that the paragraphs are not edited while they are being walked.
void VDocTextInterface::FreezeExpressions(VDBLanguageContext* context, sLONG start, sLONG end) {
  // Brings the values up to date first, without a cache. With a null context this returns at once,
  // and the values already held are the ones frozen.
  EvalExpressions(context, start, end, nullptr);
  ClampRange(start, end);
  struct Frozen {
    sLONG position;
    VString value;
    VTextStyle format;
  };
  std::vector<Frozen> frozen;
  for (const VDocParagraph* paragraph : fEditor.GetParagraphs(start, end)) {
    const sLONG paragraphStart = paragraph->GetTextStart();
    const VTreeTextStyle* runs = paragraph->GetStyles();
    ForEachSpanRef(*paragraph, std::max<sLONG>(start - paragraphStart, 0), end - paragraphStart,
                   [&](const VSpanTextRef& reference, sLONG offset) {
                     if (reference.GetType() != kSpanTextRefExpression) return;
                     // A clone is switched to show its value, so the reference in the text keeps
                     // its own way of showing.
                     std::unique_ptr<VSpanTextRef> shown = reference.Clone();
                     shown->ShowRef(kSpanRefShowValue);
                     Frozen item{paragraphStart + offset, shown->GetDisplayValue(false), VTextStyle()};
                     item.format.AppendStyle(runs->GetStyleAt(offset), false, false);
                     frozen.push_back(std::move(item));
                   });
  }
  // From the last, so that the positions of the others stay.
  for (auto it = frozen.rbegin(); it != frozen.rend(); ++it) {
    it->format.SetRange(0, it->value.GetLength());
    auto styles = MakeRef<VTreeTextStyle>(it->format);
    sLONG from = it->position, to = it->position + 1;
    // An empty value just removes the expression's character, and there is then no run to pass.
    fEditor.ReplaceText(from, to, it->value, it->value.IsEmpty() ? nullptr : styles.Get());
    TextChanged(from, to);
  }
}

uLONG VDocTextInterface::GetShowRefs() const { return fLayout.GetShowRefs(); }

void VDocTextInterface::SetShowRefs(uLONG mode) {
  // Stored first, so that references added later through ReplaceAndOwnSpanRef take the same mode.
  fLayout.SetShowRefs(mode);
  // The mode belongs to the layout, but the references live in the document, so headers, footers
  // and text boxes are brought in line too.
  ForEachTextSpace(GetDocument(), [mode](VDocNode& root) {
    ForEachParagraph(root, [mode](VDocParagraph& paragraph) {
      const VTreeTextStyle* runs = paragraph.GetStyles();
      if (!runs || !runs->HasSpanRefs()) return;
      auto copy = MakeRef<VTreeTextStyle>(*runs, true);
      copy->ShowSpanRefs(mode);
      VString text = paragraph.GetText();
      VTreeTextStyle::UpdateSpanRefs(text, *copy, 0, -1);
      paragraph.SetText(text, copy.Get());
    });
  });
  DocumentChanged();
}

}  // namespace nubo
