// References whose values are the page number and the page count.
#include <memory>

#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {

namespace {

// The page count, as the variables ask a layout for it.
class PageCount final : public IDocLayoutVariables {
 public:
  explicit PageCount(sLONG count) : fCount(count) {}
  sLONG GetPageCount() const override { return fCount; }

 private:
  sLONG fCount;
};

// The range is half-open and counted from the paragraph's start, like the runs' own bounds. A run
// [3, 6) overlaps [5, 8) but not [6, 8).
bool ParagraphHasPagingExpressions(const VDocParagraph& paragraph, sLONG start, sLONG end) {
  const VTreeTextStyle* styles = paragraph.GetStyles();
  if (!styles || !styles->HasExpressions()) return false;
  for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
    const VTextStyle& run = styles->GetNthChild(i);
    if (run.GetEnd() <= start || run.GetStart() >= end) continue;
    if (run.GetSpanRef() && IsPagingExpression(*run.GetSpanRef())) return true;
  }
  return false;
}

}  // namespace

// Searches the expression's source for either variable name, so one that uses it inside a longer
// formula counts too. Nothing is evaluated here.
bool IsPagingExpression(const VSpanTextRef& reference) {
  if (reference.GetType() != kSpanTextRefExpression) return false;
  const VString& source = reference.GetRef();
  return source.Find(VString(VCacheOstrelVariables::kPageNumberVariable), 0, false) >= 0 ||
         source.Find(VString(VCacheOstrelVariables::kPageCountVariable), 0, false) >= 0;
}

// Recurses down to paragraphs, with the range counted from the start of each node; a negative end
// means the node's own end.
bool HasPagingExpressions(const VDocNode& node, sLONG start, sLONG end) {
  const sLONG length = node.GetTextLength();
  if (end < 0 || end > length) end = length;
  start = std::max<sLONG>(0, start);
  // An empty range is widened to one character: a caret at 4 tests [4, 5).
  if (node.GetType() == kDOC_NODE_TYPE_PARAGRAPH)
    return ParagraphHasPagingExpressions(static_cast<const VDocParagraph&>(node), start, std::max(end, start + 1));
  const sLONG first = std::max<sLONG>(0, node.FindChildAt(start));
  for (sLONG i = first, childStart = node.GetChildStart(first); i < node.GetChildCount(); ++i) {
    const VDocNode* child = node.GetChild(i);
    if (!child) continue;
    // Also keeps the end passed down from going negative, which the child would read as its whole
    // length.
    if (childStart > end) break;
    // With children of 10 and 8 characters, the range 4 to 15 reaches the second as -6 to 5, and
    // is clamped there to 0 to 5.
    if (HasPagingExpressions(*child, start - childStart, end - childStart)) return true;
    childStart += child->GetTextLength();
  }
  return false;
}

VString EvaluatePagingExpression(const VSpanTextRef& reference, const VPagingValues& paging) {
  auto variables = MakeRef<VCacheOstrelVariables>();
  variables->SyncFromDocLayout(PageCount(paging.pageCount));
  variables->SetPageNumber(paging.pageNumber);
  VString value;
  if (ISpanTextRefDelegate* delegate = VSpanTextRef::GetDelegate()) {
    // The host evaluates a copy: the document's reference keeps its own value.
    std::unique_ptr<VSpanTextRef> probe = reference.Clone();
    VObject* object = nullptr;
    const bool computed = delegate->EvaluateExpression(probe.get(), reference.GetRef(), value, VString(), nullptr,
                                                       variables.Get(), &object);
    // Only the text in `value` is used; the object is freed whether or not the evaluation
    // succeeded.
    delete object;
    if (computed) return value;
  }
  // Without a delegate, or when it fails, the trimmed source is looked up as a bare variable name;
  // if that fails too, the result is empty.
  VString name = reference.GetRef();
  name.TrimSpaces();
  return variables->GetVariable(name, value) ? value : VString();
}

}  // namespace nubo
