// Styles as readers take them: named automatic styles, the default paragraph style, unique
// ids, the schema's order of run properties.
#include "DocxTestSupport.h"
#include "toolbox/document/DocCharacterStyles.h"

namespace nubo {
namespace {

using testing::Count;
using testing::DocumentOf;
using testing::Export;
using testing::ParagraphAt;
using testing::StyleElement;

// Fetches the document's class style of this kind and name, so that a test can set a property on
// it in the same expression. An empty name stands for the style that is written as Normal.
VRefPtr<VDocClassStyle> AddStyle(VDocText& document, eDocNodeType kind, const char* name) {
  return document.GetClassStyleManager()->RetainClassStyle(kind, name, true);
}

// Automatic paragraph styles are numbered as they are needed: the right-aligned paragraph takes
// p1, and the two indented paragraphs of Body take p2 together.
TEST(DocxStyles, AutomaticStylesAreNamedHiddenAndBasedOnTheirClassOrNormal) {
  VRefPtr<VDocText> document = DocumentOf({"plain", "bodied", "also bodied"});
  AddStyle(*document, kDOC_NODE_TYPE_PARAGRAPH, "Body")->SetTextAlign(kStyleJustCenter);
  // The size comes back as 22 in Normal, because w:sz counts half-points: 11 pt times 2.
  AddStyle(*document, kDOC_NODE_TYPE_PARAGRAPH, "")->SetFontSize(VDimensionCSS(11, kCSSUnitPoint));
  ParagraphAt(*document, 0)->SetTextAlign(kStyleJustRight);
  // Both paragraphs get the same class and the same indent. Equal properties over an equal base
  // are what lets them share one automatic style.
  for (sLONG i : {1, 2}) {
    ParagraphAt(*document, i)->SetClass("Body");
    ParagraphAt(*document, i)->SetTextIndent(VDimensionCSS(200));
  }
  testing::Package package = Export(*document);
  const std::string normal = StyleElement(package, "Normal");
  EXPECT_NE(package["word/styles.xml"].find("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"),
            std::string::npos);
  EXPECT_NE(normal.find("<w:sz w:val=\"22\"/>"), std::string::npos);
  EXPECT_NE(StyleElement(package, "Body").find("<w:basedOn w:val=\"Normal\"/>"), std::string::npos);
  // The classless paragraph's style refines Normal; the two of Body share one based on Body.
  EXPECT_NE(StyleElement(package, "p1").find("<w:name w:val=\"p1\"/><w:basedOn w:val=\"Normal\"/><w:hidden/>"),
            std::string::npos);
  EXPECT_NE(StyleElement(package, "p2").find("<w:name w:val=\"p2\"/><w:basedOn w:val=\"Body\"/><w:hidden/>"),
            std::string::npos);
  EXPECT_EQ(Count(package["word/document.xml"], "<w:pStyle w:val=\"p2\"/>"), 2u);
  // A p3 would mean that the third paragraph got a style of its own instead of reusing the second
  // one's.
  EXPECT_FALSE(package["word/styles.xml"].find("w:styleId=\"p3\"") != std::string::npos);
}

// Our pages keep two lines together at either end of a paragraph unless it says otherwise; a
// reader does so only where the styles say it, so the defaults say it.
TEST(DocxStyles, TheDefaultsKeepWidowAndOrphanControlOn) {
  VRefPtr<VDocText> document = DocumentOf({"kept", "loose"});
  // Only this paragraph departs from the defaults, so the first automatic style, p1, is the second
  // paragraph's.
  ParagraphAt(*document, 1)->SetWidowsAndOrphans(0);
  testing::Package package = Export(*document);
  const std::string& styles = package["word/styles.xml"];
  // The match runs on into the spacing element, so it also pins the order: widowControl comes
  // before spacing, as the schema wants.
  EXPECT_NE(styles.find("<w:pPrDefault><w:pPr><w:widowControl w:val=\"1\"/><w:spacing "), std::string::npos) << styles;
  EXPECT_NE(StyleElement(package, "p1").find("<w:widowControl w:val=\"0\"/>"), std::string::npos) << styles;
}

// Paragraph and character styles share one set of ids in styles.xml, and automatic styles draw
// from it too. A class may therefore already hold the id that an automatic style would take, or
// two classes of different kinds may have the same name.
TEST(DocxStyles, StyleIdsStayUniqueInThePackage) {
  VRefPtr<VDocText> document = DocumentOf({"a", "b"});
  // A class called p1 occupies the first automatic name, so the automatic style of the first
  // paragraph has to move on to p2.
  AddStyle(*document, kDOC_NODE_TYPE_PARAGRAPH, "p1")->SetTextAlign(kStyleJustRight);
  AddStyle(*document, kDOC_NODE_TYPE_PARAGRAPH, "Quote")->SetTextAlign(kStyleJustCenter);
  // Same name as the paragraph style above but another kind: one of the two keeps Quote and the
  // other is written as Quote-2.
  AddStyle(*document, kDOC_NODE_TYPE_CLASS_STYLE, "Quote")->SetFontStyle(kFontStyleItalic);
  ParagraphAt(*document, 0)->SetClass("p1");
  // An indent on top of the class is what makes this paragraph need an automatic style at all.
  ParagraphAt(*document, 0)->SetTextIndent(VDimensionCSS(300));
  ParagraphAt(*document, 1)->SetClass("Quote");
  testing::Package package = Export(*document);
  const std::string& styles = package["word/styles.xml"];
  EXPECT_EQ(Count(styles, "w:styleId=\"p1\""), 1u);
  // The closing quote is part of the pattern, so Quote-2 is not counted here.
  EXPECT_EQ(Count(styles, "w:styleId=\"Quote\""), 1u);
  EXPECT_EQ(Count(styles, "w:styleId=\"Quote-2\""), 1u);
  EXPECT_NE(StyleElement(package, "p2").find("<w:basedOn w:val=\"p1\"/>"), std::string::npos);
}

TEST(DocxStyles, RunPropertiesFollowTheSchemaOrderAndStylesCarryNoDirection) {
  VRefPtr<VDocText> document = DocumentOf({"styled"});
  VTextStyle run;
  // The range covers all six characters of "styled", so the paragraph is exported as one run with
  // one set of properties.
  run.SetRange(0, 6);
  run.SetBold(1);
  run.SetItalic(1);
  run.SetUnderline(1);
  run.SetStrikeout(1);
  run.SetFontSize(14);
  run.SetHasForeColor(true);
  run.SetColor(0xFF336699);
  run.GetStylesExtAndCreate()->SetTextTransform(kTextTransformUppercase);
  run.GetStylesExtAndCreate()->SetVerticalAlign(kStyleJustSuperscript);
  ParagraphAt(*document, 0)->ApplyStyle(run);
  // No text uses this style. It is there so that styles.xml has a style with a direction, which
  // must still be written without w:rtl.
  AddStyle(*document, kDOC_NODE_TYPE_CLASS_STYLE, "Arabic")->SetDirection(1);
  testing::Package package = Export(*document);
  const std::string& body = package["word/document.xml"];
  const std::string properties = testing::ElementStarting(body, "<w:rPr>", "w:rPr");
  // The run's properties are split between its automatic character style, r1, and the w:rPr in the
  // body, so both are read.
  const std::string automatic = testing::ElementStarting(StyleElement(package, "r1"), "<w:rPr>", "w:rPr");
  // Everything of the run, in the schema's order, across its style and its own properties.
  std::vector<std::string> names = testing::ElementNames(automatic);
  // The style's names come first, then the run's own, so a property is found whichever of the two
  // places it was written in.
  for (const std::string& name : testing::ElementNames(properties)) names.push_back(name);
  const std::vector<std::string> order{"w:rStyle", "w:b",     "w:bCs", "w:i",    "w:iCs", "w:caps",
                                       "w:strike", "w:color", "w:sz",  "w:szCs", "w:u",   "w:vertAlign"};
  size_t last = 0;
  for (const std::string name : {"w:b", "w:i", "w:color", "w:sz", "w:u", "w:vertAlign"}) {
    auto at = std::find(order.begin(), order.end(), name) - order.begin();
    EXPECT_GE(static_cast<size_t>(at), last) << name;
    last = at;
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // Capitals and strikeout are expected on the run itself, next to each other, not just in r1.
  EXPECT_NE(properties.find("<w:caps/><w:strike/>"), std::string::npos) << properties;
  EXPECT_EQ(package["word/styles.xml"].find("w:rtl"), std::string::npos);
}

// The run has both a named character style and a size of its own. The size goes into r1, which
// must be based on Strong, or the run would lose its bold in a reader.
TEST(DocxStyles, ARunWithACharacterStyleInAClasslessParagraphIsBasedOnIt) {
  VRefPtr<VDocText> document = DocumentOf({"word"});
  AddStyle(*document, kDOC_NODE_TYPE_CLASS_STYLE, "Strong")->SetFontWeight(kFontWeightBold);
  VTextStyle run;
  run.SetRange(0, 4);
  run.GetStylesExtAndCreate()->SetStyleSheet("Strong");
  run.SetFontSize(20);
  ParagraphAt(*document, 0)->ApplyStyle(run);
  testing::Package package = Export(*document);
  EXPECT_NE(StyleElement(package, "r1").find("<w:basedOn w:val=\"Strong\"/>"), std::string::npos)
      << package["word/styles.xml"];
  EXPECT_NE(StyleElement(package, "Strong").find("<w:b/>"), std::string::npos);
}

// The four margins are left, top, right and bottom, so -200 is the space above and -50 the space
// below. The format takes no negative spacing, and both are written as 0. Writing the zeros,
// rather than leaving the attributes out, also overrides any spacing the paragraph would inherit.
TEST(DocxStyles, SpacingIsNeverNegative) {
  VRefPtr<VDocText> document = DocumentOf({"a", "b"});
  ParagraphAt(*document, 1)->SetMargin({VDimensionCSS(0), VDimensionCSS(-200), VDimensionCSS(0), VDimensionCSS(-50)});
  testing::Package package = Export(*document);
  EXPECT_NE(StyleElement(package, "p1").find("w:before=\"0\" w:after=\"0\""), std::string::npos)
      << package["word/styles.xml"];
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

TEST(DocxStyles, ParagraphsOfABoxedClassKeepItsBoxAndIndent) {
  VRefPtr<VDocText> document = testing::DocumentOf({"before", "noted"});
  VRefPtr<VDocClassStyle> note =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Note", true);
  // Only the left side has a border, so only there does the width count: 60 + 160 = 220 on the
  // left, and the padding of 160 alone on the right.
  note->SetBorderStyle({kBorderStyleSolid, kBorderStyleNone, kBorderStyleNone, kBorderStyleNone});
  note->SetBorderWidth(sRectDimensionCSS::All(VDimensionCSS(60)));
  note->SetPadding(sRectDimensionCSS::All(VDimensionCSS(160)));
  // The bottom margin of the first paragraph is written as the space before the second one. That
  // is why the noted paragraph, which sets nothing but its class, gets the automatic style p2 with
  // a w:before of 100.
  testing::ParagraphAt(*document, 0)
      ->SetMargin({VDimensionCSS(0), VDimensionCSS(0), VDimensionCSS(0), VDimensionCSS(100)});
  testing::ParagraphAt(*document, 1)->SetClass("Note");
  testing::Package package = testing::Export(*document);
  // The class folds its border and padding into its indent; the paragraph's own style, which
  // carries the space above, keeps both.
  EXPECT_NE(testing::StyleElement(package, "Note").find("<w:ind w:left=\"220\" w:right=\"160\""), std::string::npos)
      << package["word/styles.xml"];
  const std::string automatic = testing::StyleElement(package, "p2");
  EXPECT_NE(automatic.find("<w:basedOn w:val=\"Note\"/>"), std::string::npos) << package["word/styles.xml"];
  EXPECT_NE(automatic.find("w:before=\"100\""), std::string::npos);
  // An indent in a derived style replaces the one in its base, so p2 has to repeat the folded
  // values to keep the text clear of the border.
  EXPECT_NE(automatic.find("<w:ind w:left=\"220\" w:right=\"160\""), std::string::npos);
  // The border itself is inherited from Note and is not repeated.
  EXPECT_EQ(automatic.find("w:pBdr"), std::string::npos);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// Italic and colour set on the paragraph node, not on a run, belong in the w:rPr of its automatic
// style. The colour loses its alpha byte: 0xFF5A6B85 becomes 5A6B85.
TEST(DocxStyles, CharacterPropertiesOfAParagraphGoInItsStyle) {
  VRefPtr<VDocText> document = testing::DocumentOf({"closing words"});
  testing::ParagraphAt(*document, 0)->SetFontStyle(kFontStyleItalic);
  testing::ParagraphAt(*document, 0)->SetColor(0xFF5A6B85);
  testing::Package package = testing::Export(*document);
  const std::string properties = testing::ElementStarting(testing::StyleElement(package, "p1"), "<w:rPr>", "w:rPr");
  EXPECT_NE(properties.find("<w:i/><w:iCs/>"), std::string::npos) << package["word/styles.xml"];
  EXPECT_NE(properties.find("<w:color w:val=\"5A6B85\"/>"), std::string::npos);
}

TEST(DocxStyles, ARunTurningOffWhatItsHeadingTurnsOnSaysSoDirectly) {
  // Bold and italic toggle along the styles: an "off" in the run's own style would leave the
  // heading's bold on in a reader. The run says it directly; runs that agree say nothing.
  struct Case {
    const char* html;
    // The whole text of the run, trailing space included, since the search below matches it up to
    // the closing tag.
    const char* text;
    const char* expected;  // in the run's own properties, or nullptr for no switch at all
  };
  // The first two cases turn off a heading's bold and must say so. In the last two the run agrees
  // with its heading, or only turns bold on, so no switch may appear.
  const Case cases[] = {
      {"<h2 style=\"font-weight:normal\">plain heading</h2>", "plain heading",
       "<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/>"},
      {"<h3><span style=\"font-weight:normal\">light</span> heavy</h3>", "light", "<w:b w:val=\"0\"/>"},
      {"<h3>heavy <span style=\"font-weight:normal\">light</span></h3>", "heavy ", nullptr},
      {"<p><b>bold</b> text</p>", "bold", nullptr},
  };
  for (const Case& c : cases) {
    testing::Package package = testing::ExportHTML(std::string("<html><body>") + c.html + "</body></html>");
    const std::string& body = package["word/document.xml"];
    const size_t text = body.find(std::string("preserve\">") + c.text + "</w:t>");
    // Stops here if the text is missing, as the slice below needs a valid position.
    ASSERT_NE(text, std::string::npos) << c.html << body;
    // Cuts from the last run start before the text up to the text, so properties of neighbouring
    // runs cannot match. The pattern with its closing bracket does not match w:rPr.
    const std::string run = body.substr(body.rfind("<w:r>", text), text - body.rfind("<w:r>", text));
    if (c.expected)
      EXPECT_NE(run.find(c.expected), std::string::npos) << c.html << "\n" << run;
    else
      EXPECT_EQ(run.find("w:val=\"0\""), std::string::npos) << c.html << "\n" << run;
  }
}

// Border widths are in eighths of a point and spaces in whole points, so the 4.5 pt above becomes
// a space of 4 and a size of 4.
TEST(DocxStyles, PaddingOverABackgroundKeepsItsHeightInTheBorderAndItsSpacing) {
  // Spacing is in whole points: the border of the background's colour takes the rest, so that
  // 4.5 pt above is 4 pt and a 0.5 pt border, not 5 pt and a 0.25 pt one.
  testing::Package package = testing::ExportHTML(
      "<html><body><p style=\"background-color:#ffffcc;padding:4.5pt 0 0.1pt 0\">x</p></body></html>");
  const std::string& styles = package["word/styles.xml"];
  EXPECT_NE(styles.find("<w:top w:val=\"single\" w:sz=\"4\" w:space=\"4\" w:color=\"FFFFCC\"/>"), std::string::npos)
      << styles;
  // The 0.1 pt below leaves no whole point of space, and as a border it would be under one eighth.
  // It is written as 2, a quarter point, the thinnest line border the format allows.
  EXPECT_NE(styles.find("<w:bottom w:val=\"single\" w:sz=\"2\" w:space=\"0\" w:color=\"FFFFCC\"/>"), std::string::npos);
}
}  // namespace
}  // namespace nubo
