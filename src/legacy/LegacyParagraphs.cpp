// Paragraphs of a legacy text: the collected characters, character runs, paragraph attributes
// and tab records made into one toolbox paragraph with its style tree and tab stops.
#include <algorithm>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocParagraph.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr UniChar kTabCharacter = 9;

// The body's tab kind that removes a stop.
constexpr sWORD kLegacyTabRemove = 0;

// Brings a list that runs parallel to another to the same length: missing entries become zero and
// surplus ones are cut off.
template <class T>
void FitTo(std::vector<T>& list, size_t size) {
  list.resize(size, T{});
}

}  // namespace

// Closes the current run over the given range and adds it to the runs. A missing or undefined run
// adds nothing and stays as it is.
void VTeskLegacyImport::FlushStyleRun(sLONG start, sLONG end, std::vector<VTextStyle>& runs,
                                      std::unique_ptr<VTextStyle>& runStyle, uLONG shadowColor, bool continueStyle) {
  if (!runStyle || runStyle->IsUndefined(false, false)) return;
  // The copy for the next run is taken before normalizing, which unsets lines that are off and
  // changes the shadow; the next run has to start from the values as they were read.
  std::unique_ptr<VTextStyle> next = continueStyle ? std::make_unique<VTextStyle>(*runStyle) : nullptr;
  NormalizeDecorations(nullptr, runStyle.get(), shadowColor);
  runStyle->SetRange(start, end);
  runs.push_back(std::move(*runStyle));
  runStyle = std::move(next);
}

// Lays the paragraph's records over the tab stops of the base style and sets the complete list on
// the node, since the node's list stands in place of the base's and does not add to it.
void VTeskLegacyImport::ApplyTabStops(VDocNode& node, const VLegacyTabRecords& records) const {
  VLegacyTabList tabs;
  if (const VDocClassStyle* base = GetStyleClassStyle(kBaseStyleID)) {
    tabs.types = base->GetTabStopTypes();
    tabs.offsets = base->GetTabStopOffsets();
    tabs.leadings = base->GetTabStopLeadings();
  }
  // The records ascend, so each is looked for from where the one before it was placed.
  size_t from = 0;
  for (size_t i = 0; i < records.offsets.size(); ++i)
    from = MergeTabStopFrom(tabs, from, records.offsets[i].GetNumberTWIPS(), static_cast<sWORD>(records.kinds[i]),
                            records.leaders[i]);
  node.SetTabStopTypes(tabs.types);
  node.SetTabStopOffsets(tabs.offsets);
  node.SetTabStopLeadings(tabs.leadings);
}

// Merges a single stop with a search from the start, so calls may come in any order of offsets.
void VTeskLegacyImport::MergeTabStop(VLegacyTabList& tabs, sLONG offset, sWORD legacyKind, sLONG leader) const {
  MergeTabStopFrom(tabs, 0, offset, legacyKind, leader);
}

// Adds, replaces or removes one stop in lists that ascend by offset, and returns the index from
// which a larger offset can be looked for. Adding 700 to 500, 1000 and the default entry puts it
// at index 1 and returns 2.
size_t VTeskLegacyImport::MergeTabStopFrom(VLegacyTabList& tabs, size_t from, sLONG offset, sWORD legacyKind,
                                           sLONG leader) const {
  const bool remove = legacyKind == kLegacyTabRemove;
  const sLONG type = TabTypeOfLegacyAlignment(legacyKind);
  // The three lists are indexed together below, so types and leadings must be as long as the
  // offsets first.
  FitTo(tabs.leadings, tabs.offsets.size());
  FitTo(tabs.types, tabs.offsets.size());
  auto insertAt = [&](size_t index) {
    tabs.offsets.insert(tabs.offsets.begin() + static_cast<ptrdiff_t>(index), VDimensionCSS(offset));
    tabs.types.insert(tabs.types.begin() + static_cast<ptrdiff_t>(index), type);
    tabs.leadings.insert(tabs.leadings.begin() + static_cast<ptrdiff_t>(index), leader);
  };
  // The last entry is the default interval: it is never matched nor replaced.
  for (size_t i = from; i + 1 < tabs.offsets.size(); ++i) {
    const sLONG existing = tabs.offsets[i].GetNumberTWIPS();
    if (offset == existing) {
      if (remove) {
        tabs.offsets.erase(tabs.offsets.begin() + static_cast<ptrdiff_t>(i));
        tabs.types.erase(tabs.types.begin() + static_cast<ptrdiff_t>(i));
        tabs.leadings.erase(tabs.leadings.begin() + static_cast<ptrdiff_t>(i));
        // The following stop has moved into this index, so the next search starts here and not one
        // further.
        return i;
      }
      tabs.types[i] = type;
      tabs.leadings[i] = leader;
      return i + 1;
    }
    if (offset < existing) {
      // The offsets ascend, so no later stop can match and there is nothing to remove.
      if (remove) return i;
      insertAt(i);
      return i + 1;
    }
  }
  if (remove) return from;
  // An empty list also gets the default interval behind the new stop, because the last entry is
  // taken for it everywhere else.
  if (tabs.offsets.empty()) {
    insertAt(0);
    tabs.offsets.push_back(VDimensionCSS(fDefaultTabWidth));
    tabs.types.push_back(kTabLeft);
    tabs.leadings.push_back(0);
    return 1;
  }
  // The offset lies beyond all stops, so it goes just before the default entry. Adding 1500 to
  // 500, 1000 and the default puts it at index 2 and returns 3, the new place of the default.
  insertAt(tabs.offsets.size() - 1);
  return tabs.offsets.size() - 1;
}

