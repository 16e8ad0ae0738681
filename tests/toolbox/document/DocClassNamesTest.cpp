/*
 * Checks the static naming helpers of VDocNode, which turn display names into class names and
 * back, and which build and recognise the classes of page sections. Both parts are driven by
 * tables, where a null class name or an index of -1 marks a name that must be refused.
 */
#include <gtest/gtest.h>

#include "toolbox/document/VDocNode.h"

namespace nubo {
namespace {

TEST(DocClassNames, DisplayNamesRoundTripThroughClassNames) {
  // A space becomes one underscore, so a real underscore is doubled to keep the way back
  // unambiguous. The accented literal is split because the b after it is a hexadecimal digit and
  // would join the escape.
  struct Case {
    const char* display;
    const char* className;  // null: refused
  } cases[] = {
      {"Heading 1", "Heading_1"},
      {"snake_case", "snake__case"},
      {"Zitat", "Zitat"},
      {"\xC3\x9C"
       "berschrift",
       "\xC3\x9C"
       "berschrift"},
      {"1st", nullptr},
      {"a.b", nullptr},
      {"", nullptr},
      {"tab\there", nullptr},
  };
  for (const Case& c : cases) {
    VString name = VString::FromUTF8(c.display);
    // The name is converted in place, so on success the same variable holds the class name.
    bool ok = VDocNode::DisplayNameToClassName(name, false);
    EXPECT_EQ(ok, c.className != nullptr) << c.display;
    if (!ok) continue;
    EXPECT_EQ(name.ToUTF8(), c.className);
    EXPECT_EQ(VDocNode::ClassNameToDisplayName(name).ToUTF8(), c.display);
  }
  // With the second argument true, "normal" maps to the empty class, and the empty class is shown
  // as "Normal".
  VString normal("normal");
  EXPECT_TRUE(VDocNode::DisplayNameToClassName(normal, true));
  EXPECT_TRUE(normal.IsEmpty());
  EXPECT_EQ(VDocNode::ClassNameToDisplayName("").ToUTF8(), "Normal");
}

TEST(DocClassNames, PageSectionClasses) {
  EXPECT_EQ(VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0).ToUTF8(), "section0");
  EXPECT_EQ(VDocNode::GetClassPageSection(kPAGE_SECTION_FIRST, 2).ToUTF8(), "section2-first");
  EXPECT_EQ(VDocNode::GetClassPageHeader(kPAGE_SECTION_LEFT, 1).ToUTF8(), "section1-left-header");
  EXPECT_EQ(VDocNode::GetClassPageFooter(kPAGE_SECTION_ALL, 3).ToUTF8(), "section3-footer");
  // Refused names cover a missing number, an unknown suffix, a capital letter and a number too
  // large for the index.
  struct Case {
    const char* name;
    bool section, sectionOnly, header, footer;
    sLONG index;
    ePageSection kind;
  } cases[] = {
      {"section0", true, true, false, false, 0, kPAGE_SECTION_ALL},
      {"section12-right", true, true, false, false, 12, kPAGE_SECTION_RIGHT},
      {"section1-first-header", true, false, true, false, 1, kPAGE_SECTION_FIRST},
      {"section4-footer", true, false, false, true, 4, kPAGE_SECTION_ALL},
      {"section", false, false, false, false, -1, kPAGE_SECTION_ALL},
      {"section1-top", false, false, false, false, -1, kPAGE_SECTION_ALL},
      {"Section1", false, false, false, false, -1, kPAGE_SECTION_ALL},
      {"section99999999999", false, false, false, false, -1, kPAGE_SECTION_ALL},
  };
  for (const Case& c : cases) {
    ePageSection kind = kPAGE_SECTION_ALL;
    EXPECT_EQ(VDocNode::IsClassPageSection(c.name, &kind), c.section) << c.name;
    // The third argument narrows the test to the section itself, so "section4-footer" passes the
    // line above but not this one.
    EXPECT_EQ(VDocNode::IsClassPageSection(c.name, nullptr, true), c.sectionOnly) << c.name;
    EXPECT_EQ(VDocNode::IsClassPageHeader(c.name), c.header) << c.name;
    EXPECT_EQ(VDocNode::IsClassPageFooter(c.name), c.footer) << c.name;
    EXPECT_EQ(VDocNode::GetPageSectionIndexFromClass(c.name), c.index) << c.name;
    // The kind is compared only for names that were recognised.
    if (c.section) {
      EXPECT_EQ(kind, c.kind) << c.name;
    }
  }
}

}  // namespace
}  // namespace nubo
