// Documents of the older kind name a font by its family and set bold and italic apart; new
// documents name the face itself. The conversion gives every font name the full name of the
// face that its family and the bold and italic beside it make.
#include <new>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/CSSKeywords.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {

namespace {

// Only a face that is asked for is added: what is not set, or set off, leaves the name's own.
constexpr sLONG kFaceAsNamed = -1;

sLONG FlagToFace(sBYTE flag) { return flag == 1 ? 1 : kFaceAsNamed; }

void ConvertRun(VTextStyle& run, const VTextStyle& root) {
  if (!run.HasFontName() || run.GetFontName().IsEmpty()) return;
  const sBYTE bold = run.GetBold() != kStyleFlagUnset ? run.GetBold() : root.GetBold();
  const sBYTE italic = run.GetItalic() != kStyleFlagUnset ? run.GetItalic() : root.GetItalic();
  run.SetFontName(VFont::DeriveFullName(run.GetFontName(), FlagToFace(bold), FlagToFace(italic)));
}

void ConvertRuns(VDocParagraph& paragraph) {
  const VTreeTextStyle* styles = paragraph.GetStyles();
  if (!styles) return;
  bool named = styles->GetData()->HasFontName();
  for (sLONG i = 0; i < styles->GetChildCount() && !named; ++i) named = styles->GetNthChild(i).HasFontName();
  if (!named) return;
  VTreeTextStyle converted(*styles);
  const VTextStyle root = *converted.GetData();
  ConvertRun(*converted.GetData(), VTextStyle());
  std::vector<VTextStyle> runs;
  runs.reserve(static_cast<size_t>(styles->GetChildCount()));
  for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
    runs.push_back(styles->GetNthChild(i));
    ConvertRun(runs.back(), root);
  }
  converted.BuildCascadingStylesFromSequentialStyles(runs, true);
  const VString text = paragraph.GetText();
  paragraph.SetText(text, &converted);
}

// The node's own font name, and its runs when it is a paragraph.
void ConvertNode(VDocNode& node) {
  const VDocProperty& name = node.GetProperty(kDOC_PROP_FONT_FULL_NAME);
  if (!name.IsInherited() && !name.GetString().IsEmpty()) {
    const VDocProperty& weight = node.GetProperty(kDOC_PROP_FONT_WEIGHT);
    const VDocProperty& style = node.GetProperty(kDOC_PROP_FONT_STYLE);
    const sLONG bold = !weight.IsInherited() && weight.GetSLONG() >= kFontWeightBold ? 1 : kFaceAsNamed;
    const sLONG italic = !style.IsInherited() && style.GetSLONG() != kFontStyleNormal ? 1 : kFaceAsNamed;
    node.SetFontFullName(VFont::DeriveFullName(name.GetString(), bold, italic));
  }
  if (node.GetType() == kDOC_NODE_TYPE_PARAGRAPH) ConvertRuns(static_cast<VDocParagraph&>(node));
}

void ConvertTree(VDocNode& top) {
  std::vector<VDocNode*> pending{&top};
  while (!pending.empty()) {
    VDocNode* node = pending.back();
    pending.pop_back();
    ConvertNode(*node);
    for (sLONG i = node->GetChildCount() - 1; i >= 0; --i) pending.push_back(node->GetChild(i));
  }
}

}  // namespace

VRefPtr<VDocText> VDocHTMLParserSerializer::ConvertToFullFontNames(const VDocText& document) const {
  try {
    VRefPtr<VDocNode> copy = document.Clone();
    auto* converted = static_cast<VDocText*>(copy.Get());
    if (!document.UseFontFullNames()) {
      ConvertTree(*converted);
      for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
        for (const auto& [key, container] : converted->GetHeadersFooters(which)) ConvertTree(*container);
      for (const VRefPtr<VDocNode>& floating : converted->GetFixedNodes()) ConvertTree(*floating);
      for (const VRefPtr<VDocClassStyle>& style : converted->GetClassStyleManager()->GetClassStyles())
        ConvertNode(*style);
      converted->UseFontFullNames(true);
    }
    return VRefPtr<VDocText>(converted);
  } catch (const std::bad_alloc&) {
    return VRefPtr<VDocText>();
  }
}

}  // namespace nubo