// Keeps the records ascending with one record for each offset, which ApplyTabStops relies on. The
// base is needed to tell whether a removal has something to remove below the records.
void VTeskLegacyImport::InsertTabStop(VLegacyTabRecords& records, sLONG offset, sWORD kind, sLONG leader,
                                      const VDocNode* base) {
  auto erase = [&](size_t index) {
    records.offsets.erase(records.offsets.begin() + static_cast<ptrdiff_t>(index));
    records.kinds.erase(records.kinds.begin() + static_cast<ptrdiff_t>(index));
    records.leaders.erase(records.leaders.begin() + static_cast<ptrdiff_t>(index));
  };
  size_t i = 0;
  while (i < records.offsets.size() && records.offsets[i].GetNumberTWIPS() < offset) ++i;
  const bool matched = i < records.offsets.size() && records.offsets[i].GetNumberTWIPS() == offset;
  if (kind == kLegacyTabRemove && !HasTabStopAt(base, offset)) {
    // Nothing below the records has a stop there: the removal only takes back a stop that
    // the records set, and leaves no record of its own.
    if (matched) erase(i);
    return;
  }
  // The later record for an offset wins, so a removal can replace a stop and a stop a removal.
  if (matched) {
    records.kinds[i] = kind;
    records.leaders[i] = leader;
    return;
  }
  // The limit counts stops and not removals. A removal is recorded even when the limit is reached,
  // and replacing a record above is not limited either.
  const auto live = static_cast<size_t>(
      std::count_if(records.kinds.begin(), records.kinds.end(), [](sLONG k) { return k != kLegacyTabRemove; }));
  if (kind != kLegacyTabRemove && live >= kMaxParagraphTabStops) return;
  records.offsets.insert(records.offsets.begin() + static_cast<ptrdiff_t>(i), VDimensionCSS(offset));
  records.kinds.insert(records.kinds.begin() + static_cast<ptrdiff_t>(i), kind);
  records.leaders.insert(records.leaders.begin() + static_cast<ptrdiff_t>(i), leader);
}

bool VTeskLegacyImport::HasTabStopAt(const VDocNode* base, sLONG offset) {
  if (!base) return false;
  // Comparing i + 1 with the size also handles an empty list, where size() - 1 would wrap round to
  // a huge number.
  const std::vector<VDimensionCSS> offsets = base->GetTabStopOffsets();
  // The last entry is the default interval, which no removal takes away.
  for (size_t i = 0; i + 1 < offsets.size(); ++i)
    if (offsets[i].GetNumberTWIPS() == offset) return true;
  return false;
}

