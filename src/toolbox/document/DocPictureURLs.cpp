/*
 * Walks a document's style sheets, headers and footers, floating nodes and body, and hands the
 * visitor each picture property that a node sets itself. One table of ids drives both the walk and
 * the membership test, so an id added there reaches both.
 */
#include "toolbox/document/DocPictureURLs.h"

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo {

namespace {

constexpr eDocProperty kPictureURLProperties[] = {kDOC_PROP_IMG_SOURCE, kDOC_PROP_BACKGROUND_IMAGE,
                                                  kDOC_PROP_LIST_STYLE_IMAGE};

using Visit = std::function<void(VDocNode&, eDocProperty)>;

void VisitOwn(VDocNode& node, const Visit& visit) {
  // A bullet picture inherits, so without this test every descendant of the node that sets it
  // would report the same URL again.
  for (eDocProperty id : kPictureURLProperties)
    if (!node.GetProperty(id).IsInherited()) visit(node, id);
}

void VisitTree(VDocNode& node, const Visit& visit) {
  VisitOwn(node, visit);
  // A picture held by a text run's reference is reached through the paragraph's styles, as the
  // child loop below does not follow references.
  if (const auto* paragraph = dynamic_cast<const VDocParagraph*>(&node))
    if (const VTreeTextStyle* runs = paragraph->GetStyles())
      for (sLONG i = 0; i < runs->GetChildCount(); ++i)
        if (const VSpanTextRef* reference = runs->GetNthChild(i).GetSpanRef())
          if (VDocNode* image = reference->GetImage()) VisitTree(*image, visit);
  for (sLONG i = 0; i < node.GetChildCount(); ++i) VisitTree(*node.GetChild(i), visit);
}

}  // namespace

bool IsPictureURLProperty(eDocProperty id) {
  for (eDocProperty known : kPictureURLProperties)
    if (known == id) return true;
  return false;
}

void ForEachPictureURL(VDocText& document, const Visit& visit) {
  if (VDocClassStyleManager* styles = document.GetClassStyleManager())
    for (const VRefPtr<VDocClassStyle>& style : styles->GetClassStyles()) VisitOwn(*style, visit);
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& entry : document.GetHeadersFooters(which)) VisitTree(*entry.second, visit);
  for (const VRefPtr<VDocNode>& node : document.GetFixedNodes()) VisitTree(*node, visit);
  VisitTree(document, visit);
}

}  // namespace nubo
