// Writing tab stops. The model keeps them as three parallel lists (offsets, types, leading
// characters) whose last entries are the default tab stop. A style sheet's definition is
// written whole, its default tab kept; on text the writer names only the tab stops proper or
// only the default tab, and the class-style options say which.
#include <algorithm>

#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "attributes/ResetValues.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"

namespace nubo {

namespace {

using parsing::Refused;

// The offset an object without one is read with; that offset is not written.
constexpr const char* kPlaceholderTabOffset = "1.25cm";

// Entries with the same index describe one tab stop, so whoever fills all three lists has to give
// them the same length and order.
struct TabLists {
  std::vector<VDimensionCSS> offsets;
  std::vector<sLONG> types;
  std::vector<sLONG> leadings;
};

// The limit is one twip, a twentieth of a point. Zero and anything that comes to less than one
// twip is turned down.
bool PositiveOffset(const VDimensionCSS& offset) { return offset.GetNumberTWIPS() >= 1; }

// Returns copies, so a writer can still read the old default tab after it has begun to set new
// lists.
TabLists DefinitionLists(const AttributeWriter& writer) {
  const VDocClassStyle& style = *writer.pending;
  return {style.GetTabStopOffsets(), style.GetTabStopTypes(), style.GetTabStopLeadings()};
}

// A definition keeps its own default tab after the tab stops it is given.
template <class T>
void AppendDefinitionDefault(const AttributeWriter& writer, std::vector<T>& list, const std::vector<T>& own) {
  // On text nothing is added, and a definition without entries has no default to keep. For
  // example, own offsets of 2cm and 1cm with a new list of 3cm give 3cm and 1cm.
  if (writer.IsDefinition() && !own.empty()) list.push_back(own.back());
}

// The order goes by twips, so offsets in different units compare correctly. Callers pass a range
// and not the whole list, because a default tab at the end must stay there.
void SortOffsets(std::vector<VDimensionCSS>::iterator begin, std::vector<VDimensionCSS>::iterator end) {
  std::stable_sort(begin, end, [](const VDimensionCSS& a, const VDimensionCSS& b) {
    return a.GetNumberTWIPS() < b.GetNumberTWIPS();
  });
}

// An array gives the tab stops proper. Any other value gives a list that already ends with the
// default tab, and a single offset is that default alone.
bool WriteTabStopOffsets(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  std::vector<VDimensionCSS> offsets;
  if (value.IsArray()) {
    const VJSONArray& items = *value.GetArray();
    for (VIndex i = 0; i < items.GetCount(); ++i) {
      VDimensionCSS offset;
      if (!ParseDimension(*writer.document, kLevelParagraph, number, items[i], offset, true, nullptr, nullptr))
        return false;
      // One offset that is too small rejects the whole array, and the pending style keeps what it
      // had.
      if (!PositiveOffset(offset)) return Refused(number);
      offsets.push_back(offset);
    }
    // Sorting comes before the definition's default is added. The other way round, a default of
    // 1cm would move in front of a tab stop at 3cm and no longer be last.
    SortOffsets(offsets.begin(), offsets.end());
    AppendDefinitionDefault(writer, offsets, DefinitionLists(writer).offsets);
  } else {
    VDimensionCSS offset;
    // The parser may fill the list itself, as a value standing for several offsets needs. If it
    // leaves the list empty, the single offset is used.
    if (!ParseDimension(*writer.document, kLevelParagraph, number, value, offset, true, &offsets, nullptr))
      return false;
    if (offsets.empty()) offsets.push_back(offset);
    if (!std::all_of(offsets.begin(), offsets.end(), PositiveOffset)) return Refused(number);
    // The last entry is the default tab and is left out of the sort.
    if (offsets.size() > 1) SortOffsets(offsets.begin(), offsets.end() - 1);
  }
  writer.pending->SetTabStopOffsets(offsets);
  return true;
}

// Types keep the order in which they are given; there is nothing to sort them by here.
bool WriteTabStopTypes(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  std::vector<sLONG> types;
  if (value.IsArray()) {
    const VJSONArray& items = *value.GetArray();
    for (VIndex i = 0; i < items.GetCount(); ++i) {
      sLONG type = 0;
      if (!ParseTabType(*writer.document, number, items[i], type, nullptr)) return false;
      types.push_back(type);
    }
    AppendDefinitionDefault(writer, types, DefinitionLists(writer).types);
  } else {
    sLONG type = 0;
    // Only null passes the list, since a reset can yield several types. For a given value the list
    // stays empty and the single type is added below.
    if (!ParseTabType(*writer.document, number, value, type, value.IsNull() ? &types : nullptr)) return false;
    if (types.empty()) types.push_back(type);
  }
  writer.pending->SetTabStopTypes(types);
  return true;
}

// When the document's default is inherited it holds no list to use, so the built-in default of the
// property is taken instead. ResetTabs resolves its three lists in the same way.
std::vector<sLONG> ResetLeadings(AttributeWriter& writer) {
  VDocProperty reset = GetPropertyDefaultValue(*writer.document, kDOC_PROP_TAB_STOP_LEADINGS, kLevelParagraph);
  if (reset.IsInherited()) reset = GetDefaultPropValue(kDOC_PROP_TAB_STOP_LEADINGS);
  return reset.GetVectorSLONG();
}

bool WriteTabStopLeadings(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  std::vector<sLONG> leadings;
  if (value.IsArray()) {
    const VJSONArray& items = *value.GetArray();
    for (VIndex i = 0; i < items.GetCount(); ++i) {
      // Each entry has to be text. A null inside the array is refused, although null as the whole
      // value is a reset.
      if (!items[i].IsString()) return Refused(number);
      leadings.push_back(TabLeadingOfText(items[i].GetString()));
    }
    AppendDefinitionDefault(writer, leadings, DefinitionLists(writer).leadings);
  } else if (value.IsNull()) {
    leadings = ResetLeadings(writer);
  } else if (value.IsString()) {
    leadings.push_back(TabLeadingOfText(value.GetString()));
  } else {
    return Refused(number);
  }
  writer.pending->SetTabStopLeadings(leadings);
  return true;
}

// Sets the three lists together, so that they stay matched in length.
void SetLists(AttributeWriter& writer, const TabLists& lists) {
  writer.pending->SetTabStopOffsets(lists.offsets);
  writer.pending->SetTabStopTypes(lists.types);
  writer.pending->SetTabStopLeadings(lists.leadings);
}

// On text an object may name only some parts of the default tab, and just those lists are set. In
// a definition the last entry of all three lists is replaced.
bool WriteTabDefault(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  const VJSONObject* object = value.IsObject() ? value.GetObject() : nullptr;
  // A part counts as present unless it is undefined, so a part that is null is present and goes to
  // the parser.
  auto has = [&](const char* part) { return object && !object->GetProperty(VString(part)).IsUndefined(); };
  // A value that is no object stands for a whole tab, so all its parts count as given.
  auto given = [&](const char* part) { return writer.IsDefinition() || !object || has(part); };
  const bool writeOffset = given("offset"), writeType = given("type"), writeLeading = given("leading");
  VJSONValue parsed = value;
  if (object && !has("offset")) {
    // The missing offset is filled in on a copy, because the object belongs to the caller. On
    // text, an object with just a leading parses with the placeholder, yet only the leading list
    // is set.
    auto copy = MakeRef<VJSONObject>();
    for (VJSONPropertyConstOrderedIterator it(object); it.IsValid(); ++it)
      copy->SetProperty(it.GetName(), it.GetValue());
    copy->SetProperty("offset", VJSONValue(kPlaceholderTabOffset));
    parsed = VJSONValue(copy);
  }
  VDimensionCSS offset;
  sLONG type = 0, leading = 0;
  if (!ParseTabValue(*writer.document, number, parsed, offset, type, leading)) return false;
  if (writer.IsDefinition()) {
    TabLists lists = DefinitionLists(writer);
    // The tab stops before the default stay as they are; an empty list gets the default as its
    // first entry.
    auto replaceLast = [](auto& list, const auto& entry) {
      if (list.empty())
        list.push_back(entry);
      else
        list.back() = entry;
    };
    replaceLast(lists.offsets, offset);
    replaceLast(lists.types, type);
    replaceLast(lists.leadings, leading);
    SetLists(writer, lists);
    return true;
  }
  // Lists with one entry hold the default tab alone, as the last entry is always the default.
  if (writeOffset) writer.pending->SetTabStopOffsets({offset});
  if (writeType) writer.pending->SetTabStopTypes({type});
  if (writeLeading) writer.pending->SetTabStopLeadings({leading});
  return true;
}

TabLists ResetTabs(AttributeWriter& writer) {
  auto reset = [&](eDocProperty property) {
    VDocProperty value = GetPropertyDefaultValue(*writer.document, property, kLevelParagraph);
    return value.IsInherited() ? GetDefaultPropValue(property) : value;
  };
  return {reset(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension(), reset(kDOC_PROP_TAB_STOP_TYPES).GetVectorSLONG(),
          reset(kDOC_PROP_TAB_STOP_LEADINGS).GetVectorSLONG()};
}

// Exchanges the default at the end of a reset list. Offsets of 2cm, 4cm and 1.25cm become 2cm and
// 4cm on text; a definition whose own default is 1cm gets 2cm, 4cm and 1cm.
template <class T>
void EndWithDefault(const AttributeWriter& writer, std::vector<T>& list, const std::vector<T>& own) {
  if (!list.empty()) list.pop_back();
  AppendDefinitionDefault(writer, list, own);
}

bool WriteTabs(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  // Read before anything is set, since SetLists replaces the lists that hold the definition's
  // default.
  const TabLists own = DefinitionLists(writer);
  TabLists lists;
  if (value.IsNull()) {
    lists = ResetTabs(writer);
    EndWithDefault(writer, lists.offsets, own.offsets);
    EndWithDefault(writer, lists.types, own.types);
    EndWithDefault(writer, lists.leadings, own.leadings);
    SetLists(writer, lists);
    return true;
  }
  if (!value.IsArray()) return Refused(number);
  std::vector<VTeskTab> tabs;
  // The loop goes on after an entry that fails, so that the later ones are parsed as well; the
  // flag remembers the failure.
  bool parsedAll = true;
  const VJSONArray& items = *value.GetArray();
  for (VIndex i = 0; i < items.GetCount(); ++i) {
    VDimensionCSS offset;
    sLONG type = 0, leading = 0;
    if (ParseTabValue(*writer.document, number, items[i], offset, type, leading))
      tabs.emplace_back(offset, type, leading);
    else
      parsedAll = false;
  }
  // Tab stops are written whole or not at all: after any failure of the list, nothing.
  if (!parsedAll) return false;
  // If something failed before this attribute, the value counts as accepted but nothing is stored.
  if (!writer.result) return true;
  // Whole tabs are sorted, so type and leading move with their offset. Tabs at the same offset
  // keep the order given.
  std::stable_sort(tabs.begin(), tabs.end(), [](const VTeskTab& a, const VTeskTab& b) {
    return a.fOffset.GetNumberTWIPS() < b.fOffset.GetNumberTWIPS();
  });
  for (const VTeskTab& tab : tabs) {
    lists.offsets.push_back(tab.fOffset);
    lists.types.push_back(tab.fType);
    lists.leadings.push_back(tab.fLeading);
  }
  // An empty array leaves text with three empty lists, and a definition with its default tab
  // alone.
  AppendDefinitionDefault(writer, lists.offsets, own.offsets);
  AppendDefinitionDefault(writer, lists.types, own.types);
  AppendDefinitionDefault(writer, lists.leadings, own.leadings);
  SetLists(writer, lists);
  return true;
}

// The three list attributes each set one list, while the last two rows can set all three, so a
// later write replaces what an earlier one put in the same list.
constexpr WriterEntry kTabWriters[] = {
    {kAttrTabStopOffsets, WriteTabStopOffsets},
    {kAttrTabStopTypes, WriteTabStopTypes},
    {kAttrTabStopLeadings, WriteTabStopLeadings},
    {kAttrTabDefault, WriteTabDefault},
    {kAttrTabs, WriteTabs},
};

}  // namespace

std::span<const WriterEntry> TabWriters() { return kTabWriters; }

}  // namespace nubo
