/*
 * Fonts are looked up by family or full name, and the tests check which installed font answers,
 * its face, metrics and fallbacks. They rely on the Liberation and DejaVu fonts being installed:
 * names such as "Times New Roman" are accepted as aliases and drawn by a Liberation font. A font
 * remembers the name it was asked for apart from the family that draws it, and equal requests
 * share one object, also between threads.
 */
#include "toolbox/graphics/VFont.h"

#include <gtest/gtest.h>

#include <thread>

#include "toolbox/core/VErrorBase.h"

namespace nubo {
namespace {

TEST(VFont, ExistenceFollowsFamiliesAndMetricAliases) {
  EXPECT_TRUE(VFont::FontExists("Times New Roman"));
  EXPECT_TRUE(VFont::FontExists("Arial"));
  EXPECT_TRUE(VFont::FontExists("Liberation Serif Bold"));
  EXPECT_FALSE(VFont::FontExists("No Such Font"));
  EXPECT_FALSE(VFont::FontExists(""));
  // Installed before the failing lookup so that its error is collected here and can be read back
  // on the last line.
  StErrorContextInstaller errors(false);
  EXPECT_FALSE(VFont::RetainFontFromFullName("No Such Font"));
  EXPECT_EQ(errors.GetLastError(), kToolboxErrorFileNotFound);
}

TEST(VFont, KeepsTheNameAskedFor) {
  VRefPtr<VFont> font = VFont::RetainFontFromFullName("Times New Roman", 12, 72, kFontFaceBold | kFontFaceUnderline);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetName(kFontNameFamily), VString("Times New Roman"));
  EXPECT_EQ(font->GetActualFamilyName(), VString("Liberation Serif"));
  // Underline is no property of a font file, yet it has to stay in the face beside the bold that
  // the file supplies.
  EXPECT_EQ(font->GetFaceActual(), uLONG(kFontFaceBold | kFontFaceUnderline));
  EXPECT_EQ(font->GetWeightActual(), kFontWeightBold);

  // No face is passed here: bold and italic come from the name itself, which is split into the
  // family and the face.
  VRefPtr<VFont> named = VFont::RetainFontFromFullName("Liberation Serif Bold Italic");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->GetName(kFontNameFamily), VString("Liberation Serif"));
  EXPECT_EQ(named->GetName(kFontNameFull), VString("Liberation Serif Bold Italic"));
  EXPECT_EQ(named->GetFaceActual(), uLONG(kFontFaceBoldItalic));
}

TEST(VFont, FacesSupported) {
  EXPECT_TRUE(VFont::IsFontFaceSupported("Liberation Serif", kFontFaceBoldItalic, false));
  // The last argument decides whether an alias counts: the same family and face pass with true and
  // fail with false.
  EXPECT_TRUE(VFont::IsFontFaceSupported("Times New Roman", kFontFaceItalic, true));
  EXPECT_FALSE(VFont::IsFontFaceSupported("Times New Roman", kFontFaceItalic, false));
  EXPECT_FALSE(VFont::IsFontFaceSupported("DejaVu Math TeX Gyre", kFontFaceBold, true));
  EXPECT_EQ(VFont::UnLocalizeFontName("Liberation Sans"), VString("Liberation Sans"));
}

TEST(VFont, DerivesTheFullNamesOfFaces) {
  struct Case {
    const char* name;
    sLONG bold, italic;
    const char* expected;
    uLONG face;  // of the file that draws the name read back; kFontFaceUnderline for none
  };
  // For bold and italic, 1 adds the face, 0 removes it and -1 leaves what the name says.
  // "Liberation Serif Bold Italic" with 0 and -1 thus becomes "Liberation Serif Italic". Bold goes
  // before an italic already there, and an installed family's own word is used, such as Oblique
  // for DejaVu Sans.
  constexpr Case kCases[] = {
      {"Liberation Sans", 1, -1, "Liberation Sans Bold", kFontFaceBold},
      {"DejaVu Sans", 1, 1, "DejaVu Sans Bold Oblique", kFontFaceBoldItalic},
      {"Times New Roman", -1, 1, "Times New Roman Italic", kFontFaceItalic},  // a metric alias draws it
      {"Arial", 1, 1, "Arial Bold Italic", kFontFaceBoldItalic},
      {"Liberation Serif Bold", -1, 1, "Liberation Serif Bold Italic", kFontFaceBoldItalic},
      {"Liberation Serif Bold Italic", 0, -1, "Liberation Serif Italic", kFontFaceItalic},
      {"DejaVu Sans Bold Oblique", 0, 0, "DejaVu Sans", kFontFacePlain},
      {"Courier New", -1, -1, "Courier New", kFontFacePlain},
      {"DejaVu Math TeX Gyre", 1, -1, "DejaVu Math TeX Gyre Bold", kFontFaceUnderline},  // no bold face of its own
      {"No Such Font", 1, 1, "No Such Font Bold Italic", kFontFaceUnderline},
      {"No Such Font Italic", 1, -1, "No Such Font Bold Italic", kFontFaceUnderline},
      {"", 1, 1, "", kFontFaceUnderline},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bold) + " " + std::to_string(c.italic));
    const VString derived = VFont::DeriveFullName(c.name, c.bold, c.italic);
    EXPECT_EQ(derived.ToUTF8(), c.expected);
    if (c.face == kFontFaceUnderline) continue;
    VRefPtr<VFont> font = VFont::RetainFontFromFullName(derived);
    ASSERT_TRUE(font) << "the derived name is read back";
    EXPECT_EQ(font->GetFaceActual(), c.face);
  }
}