// Layers the paragraph from the base style, then its own attributes, then the corrections that
// need both, and last the text with its runs. It uses up its input: text and runs are empty
// afterwards, and attributes hold what the next paragraph starts with.
void VTeskLegacyImport::BuildParagraph(VDocText& document, VString& text, sLONG styleID,
                                       VRefPtr<VDocClassStyle>& attributes, std::vector<VTextStyle>& runs,
                                       sLONG borderStyle, sLONG topFlag, sLONG bottomFlag, bool continueAttributes) {
  auto paragraph = MakeRef<VDocParagraph>();

  VString className;
  if (auto found = fStyleNames.find(styleID); found != fStyleNames.end()) className = found->second;
  // An unknown style, or one without a name, falls back on the name of the normal style.
  if (className.IsEmpty()) {
    if (auto normal = fStyleNames.find(fNormalStyleID); normal != fStyleNames.end()) className = normal->second;
  }

  // The base: style -1 without its character properties, which go to the root run.
  VRefPtr<VDocClassStyle> base;
  if (const VDocClassStyle* style = GetStyleClassStyle(kBaseStyleID)) {
    base = style->CloneStyle();
  } else {
    base = MakeRef<VDocClassStyle>();
  }
  VTextStyle baseText;
  CharPropsToTextStyle(*base, baseText);
  // The character properties are removed after CharPropsToTextStyle has read them, or the root run
  // would lose them.
  for (uLONG id = kFirstCharacterProperty; id <= kLastCharacterProperty; ++id)
    base->RemovePropA(static_cast<eDocProperty>(id));
  // If the base has no character properties, the root run takes at least the font name recorded
  // for the base style.
  if (baseText.IsUndefined(false, false)) {
    if (auto found = fStyleTextStyles.find(kBaseStyleID);
        found != fStyleTextStyles.end() && found->second.HasFontName())
      baseText.SetFontName(found->second.GetFontName());
  }
  CopyProps(*paragraph, *base);

  // A padding of -1 means that the style has none, and the bar tab step below then does nothing.
  sLONG padding = -1;
  if (auto found = fStylePadding.find(styleID); found != fStylePadding.end()) padding = found->second;

  if (!attributes) attributes = MakeRef<VDocClassStyle>();
  if (attributes->HasProps()) {
    // The copy for the next paragraph is made before the attributes are changed in place, so
    // inherited margins and completed borders do not carry over.
    VRefPtr<VDocClassStyle> next = continueAttributes ? attributes->CloneStyle() : MakeRef<VDocClassStyle>();
    VDocClassStyle& own = *attributes;
    InheritMarginsAndBorders(*base, own);
    auto styleFlag = [styleID](const std::map<sLONG, sLONG>& flags) {
      auto found = flags.find(styleID);
      return found != flags.end() ? found->second : -1;
    };
    // A flag of the paragraph itself wins; a negative one is looked up for the style, and -1
    // remains if the style has none either.
    if (topFlag < 0) topFlag = styleFlag(fStyleAttr43);
    if (bottomFlag < 0) bottomFlag = styleFlag(fStyleAttr44);
    // Read before NormalizeParagraphBorders, which may remove the padding or set its left side to
    // 0.
    if (own.IsOverriden(kDOC_PROP_PADDING)) padding = own.GetPadding().left.GetNumberTWIPS();
    NormalizeParagraphBorders(own, borderStyle, topFlag, bottomFlag);
    // If no border style is left in the attributes, the borders that came with the base are taken
    // off the paragraph as well.
    if (!own.IsOverriden(kDOC_PROP_BORDER_STYLE)) {
      for (eDocProperty id :
           {kDOC_PROP_BORDER_STYLE, kDOC_PROP_BORDER_WIDTH, kDOC_PROP_BORDER_COLOR, kDOC_PROP_PADDING})
        paragraph->RemovePropA(id);
    }
    CopyProps(*paragraph, own);
    attributes = std::move(next);
  }

  // A bar tab needs room: the style's padding, unless the paragraph sets one.
  const std::vector<sLONG> types = paragraph->GetTabStopTypes();
  // This applies if the text really holds a tab character and the left padding is still 0, so
  // padding from a border is kept.
  if (std::find(types.begin(), types.end(), kTabBar) != types.end() && text.FindUniChar(kTabCharacter) >= 0 &&
      padding > 0 && paragraph->GetPadding().left.GetNumberTWIPS() == 0) {
    sRectDimensionCSS paddings = paragraph->GetPadding();
    paddings.left = VDimensionCSS(padding);
    paragraph->SetPadding(paddings);
  }

  // A hanging indent moves the first line into the left margin.
  if (const sLONG indent = paragraph->GetTextIndent().GetNumberTWIPS(); indent < 0) {
    sRectDimensionCSS margins = paragraph->GetMargin();
    // A margin of 1134 with an indent of -567 becomes 567, while a margin of 300 would fall below
    // 0 and becomes 0. The sum is made in 64 bits so that it cannot overflow.
    const sLONG8 left = sLONG8(margins.left.GetNumberTWIPS()) + indent;
    margins.left = VDimensionCSS(static_cast<sLONG>(std::max<sLONG8>(left, 0)));
    paragraph->SetMargin(margins);
  }

  // The paragraph's characters, without the end mark.
  VIndex length = text.GetLength();
  // One end mark at most is dropped, and the length without it is also the range of the styles.
  if (length > 0 && text[length - 1] == kParagraphEnd) --length;
  const VString characters = length == text.GetLength() ? text : text.SubString(0, length);
  VRefPtr<VTreeTextStyle> tree;
  // Without runs the root style covers the whole text; otherwise the runs are built into a tree
  // first and the root style is added to that.
  if (runs.empty()) {
    baseText.SetRange(0, length);
    tree = MakeRef<VTreeTextStyle>(baseText);
  } else {
    tree = MakeRef<VTreeTextStyle>(length);
    tree->BuildCascadingStylesFromSequentialStyles(runs, true);
    tree->GetData()->AppendStyle(baseText, true, false);
  }
  runs.clear();
  paragraph->SetText(characters, tree.Get());
  text.Clear();
  paragraph->SetClass(className);
  document.AddChild(paragraph.Get());
}

}  // namespace nubo
