// Documents that name font families, with bold and italic apart, become documents that name
// the faces themselves.
#include <gtest/gtest.h>

#include "DocDump.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

// A null `font` and a negative `bold` or `italic` leave that property unset, while 0 sets it off.
// So Run(12, 19, nullptr, 1, -1) sets bold alone, and Run(20, 25, "Liberation Serif", 0, 0) turns
// both off.
VTextStyle Run(sLONG start, sLONG end, const char* font, sLONG bold, sLONG italic) {
  VTextStyle run;
  run.SetRange(start, end);
  if (font) run.SetFontName(VString(font));
  if (bold >= 0) run.SetBold(bold);
  if (italic >= 0) run.SetItalic(italic);
  return run;
}

// A paragraph in `font` of runs: Arial bold, DejaVu Sans italic, bold without a font of its
// own, and Liberation Serif set plain.
VRefPtr<VDocParagraph> StyledParagraph(const char* font) {
  // The run offsets used below count into this text: "bold" is 0-4, "italic" 5-11, "inherit" 12-19
  // and "plain" 20-25. The spaces between the words belong to no run, so they have only the root
  // style.
  VString text("bold italic inherit plain");
  VTextStyle root;
  root.SetRange(0, text.GetLength());
  root.SetFontName(VString(font));
  // Italic on the root is what turns the Arial run, which sets only bold, into "Arial Bold
  // Italic". The last run sets italic to 0 and so escapes it.
  root.SetItalic(1);
  VTreeTextStyle styles(root);
  std::vector<VTextStyle> runs{Run(0, 4, "Arial", 1, -1), Run(5, 11, "DejaVu Sans", -1, 1), Run(12, 19, nullptr, 1, -1),
                               Run(20, 25, "Liberation Serif", 0, 0)};
  styles.BuildCascadingStylesFromSequentialStyles(runs, true);
  return VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(text, &styles));
}

TEST(HTMLFullFontNames, NodesStyleSheetsAndRunsNameTheirFaces) {
  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  document->UseFontFullNames(false);
  VRefPtr<VDocParagraph> paragraph = StyledParagraph("Courier New");
  // The node's own font differs from the font of its text's root style, so each is converted from
  // its own settings: the node becomes "Times New Roman Bold", the root "Courier New Italic".
  paragraph->SetFontFullName(VString("Times New Roman"));
  paragraph->SetFontWeight(kFontWeightBold);
  document->AddChild(paragraph.Get());
  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  header->AddChild(StyledParagraph("Liberation Sans").Get());
  document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_ALL, header.Get());
  VRefPtr<VDocClassStyle> sheet =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, VString("Quote"), true);
  sheet->SetFontFullName(VString("Liberation Serif"));
  sheet->SetFontStyle(kFontStyleItalic);
  // Dumped before the conversion, so that the comparison after it would show a change made to the
  // source.
  const std::string before = testing::DumpDocument(*document);

  VRefPtr<VDocText> converted = VDocHTMLParserSerializer::Get()->ConvertToFullFontNames(*document);
  ASSERT_TRUE(converted);
  EXPECT_TRUE(converted->UseFontFullNames());
  EXPECT_EQ(testing::DumpDocument(*document), before) << "the document converted is left as it is";
  EXPECT_FALSE(document->UseFontFullNames());

  const auto* body = static_cast<const VDocParagraph*>(converted->GetChild(0));
  EXPECT_EQ(body->GetFontFullName(), VString("Times New Roman Bold"));
  const VTreeTextStyle* runs = body->GetStyles();
  ASSERT_TRUE(runs);
  EXPECT_EQ(runs->GetData()->GetFontName(), VString("Courier New Italic"));
  // Each run takes its own bold and italic, else the paragraph root's; what is set off
  // leaves the family's plain face.
  std::vector<std::pair<sLONG, const char*>> expected{
      {0, "Arial Bold Italic"}, {5, "DejaVu Sans Oblique"}, {12, nullptr}, {20, "Liberation Serif"}};
  // Runs are looked up by a position in the text, not by index, so the check doesn't depend on how
  // the conversion splits or joins them. A run covers its start but not its end.
  for (const auto& [position, name] : expected) {
    SCOPED_TRACE(position);
    VTextStyle at;
    for (sLONG i = 0; i < runs->GetChildCount(); ++i)
      if (runs->GetNthChild(i).GetStart() <= position && position < runs->GetNthChild(i).GetEnd())
        at = runs->GetNthChild(i);
    if (name)
      EXPECT_EQ(at.GetFontName(), VString(name));
    else
      EXPECT_FALSE(at.HasFontName());
  }
  const VDocNode* convertedHeader = converted->GetHeader(1, kPAGE_SECTION_ALL);
  ASSERT_TRUE(convertedHeader);
  const auto* headerParagraph = static_cast<const VDocParagraph*>(convertedHeader->GetChild(0));
  EXPECT_EQ(headerParagraph->GetStyles()->GetData()->GetFontName(), VString("Liberation Sans Italic"));
  VRefPtr<VDocClassStyle> convertedSheet =
      converted->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, VString("Quote"));
  ASSERT_TRUE(convertedSheet);
  EXPECT_EQ(convertedSheet->GetFontFullName(), VString("Liberation Serif Italic"));

  // A document that names faces already is copied as it is.
  VRefPtr<VDocText> again = VDocHTMLParserSerializer::Get()->ConvertToFullFontNames(*converted);
  ASSERT_TRUE(again);
  // Equal dumps show that the second pass adds no style words, such as a second "Bold" after
  // "Times New Roman Bold".
  EXPECT_EQ(testing::DumpDocument(*again), testing::DumpDocument(*converted));
}

}  // namespace
}  // namespace nubo