TEST(VFont, MetricsInPointsDoNotDependOnDpi) {
  VRefPtr<VFont> at72 = VFont::RetainFontFromFullName("Times New Roman", 12, 72);
  VRefPtr<VFont> at300 = VFont::RetainFontFromFullName("Times New Roman", 12, 300);
  ASSERT_TRUE(at72 && at300);
  const VFontMetrics& m = at72->GetMetrics();
  // Compared exactly, so metrics must not pass through rounded pixel sizes; only the pixel size
  // depends on the resolution, 12 × 300 / 72 = 50.
  EXPECT_EQ(m.ascent, at300->GetMetrics().ascent);
  EXPECT_EQ(m.GetLineHeight(), at300->GetMetrics().GetLineHeight());
  // Liberation Serif: ascent 0.891 em, descent 0.216 em.
  EXPECT_NEAR(m.ascent, 12 * 0.891, 0.01);
  EXPECT_NEAR(m.descent, 12 * 0.216, 0.01);
  EXPECT_GT(m.xHeight, 0);
  EXPECT_LT(m.xHeight, m.capHeight);
  EXPECT_GT(m.underlinePosition, 0);
  EXPECT_GT(m.underlineThickness, 0);
  EXPECT_GT(m.strikeoutPosition, 0);
  EXPECT_DOUBLE_EQ(at300->GetPixelSize(), 12 * 300 / 72.0);
  VRefPtr<VFont> twice = VFont::RetainFontFromFullName("Times New Roman", 24, 72);
  EXPECT_NEAR(twice->GetAscent(), 2 * m.ascent, 1e-9);
}

TEST(VFont, RefusesBadSizes) {
  StErrorContextInstaller errors(false);
  EXPECT_FALSE(VFont::RetainFontFromFullName("Arial", 0));
  EXPECT_FALSE(VFont::RetainFontFromFullName("Arial", 12, -1));
  EXPECT_FALSE(VFont::RetainFontFromFullName("Arial", 1e9));
}

TEST(VFont, FallbackCoversMissingCharacters) {
  VRefPtr<VFont> serif = VFont::RetainFontFromFullName("Liberation Serif");
  ASSERT_TRUE(serif);
  EXPECT_EQ(serif->RetainFallbackFont(U'a'), serif);
  constexpr char32_t kWhiteChessKing = 0x2654;  // in DejaVu, not in Liberation
  // A precondition: if the serif font had this glyph, it would be returned itself, as for 'a'
  // above, and no fallback would be tested.
  ASSERT_FALSE(serif->HasGlyph(kWhiteChessKing));
  VRefPtr<VFont> fallback = serif->RetainFallbackFont(kWhiteChessKing);
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(fallback->HasGlyph(kWhiteChessKing));
  EXPECT_EQ(fallback->GetSize(), serif->GetSize());

  constexpr char32_t kCJKIdeograph = 0x4E2D;
  VRefPtr<VFont> cjk = serif->RetainFallbackFont(kCJKIdeograph);
  // CJK fonts are optional on a machine. The skip comes last, so the checks above have run by
  // then.
  if (!cjk) GTEST_SKIP() << "no installed font covers CJK";
  EXPECT_TRUE(cjk->HasGlyph(kCJKIdeograph));
}

TEST(VFont, StoreIsSharedAcrossThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so the vector never reallocates and each thread writes to its
  // own slot. Even slots ask for size 10 and odd ones for 11, which is why each is compared with
  // slot 0 or 1. The slots are read only after the joins.
  std::vector<VRefPtr<VFont>> fonts(8);
  for (size_t i = 0; i < fonts.size(); ++i)
    threads.emplace_back([&fonts, i] { fonts[i] = VFont::RetainFontFromFullName("DejaVu Sans", 10 + i % 2); });
  for (auto& thread : threads) thread.join();
  for (size_t i = 0; i < fonts.size(); ++i) {
    ASSERT_TRUE(fonts[i]);
    EXPECT_EQ(fonts[i], fonts[i % 2]);  // one font per size, shared
  }
}

}  // namespace
}  // namespace nubo
