// What the layout reads once and keeps (a paragraph's resolved properties, the fonts that
// cover its characters, shaped words) is read again after a change: a layout brought up to
// date after each kind of change equals a fresh one, and differs from the one before.
#include <gtest/gtest.h>

#include <functional>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using testing::MakeParagraph;

// A paragraph of the class "Lead" in a table cell, and one of the default style after it.
VRefPtr<VDocText> MakeDocument() {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  auto table = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLE);
  auto row = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLEROW);
  auto cell = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLECELL);
  auto lead = MakeRef<VDocParagraph>(VString("A lead paragraph of words that wrap onto a second line in the cell."));
  lead->SetClass("Lead");
  cell->AddChild(lead.Get());
  row->AddChild(cell.Get());
  table->AddChild(row.Get());
  doc->AddChild(table.Get());
  doc->AddChild(MakeParagraph("Body text after the table, long enough to fill one line and wrap to the next.").Get());
  doc->GetClassStyleManager()
      ->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Lead", true)
      ->SetProperty(kDOC_PROP_FONT_SIZE, VDimensionCSS(14, kCSSUnitPoint));
  return doc;
}

VDocNode& Cell(VDocText& doc) { return *doc.GetChild(0)->GetChild(0)->GetChild(0); }
VDocParagraph& Lead(VDocText& doc) { return static_cast<VDocParagraph&>(*Cell(doc).GetChild(0)); }
VDocParagraph& Body(VDocText& doc) { return static_cast<VDocParagraph&>(*doc.GetChild(1)); }
VDocNode& Style(VDocText& doc, const char* name) {
  return *doc.GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, name, true);
}

// The pages as laid out and as drawn: what any change that shows must change.
std::string Look(VDocTextLayout& layout) {
  std::string look = layout.Dump();
  const VRect paper = layout.GetPage(0).paper;
  auto gc = VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(paper.GetWidth()) + 1,
                                                        static_cast<sLONG>(paper.GetHeight()) + 1);
  layout.DrawPage(*gc, 0, VPoint(0, 0), 1);
  sLONG stride = 0;
  const uBYTE* rows = gc->GetPixelRows(stride);
  look.append(reinterpret_cast<const char*>(rows),
              static_cast<size_t>(stride) * static_cast<size_t>(gc->GetPixelHeight()));
  return look;
}

TEST(RelayoutSeesChanges, EveryKindOfChangeAfterALayout) {
  struct Case {
    const char* name;
    std::function<void(VDocText&)> change;
  };
  const Case cases[] = {
      {"a paragraph's own property",
       [](VDocText& doc) { Body(doc).SetProperty(kDOC_PROP_TEXT_INDENT, VDimensionCSS(40, kCSSUnitPoint)); }},
      {"a property its cell passes down",
       [](VDocText& doc) { Cell(doc).SetProperty(kDOC_PROP_FONT_WEIGHT, sLONG(kFontWeightBold)); }},
      {"its class style",
       [](VDocText& doc) { Style(doc, "Lead").SetProperty(kDOC_PROP_FONT_SIZE, VDimensionCSS(20, kCSSUnitPoint)); }},
      {"the default paragraph style",
       [](VDocText& doc) { Style(doc, "").SetProperty(kDOC_PROP_LINE_HEIGHT, VDimensionCSS(200, kCSSUnitPercent)); }},
      {"another class",
       [](VDocText& doc) {
         Style(doc, "Wide").SetProperty(kDOC_PROP_MARGIN, sRectDimensionCSS::All(VDimensionCSS(30, kCSSUnitPoint)));
         Body(doc).SetClass("Wide");
       }},
      {"a run's character style",
       [](VDocText& doc) {
         VTextStyle italic;
         italic.SetItalic(1);
         italic.SetRange(0, 9);
         Body(doc).ApplyStyle(italic);
       }},
      {"text another font covers",
       [](VDocText& doc) { Lead(doc).SetText(VString(u"\u6F22\u5B57\u304B\u306A and Latin words after them")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VRefPtr<VDocText> doc = MakeDocument();
    VDocTextLayout layout(doc.Get());
    layout.Layout();
    const std::string before = Look(layout);
    c.change(*doc);
    layout.InvalidateRange(0, doc->GetTextLength());
    layout.Layout();
    VDocTextLayout fresh(doc.Get());
    fresh.Layout();
    const std::string after = Look(layout);
    EXPECT_TRUE(after == Look(fresh));
    EXPECT_FALSE(after == before);
  }
}

}  // namespace
}  // namespace nubo
