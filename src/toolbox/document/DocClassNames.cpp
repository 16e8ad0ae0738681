// Class names and their display names, and the names of page-section classes.
#include <array>
#include <optional>

#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocNode.h"

namespace nubo {

namespace {

constexpr const char* kSectionPrefix = "section";
// The position in this table is the ePageSection value, used as an index when names are built and
// cast back when they are read, so the order must follow that enumeration.
constexpr std::array<const char*, 4> kPageKindSuffixes = {"", "-first", "-left", "-right"};
constexpr const char* kHeaderSuffix = "-header";
constexpr const char* kFooterSuffix = "-footer";
// Section numbers are small; a name with more digits is no section class.
constexpr VIndex kMaxSectionDigits = 9;

// Everything from 0x80 up is accepted, as in CSS names, which also lets both halves of a surrogate
// pair through.
bool IsCSSNameChar(UniChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c >= 0x80;
}

// The parts of a section class name once read; the predicates and the index getter below all work
// from it.
struct SectionClass {
  sLONG index;
  ePageSection pageKind;
  enum class Part { kSection, kHeader, kFooter } part;
};

// Reads "section<N>[-first|-left|-right][-header|-footer]".
std::optional<SectionClass> ParseSectionClass(const VString& name) {
  VString prefix(kSectionPrefix);
  if (!name.BeginsWith(prefix, true)) return std::nullopt;
  VIndex at = prefix.GetLength(), digits = 0;
  sLONG index = 0;
  // Nine digits reach at most 999999999, which fits an sLONG. A tenth digit stays in the rest,
  // matches no suffix and so rejects the name.
  while (at < name.GetLength() && name[at] >= u'0' && name[at] <= u'9' && digits < kMaxSectionDigits) {
    index = index * 10 + (name[at] - u'0');
    ++at;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  VString rest = name.SubString(at);
  SectionClass parsed{index, kPAGE_SECTION_ALL, SectionClass::Part::kSection};
  // Starts at 1 because the empty suffix of kind 0 would match any rest; finding none of the
  // others leaves kPAGE_SECTION_ALL.
  for (size_t kind = 1; kind < kPageKindSuffixes.size(); ++kind) {
    if (rest.BeginsWith(kPageKindSuffixes[kind], true)) {
      parsed.pageKind = static_cast<ePageSection>(kind);
      rest.Remove(0, VString(kPageKindSuffixes[kind]).GetLength());
      break;
    }
  }
  // The rest must now match exactly, which also fixes the order of the suffixes.
  // "section12-left-header" leaves "-left-header" after the digits, then "-header", and is a
  // header of section 12; "section12-header-left" is refused.
  if (rest == VString(kHeaderSuffix)) {
    parsed.part = SectionClass::Part::kHeader;
  } else if (rest == VString(kFooterSuffix)) {
    parsed.part = SectionClass::Part::kFooter;
  } else if (!rest.IsEmpty()) {
    return std::nullopt;
  }
  return parsed;
}

VString SectionClassName(ePageSection pageKind, sLONG sectionIndex, const char* suffix) {
  VString name(kSectionPrefix);
  // A negative index is written as 0, so -1 gives "section0".
  name.AppendLong(sectionIndex < 0 ? 0 : sectionIndex);
  // The range test keeps the table access in bounds; a kind outside it gets no suffix, like
  // kPAGE_SECTION_ALL.
  if (pageKind > kPAGE_SECTION_ALL && pageKind <= kPAGE_SECTION_RIGHT) name += VString(kPageKindSuffixes[pageKind]);
  return name + VString(suffix);
}

}  // namespace

VString VDocNode::ClassNameToDisplayName(const VString& className) {
  // The normal style has no class, so the empty class name stands for it; DisplayNameToClassName
  // maps it back when allowNormal is set.
  if (className.IsEmpty()) return VString(kNormalStyleName);
  VString display;
  for (VIndex i = 0; i < className.GetLength(); ++i) {
    if (className[i] == u'_') {
      // Underscores pair up from the left: a double one is a real underscore, a single one a
      // space. "a__b_c" shows as "a_b c", and three in a row give an underscore and then a space.
      bool doubled = i + 1 < className.GetLength() && className[i + 1] == u'_';
      display.AppendUniChar(doubled ? u'_' : u' ');
      if (doubled) ++i;
    } else {
      display.AppendUniChar(className[i]);
    }
  }
  return display;
}

// Converts in place, but builds the result aside, so a refused name leaves ioName as it was.
// Spaces become one underscore and underscores two: "My_big style" gives "My__big_style".
bool VDocNode::DisplayNameToClassName(VString& ioName, bool allowNormal) {
  if (allowNormal && (ioName.IsEmpty() || ioName.EqualToString(kNormalStyleName))) {  // in any case
    ioName.Clear();
    return true;
  }
  // A CSS identifier cannot begin with a digit. An empty name gets here only when allowNormal is
  // false.
  if (ioName.IsEmpty() || (ioName[0] >= u'0' && ioName[0] <= u'9')) return false;
  VString className;
  for (VIndex i = 0; i < ioName.GetLength(); ++i) {
    UniChar c = ioName[i];
    if (c == u' ') {
      className.AppendUniChar(u'_');
    } else if (c == u'_') {
      className += VString("__");
    } else if (IsCSSNameChar(c)) {
      className.AppendUniChar(c);
    } else {
      return false;
    }
  }
  ioName = className;
  return true;
}

VString VDocNode::GetClassPageSection(ePageSection pageKind, sLONG sectionIndex) {
  return SectionClassName(pageKind, sectionIndex, "");
}

VString VDocNode::GetClassPageHeader(ePageSection pageKind, sLONG sectionIndex) {
  return SectionClassName(pageKind, sectionIndex, kHeaderSuffix);
}

VString VDocNode::GetClassPageFooter(ePageSection pageKind, sLONG sectionIndex) {
  return SectionClassName(pageKind, sectionIndex, kFooterSuffix);
}

// Headers and footers count as section classes unless excludeHeaderFooter is set. outPageKind may
// be null and is written only on success.
bool VDocNode::IsClassPageSection(const VString& name, ePageSection* outPageKind, bool excludeHeaderFooter) {
  std::optional<SectionClass> parsed = ParseSectionClass(name);
  if (!parsed || (excludeHeaderFooter && parsed->part != SectionClass::Part::kSection)) return false;
  if (outPageKind) *outPageKind = parsed->pageKind;
  return true;
}

bool VDocNode::IsClassPageHeader(const VString& name) {
  std::optional<SectionClass> parsed = ParseSectionClass(name);
  return parsed && parsed->part == SectionClass::Part::kHeader;
}

bool VDocNode::IsClassPageFooter(const VString& name) {
  std::optional<SectionClass> parsed = ParseSectionClass(name);
  return parsed && parsed->part == SectionClass::Part::kFooter;
}

// Works for header and footer classes too. The failure value is -1 because 0 is a valid index.
sLONG VDocNode::GetPageSectionIndexFromClass(const VString& name) {
  std::optional<SectionClass> parsed = ParseSectionClass(name);
  return parsed ? parsed->index : -1;
}

}  // namespace nubo
