// Drawing checked in pixels where a fault would show: background pictures (repeat, position,
// size, origin, clip), text shadows, hidden characters and frames.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/DisplayTexts.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {
namespace {

using testing::MakeParagraph;

// Colours are written with alpha in the top byte, then red, green and blue, so this is opaque red.
// The pixel checks compare the whole value, alpha included.
constexpr uLONG kRed = 0xFFFF0000;
constexpr uLONG kWhite = 0xFFFFFFFF;

VDimensionCSS Pt(double value) { return VDimensionCSS(value, kCSSUnitPoint); }

// A picture held in memory, of one colour, known by its URL id.
VString MakePicture(sLONG pixels, uLONG color) {
  // The bitmap is square, `pixels` on each side, and filled to its edges, so a tile of it has no
  // gaps that a check could take for a bare spot.
  auto gc = VGraphicContext::CreateBitmapGraphicContext(pixels, pixels);
  gc->SetFillColor(VColor(color));
  gc->FillRect(VRect(0, 0, pixels, pixels));
  return VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(gc->CreatePictureData());
}

// The fill gives each pixel a known value before drawing. A spot the drawing leaves alone then
// equals kWhite exactly, which the checks for bare points need.
VRefPtr<VGraphicContext> WhiteBitmap(sLONG width, sLONG height) {
  auto gc = VGraphicContext::CreateBitmapGraphicContext(width, height);
  gc->SetFillColor(VColor(kWhite));
  gc->FillRect(VRect(0, 0, width, height));
  return gc;
}

// The block has to be laid out before it is drawn. It is drawn at (0, 0), so the coordinates of
// the box are those of the pixels read afterwards. `width` is that of the layout and is not taken
// from the bitmap.
void DrawBlock(const VDocNode& node, VGraphicContext& gc, GReal width, const VDrawOptions& options = {}) {
  auto block = VDocBlockLayout::Create(node);
  VBlockLayoutOptions layout;
  layout.width = width;
  block->Layout(layout);
  block->Draw(gc, VPoint(0, 0), options);
}

// Scans row by row and returns at the first pixel that passes `test`; a false result means that
// the whole bitmap was read.
bool AnyPixel(const VGraphicContext& gc, const std::function<bool(const VColor&)>& test) {
  for (sLONG y = 0; y < gc.GetPixelHeight(); ++y)
    for (sLONG x = 0; x < gc.GetPixelWidth(); ++x)
      if (test(gc.GetPixel(x, y))) return true;
  return false;
}

// A box 100 × 60 points with 10 points of padding: its content box is 10..90 × 10..50. The
// picture is 20 pixels square, a tile of 15 points.
TEST(BackgroundPicture, RepeatPositionSizeOriginAndClipPlaceTheTiles) {
  // At 96 dots per inch, 20 pixels are 20 × 72 / 96 = 15 points, which gives the size of the tile.
  const VString red = MakePicture(20, kRed);
  using Setup = std::function<void(VDocParagraph&)>;
  // A case changes one setting or a few. Each `painted` point has to be exactly red and each
  // `bare` point exactly white, so the points are kept away from the tiles' edges, where colours
  // may blend.
  struct Case {
    const char* name;
    Setup setup;  // on a picture drawn once, from the top left of the padding box
    std::vector<VPoint> painted;
    std::vector<VPoint> bare;
  };
  // These three helpers return a setup that holds its values by copy, because the setup runs in
  // the loop below, long after the helper's arguments are gone.
  auto repeat = [](sLONG how) { return [how](VDocParagraph& p) { p.SetBackgroundImageRepeat(how); }; };
  auto position = [](sLONG h, sLONG v) { return [h, v](VDocParagraph& p) { p.SetBackgroundImagePosition({h, v}); }; };
  auto size = [](const std::vector<VDimensionCSS>& value) {
    return [value](VDocParagraph& p) { p.SetBackgroundImageSize(value); };
  };
  // The points follow from the tile's place in the 100 × 60 box. At the bottom right it covers
  // 85..100 × 45..60, so (95,55) is red and (80,40) bare. Centred, it covers 42.5..57.5 ×
  // 22.5..37.5. From the content box it runs from 10 to 25 both ways. "Contain" scales it to 60 ×
  // 60, "cover" to 100 × 100, and half the width with auto height to 50 × 50.
  const Case cases[] = {
      {"once, top left", [](VDocParagraph&) {}, {{5, 5}}, {{20, 5}, {5, 20}}},
      {"across", repeat(kBackgroundRepeatX), {{5, 5}, {95, 5}}, {{5, 20}}},
      {"down", repeat(kBackgroundRepeatY), {{5, 55}}, {{20, 5}}},
      {"both ways", repeat(kBackgroundRepeat), {{95, 55}, {50, 30}}, {}},
      {"bottom right", position(kStyleJustRight, kStyleJustBottom), {{95, 55}}, {{5, 5}, {80, 40}}},
      {"centred", position(kStyleJustCenter, kStyleJustCenter), {{50, 30}}, {{5, 5}, {35, 30}}},
      {"from the content box",
       [](VDocParagraph& p) { p.SetBackgroundImageOrigin(kBackgroundBoxContent); },
       {{15, 15}},
       {{5, 5}, {30, 15}}},
      {"clipped to the content box",
       [](VDocParagraph& p) {
         // The tiles fill the box but show only inside 10..90 × 10..50: (85,45) is painted while
         // (95,55), in the padding, stays white.
         p.SetBackgroundImageRepeat(kBackgroundRepeat);
         p.SetBackgroundClip(kBackgroundBoxContent);
       },
       {{15, 15}, {85, 45}},
       {{5, 5}, {95, 55}}},
      {"contain", size({VDimensionCSS::Contain()}), {{55, 55}}, {{65, 5}}},
      {"cover", size({VDimensionCSS::Cover()}), {{95, 55}}, {}},
      {"cut by rounded corners",
       [](VDocParagraph& p) {
         // With a radius of 20 the top left corner is an arc about (20,20). The point (1,1) lies
         // about 27 from there and is cut off, while (1,30) is on the straight part of the side,
         // between 20 and 40, and is painted.
         p.SetBackgroundImageRepeat(kBackgroundRepeat);
         p.SetBorderRadius(Pt(20));
       },
       {{50, 30}, {1, 30}},
       {{1, 1}, {98, 58}}},
      {"half the width, auto height",
       size({VDimensionCSS(50, kCSSUnitPercent), VDimensionCSS()}),
       {{45, 45}},
       {{55, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto paragraph = MakeParagraph("");
    // 40 points of content and 10 of padding above and below make the 60 points that the bitmap is
    // high.
    paragraph->SetMinHeight(Pt(40));
    paragraph->SetPadding(sRectDimensionCSS::All(Pt(10)));
    paragraph->SetBackgroundImage(red);
    // Set before the case's own setup runs, so that a case that repeats the picture can override
    // it. In the other order every case would draw a single tile.
    paragraph->SetBackgroundImageRepeat(kBackgroundNoRepeat);
    c.setup(*paragraph);
    auto gc = WhiteBitmap(100, 60);
    DrawBlock(*paragraph, *gc, 100);
    for (const VPoint& p : c.painted)
      EXPECT_EQ(gc->GetPixel(sLONG(p.GetX()), sLONG(p.GetY())).GetRGBAColor(), kRed) << p.GetX() << "," << p.GetY();
    for (const VPoint& p : c.bare)
      EXPECT_EQ(gc->GetPixel(sLONG(p.GetX()), sLONG(p.GetY())).GetRGBAColor(), kWhite) << p.GetX() << "," << p.GetY();
  }
}

TEST(BackgroundPicture, AMissingPictureDrawsNothingTheColourKeepsToTheClipAndTinyTilesCoverTheBox) {
  auto missing = MakeParagraph("");
  missing->SetMinHeight(Pt(60));
  missing->SetBackgroundColor(0xFF00FF00);
  missing->SetBackgroundImage(VString("no/such/picture.png"));
  auto gc = WhiteBitmap(100, 60);
  DrawBlock(*missing, *gc, 100);
  EXPECT_EQ(gc->GetPixel(50, 30).GetRGBAColor(), 0xFF00FF00u) << "the colour stays, the picture is left out";

  // The colour keeps to the clip box too.
  missing->SetPadding(sRectDimensionCSS::All(Pt(10)));
  // The content box is now 10..90 × 10..70, since the padding adds 20 points to the minimum height
  // of 60; the new bitmap is 80 high for that reason. (5,5) lies in the padding and (50,30) in the
  // content.
  missing->SetBackgroundClip(kBackgroundBoxContent);
  gc = WhiteBitmap(100, 80);
  DrawBlock(*missing, *gc, 100);
  EXPECT_EQ(gc->GetPixel(5, 5).GetRGBAColor(), kWhite);
  EXPECT_EQ(gc->GetPixel(50, 30).GetRGBAColor(), 0xFF00FF00u);

  // One pixel repeated over the box: ten thousand tiles, drawn as fewer larger ones.
  auto tiny = MakeParagraph("");
  tiny->SetMinHeight(Pt(60));
  // No repeat is set here, so the default has to tile the picture. One pixel is 0.75 points, which
  // makes about 133 × 80 tiles. The points checked are two opposite corners and the middle, where
  // a tiling that stops short would show.
  tiny->SetBackgroundImage(MakePicture(1, kRed));
  gc = WhiteBitmap(100, 60);
  DrawBlock(*tiny, *gc, 100);
  for (const VPoint& p : {VPoint(0, 0), VPoint(50, 30), VPoint(99, 59)})
    EXPECT_EQ(gc->GetPixel(sLONG(p.GetX()), sLONG(p.GetY())).GetRGBAColor(), kRed) << p.GetX() << "," << p.GetY();
}

// A rounded border keeps the bands of its style: a double one is two lines with the box's own
// colour between them, along the sides and round the corners alike.
TEST(BoxBorders, ARoundedDoubleBorderIsTwoLines) {
  auto box = MakeParagraph("");
  box->SetMinHeight(Pt(60));
  box->SetBorderStyle(sRectCSS::All(kBorderStyleDouble));
  // A border of 9 points splits into three bands of 3. With 60 points of content the box is 78
  // high, which fits the bitmap of 80.
  box->SetBorderWidth(sRectDimensionCSS::All(Pt(9)));
  box->SetBorderColor(sRectCSS::All(static_cast<sLONG>(kRed)));
  box->SetBorderRadius(Pt(20));
  auto gc = WhiteBitmap(100, 80);
  DrawBlock(*box, *gc, 100);
  // The left side at mid-height: outer line 0..3, gap 3..6, inner line 6..9.
  EXPECT_EQ(gc->GetPixel(1, 30).GetRGBAColor(), kRed);
  EXPECT_EQ(gc->GetPixel(4, 30).GetRGBAColor(), kWhite);
  EXPECT_EQ(gc->GetPixel(7, 30).GetRGBAColor(), kRed);
  // The top side, halfway along: y = 4 lies in the gap between the two lines, just as x = 4 does
  // on the left side.
  EXPECT_EQ(gc->GetPixel(50, 4).GetRGBAColor(), kWhite);
}

TEST(TextDecorations, AShadowLiesUnderTheTextAtItsOffset) {
  // The limits allow for the blended edges of glyphs. White fails on its green and blue, and black
  // text on its red.
  auto isRed = [](const VColor& c) { return c.GetRed() > 200 && c.GetGreen() < 80 && c.GetBlue() < 80; };
  // The pass without a shadow shows that the text alone gives no red pixel, so red in the second
  // pass comes from the shadow.
  for (bool shadow : {false, true}) {
    auto paragraph = MakeParagraph("Shadow", "Liberation Sans", 24);
    if (shadow) {
      VTextStyle style;
      style.SetRange(0, 6);
      style.GetStylesExtAndCreate()->SetShadow(kRed, 3, 3);
      paragraph->ApplyStyle(style);
    }
    auto gc = WhiteBitmap(120, 40);
    DrawBlock(*paragraph, *gc, 120);
    EXPECT_EQ(AnyPixel(*gc, isRed), shadow);
  }
  // The paragraph's own shadow reaches runs that set none, and its list marker, which stands
  // in the margin left of x = 40.
  auto paragraph = MakeParagraph("Shadow", "Liberation Sans", 24);
  paragraph->SetTextShadowColor(kRed);
  paragraph->SetTextShadowOffset({Pt(2), Pt(2)});
  paragraph->SetListStyleType(kListStyleDecimal);
  paragraph->SetMargin(sRectDimensionCSS{Pt(40), Pt(0), Pt(0), Pt(0)});
  auto gc = WhiteBitmap(160, 40);
  DrawBlock(*paragraph, *gc, 160);
  EXPECT_TRUE(AnyPixel(*gc, isRed));
  bool markerShadow = false;
  // Only the columns left of x = 38 are read, two points short of where the text begins, so that
  // the shadow of the text itself isn't taken for the marker's.
  for (sLONG y = 0; y < 40; ++y)
    for (sLONG x = 0; x < 38; ++x) markerShadow |= isRed(gc->GetPixel(x, y));
  EXPECT_TRUE(markerShadow);
}

TEST(TextDecorations, WordLinesLeaveTheSpacesBetweenWordsBare) {
  for (bool underline : {true, false}) {
    SCOPED_TRACE(underline ? "underline" : "line-through");
    for (sLONG lineStyle : {kLineStyleSolid, kLineStyleWord}) {
      auto paragraph = MakeParagraph("ab    cd", "Liberation Sans", 24);
      VTextStyle style;
      // The range takes in all eight characters, the four spaces included, so a gap in the line
      // comes from the line style and not from where the run ends.
      style.SetRange(0, 8);
      VTextStyleExt* ext = style.GetStylesExtAndCreate();
      if (underline) {
        style.SetUnderline(1);
        ext->SetUnderlineStyle(lineStyle);
      } else {
        style.SetStrikeout(1);
        ext->SetLineThroughStyle(lineStyle);
      }
      paragraph->ApplyStyle(style);
      // The paragraph is laid out directly and not through DrawBlock, because the check needs the
      // positions of its line and of its first run.
      VDocParagraphLayout layout(paragraph.Get());
      VParagraphLayoutOptions options;
      options.width = 200;
      layout.Layout(options);
      auto gc = WhiteBitmap(200, 40);
      layout.Draw(*gc, VPoint(0, 0));
      const VLayoutLine& line = layout.GetLines().front();
      const VLayoutGlyphRun& first = line.runs.front();
      const VFontMetrics& metrics = first.glyphs.font->GetMetrics();
      // Both metrics are distances from the baseline, and y grows downwards: the underline's is
      // added to go below it, the strikeout's is taken away to go above it.
      const GReal y = line.baseline + (underline ? metrics.underlinePosition : -metrics.strikeoutPosition);
      // The right end of the first run less half a space is the middle of the run's last space. A
      // solid line crosses that point and a word line leaves it bare.
      const GReal spaceMiddle = first.x + first.glyphs.advance - first.spaceWidth / 2;
      // On white paper a black line brings the red channel well below 128, while a bare pixel
      // stays near 255.
      const bool crossed = gc->GetPixel(sLONG(spaceMiddle), sLONG(y)).GetRed() < 128;
      EXPECT_EQ(crossed, lineStyle == kLineStyleSolid);
    }
  }
}

TEST(HiddenCharacters, SymbolsAndFramesShowOnlyWhenAsked) {
  // Hidden characters are blue; frames grey; the text itself black.
  auto isBlue = [](const VColor& c) { return c.GetBlue() > 150 && c.GetBlue() > c.GetRed() + 60; };
  auto container = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  // The text gives the drawing a space and a tab to mark, and the page break set on the next line
  // gives it a break.
  auto paragraph = MakeParagraph("a b\tc");
  paragraph->SetPageBreakAfter(1);
  container->AddChild(paragraph.Get());
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    VDrawOptions options;
    options.hiddenCharacters = shown;
    options.frames = shown;
    auto gc = WhiteBitmap(200, 30);
    DrawBlock(*container, *gc, 200, options);
    EXPECT_EQ(AnyPixel(*gc, isBlue), shown);
    // The frame runs along the container's top edge, above the text.
    bool grey = false;
    // Row 0 is read alone, so the black glyphs lower down can't count as a frame. The limit of 230
    // lets a light grey pass while white, at 255, fails.
    for (sLONG x = 0; x < 200; ++x) grey |= gc->GetPixel(x, 0).GetRed() < 230;
    EXPECT_EQ(grey, shown);
  }
}

TEST(HiddenCharacters, ABreakMarkShowsTheNameOfItsBreak) {
  auto container = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  auto paragraph = MakeParagraph("a");
  paragraph->SetColumnBreakAfter(1);
  container->AddChild(paragraph.Get());
  VDrawOptions options;
  options.hiddenCharacters = true;
  auto drawNamed = [&](const VString& name) {
    VDisplayTexts texts;
    // SetDisplayTexts takes the full set of texts, so the current ones are copied first and a
    // single entry is replaced.
    for (size_t i = 0; i < kDisplayTextCount; ++i) texts[i] = GetDisplayText(static_cast<eDisplayText>(i));
    const VDisplayTexts saved = texts;
    texts[static_cast<size_t>(eDisplayText::kColumnBreak)] = name;
    SetDisplayTexts(texts);
    auto gc = WhiteBitmap(300, 30);
    DrawBlock(*container, *gc, 300, options);
    // The texts are set for the program as a whole and not for this drawing, so they are put back
    // before returning; later drawings would otherwise show the changed name.
    SetDisplayTexts(saved);
    return gc;
  };
  auto named = drawNamed(VString("Column break"));
  auto unnamed = drawNamed(VString());
  bool differs = false;
  // The two drawings differ in nothing but the name of the break, so one differing pixel proves
  // that the name is drawn. Both loop conditions test `differs`, which ends the scan at the first
  // one.
  for (sLONG x = 0; x < 300 && !differs; ++x)
    for (sLONG y = 0; y < 30 && !differs; ++y) differs = named->GetPixel(x, y) != unnamed->GetPixel(x, y);
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace nubo
