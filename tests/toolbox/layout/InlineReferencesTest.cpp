// References in the text: pictures that line up with the text, and references a view highlights.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/document/VTreeTextStyle.h"
#include "toolbox/graphics/VGraphicContext.h"

namespace nubo {
namespace {

// A paragraph of `text` whose one object replacement character holds `reference`.
VRefPtr<VDocParagraph> ParagraphWithReference(std::u16string_view text, std::unique_ptr<VSpanTextRef> reference) {
  const sLONG at = static_cast<sLONG>(text.find(u'\uFFFC'));
  VTextStyle run;
  run.SetRange(at, at + 1);
  run.SetSpanRef(std::move(reference));
  std::vector<VTextStyle> sequence;
  sequence.push_back(std::move(run));
  VTreeTextStyle runs(static_cast<sLONG>(text.size()));
  runs.BuildCascadingStylesFromSequentialStyles(sequence, true);
  return VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(VString(text), &runs));
}

// A picture in the text lies on the baseline, or lines up its top, middle or bottom with the
// text around it; the line grows to hold it.
TEST(InlinePicture, VerticalAlignmentPlacesItAgainstTheText) {
  for (sLONG align : {kStyleJustNone, kStyleJustTop, kStyleJustMiddle, kStyleJustBottom}) {
    SCOPED_TRACE(align);
    auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
    image->SetWidth(VDimensionCSS(20, kCSSUnitPoint));
    image->SetHeight(VDimensionCSS(30, kCSSUnitPoint));
    image->SetVerticalAlign(align);
    auto paragraph = ParagraphWithReference(
        u"a\uFFFCb", std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(image.Get()), VString("")));
    paragraph->SetFontFullName(VString("Liberation Serif"));
    VDocParagraphLayout layout(paragraph.Get());
    VParagraphLayoutOptions options;
    options.width = 200;
    layout.Layout(options);
    const VLayoutLine& line = layout.GetLines().front();
    ASSERT_EQ(line.boxes.size(), 1u);
    const VRect& box = line.boxes.front().bounds;
    const VFontMetrics& text = layout.GetParagraphFont()->GetMetrics();
    switch (align) {
      case kStyleJustTop:
        EXPECT_NEAR(box.GetTop(), line.baseline - text.ascent, 1e-6);
        break;
      case kStyleJustMiddle:
        EXPECT_NEAR((box.GetTop() + box.GetBottom()) / 2, line.baseline - text.xHeight / 2, 1e-6);
        break;
      case kStyleJustBottom:
        EXPECT_NEAR(box.GetBottom(), line.baseline + text.descent, 1e-6);
        break;
      default:
        EXPECT_NEAR(box.GetBottom(), line.baseline, 1e-6);
        // Taller than the text's ascent and line gap, it takes the gap in: the descent alone
        // lies below it.
        EXPECT_NEAR(line.height, 30 + text.descent, 1e-6);
        break;
    }
    EXPECT_GE(box.GetTop(), line.top - 1e-6);
    EXPECT_LE(box.GetBottom(), line.top + line.height + 1e-6);
  }
}

// The box of a picture in the text "a<picture>b" laid out 400 points wide.
VRect LaidOutPicture(VDocImage& image) {
  auto paragraph =
      ParagraphWithReference(u"a\uFFFCb", std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(&image), image.GetSource()));
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 400;
  layout.Layout(options);
  for (const VLayoutLine& line : layout.GetLines())
    if (!line.boxes.empty()) return line.boxes.front().bounds;
  return VRect();
}

// A picture given one side keeps its proportions (a 12 x 6 pixel picture), and one wider than
// its lines is scaled to them; one that cannot be had shows its alternative text, whatever
// size it sets, and no box.
TEST(InlinePicture, OneSideGivenKeepsTheProportionsAndAMissingOneShowsNoBox) {
  const VString wide(
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAIAAAB4jOjWAAAAEUlEQVR42mP4z8BAEDEMVUUAYy9HuVZOm9wAAAAASUVOR"
      "K5CYII=");
  struct {
    std::optional<GReal> width, height;
    GReal shownWidth, shownHeight;
  } cases[] = {{60, std::nullopt, 60, 30}, {std::nullopt, 30, 60, 30},     {std::nullopt, std::nullopt, 9, 4.5},
               {20, 40, 20, 40},           {1000, std::nullopt, 400, 200}, {std::nullopt, 300, 400, 200}};
  for (const auto& c : cases) {
    auto image = VRefPtr<VDocImage>::Adopt(new VDocImage(wide));
    if (c.width) image->SetWidth(VDimensionCSS(*c.width, kCSSUnitPoint));
    if (c.height) image->SetHeight(VDimensionCSS(*c.height, kCSSUnitPoint));
    const VRect box = LaidOutPicture(*image);
    EXPECT_NEAR(box.GetWidth(), c.shownWidth, 1e-6);
    EXPECT_NEAR(box.GetHeight(), c.shownHeight, 1e-6);
  }
  auto missing = VRefPtr<VDocImage>::Adopt(new VDocImage(VString("data:image/png;base64,AAAA")));
  missing->SetWidth(VDimensionCSS(20, kCSSUnitPoint));
  missing->SetHeight(VDimensionCSS(20, kCSSUnitPoint));
  EXPECT_TRUE(LaidOutPicture(*missing).IsEmpty());
}

// A picture's padding and borders lie round it in the line: the box grows by them, its colour
// fills the padding and its borders are drawn at its edges.
TEST(InlinePicture, ItsPaddingBordersAndColourSurroundIt) {
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
  image->SetWidth(VDimensionCSS(20, kCSSUnitPoint));
  image->SetHeight(VDimensionCSS(20, kCSSUnitPoint));
  image->SetPadding(sRectDimensionCSS::All(VDimensionCSS(4, kCSSUnitPoint)));
  image->SetBorderStyle(sRectCSS::All(kBorderStyleSolid));
  image->SetBorderWidth(sRectDimensionCSS::All(VDimensionCSS(2, kCSSUnitPoint)));
  image->SetBorderColor(sRectCSS::All(static_cast<sLONG>(0xFFFF0000)));
  image->SetBackgroundColor(0xFF00FF00);
  auto paragraph =
      ParagraphWithReference(u"\uFFFC", std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(image.Get()), VString("")));
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 200;
  layout.Layout(options);
  const VRect box = layout.GetLines().front().boxes.at(0).bounds;
  EXPECT_NEAR(box.GetWidth(), 32, 1e-6);
  EXPECT_NEAR(box.GetHeight(), 32, 1e-6);
  auto gc = VGraphicContext::CreateBitmapGraphicContext(100, 100);
  layout.Draw(*gc, VPoint(0, 0), {});
  const auto at = [&](GReal dx, GReal dy) {
    return gc->GetPixel(static_cast<sLONG>(box.GetLeft() + dx), static_cast<sLONG>(box.GetTop() + dy)).GetRGBAColor();
  };
  EXPECT_EQ(at(1, 16), 0xFFFF0000u);  // the border
  EXPECT_EQ(at(4, 16), 0xFF00FF00u);  // the padding, in the box's colour
}

// A view may ask for references to stand out: they are shaded, the text around them is not.
TEST(SpanReferences, AHighlightedReferenceIsShaded) {
  for (uLONG mode : {kSpanRefShowValue, kSpanRefShowValue | kSpanRefShowHighlight}) {
    auto expression = std::make_unique<VSpanTextRef>(kSpanTextRefExpression, VString("x"), VString("value"));
    expression->ShowRef(mode);
    auto paragraph = ParagraphWithReference(u"a\uFFFCb", std::move(expression));
    VDocParagraphLayout layout(paragraph.Get());
    VParagraphLayoutOptions options;
    options.width = 200;
    layout.Layout(options);
    bool shaded = false, plainShaded = false;
    for (const VLayoutGlyphRun& run : layout.GetLines().front().runs) {
      const bool back = layout.GetRunStyles()[static_cast<size_t>(run.style)].backColor != 0;
      (run.textStart == 1 ? shaded : plainShaded) |= back;
    }
    EXPECT_EQ(shaded, (mode & kSpanRefShowHighlight) != 0);
    EXPECT_FALSE(plainShaded);
  }
}

}  // namespace
}  // namespace nubo
