// Character styles, class styles and classes over a range, and the style of a range.
#include <algorithm>
#include <optional>
#include <set>

#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo {

using namespace doc_editing;

namespace {

// Which sides of a node's borders a class style reaches.
using SideMask = uint8_t;
// The side's enumerator value is the bit's index, so kAllSides has to cover the bits of all sides
// MergeRect loops over.
constexpr SideMask SideBit(eCSSSide side) { return static_cast<SideMask>(1u << side); }
constexpr SideMask kAllSides = 0xF;

bool IsBorderProperty(eDocProperty id) {
  return id == kDOC_PROP_BORDER_STYLE || id == kDOC_PROP_BORDER_WIDTH || id == kDOC_PROP_BORDER_COLOR;
}
// This and the tab test below compare enumerator values, so the properties of each group must stay
// next to each other in eDocProperty.
bool IsAnchorProperty(eDocProperty id) { return id >= kDOC_PROP_ANCHOR_SECTION && id <= kDOC_PROP_ANCHOR_LAYOUT; }
bool IsTabProperty(eDocProperty id) { return id >= kDOC_PROP_TAB_STOP_OFFSETS && id <= kDOC_PROP_TAB_STOP_LEADINGS; }

// A property without an entry in the property table counts as an integer.
ePropValueType TypeOf(eDocProperty id) {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  return info ? info->type : ePropValueType::kInteger;
}

// The sides of `given` that it sets replace those of the node's value, on the sides of the mask.
VDocProperty MergeRect(const VDocNode& node, eDocProperty id, const VDocProperty& given, SideMask mask) {
  VDocProperty current = node.GetPropertyValue(id);
  if (given.IsRectDimension()) {
    // A node without a rectangle of its own starts from an empty one, so the sides that are not
    // given stay unset.
    sRectDimensionCSS rect = current.IsRectDimension() ? current.GetRectDimension() : sRectDimensionCSS();
    for (sLONG s = 0; s < kCSSSideCount; ++s) {
      auto side = static_cast<eCSSSide>(s);
      // With 1cm on all sides of the node and a given rectangle that holds only left 2cm, the
      // result is 2cm on the left and 1cm elsewhere.
      if ((mask & SideBit(side)) && !given.GetRectDimension()[side].IsEmpty())
        rect[side] = given.GetRectDimension()[side];
    }
    return VDocProperty(rect);
  }
  // Colours and plain integers mark an unset side with different values. The marker must match the
  // property's type, or unset sides would overwrite the node's own.
  const sLONG unset = TypeOf(id) == ePropValueType::kRectColor ? kRectCSSUnsetColor : kRectCSSUnsetValue;
  sRectCSS rect = current.IsRectCSS() ? current.GetRectCSS() : sRectCSS::All(unset);
  for (sLONG s = 0; s < kCSSSideCount; ++s) {
    auto side = static_cast<eCSSSide>(s);
    if ((mask & SideBit(side)) && given.GetRectCSS()[side] != unset) rect[side] = given.GetRectCSS()[side];
  }
  return VDocProperty(rect);
}

// Only the default tab (the last entry of each list) is replaced.
template <class T>
std::vector<T> WithDefaultTab(std::vector<T> current, const std::vector<T>& given) {
  // For the lists {1, 2, 9} and given {5, 7} the result is {1, 2, 7}: the stops 1 and 2 stay and
  // only the last entry changes. An empty given list changes nothing.
  if (given.empty()) return current;
  if (current.empty()) return {given.back()};
  current.back() = given.back();
  return current;
}

VDocProperty MergeDefaultTab(const VDocNode& node, eDocProperty id, const VDocProperty& given) {
  VDocProperty current = node.GetPropertyValue(id);
  // The kind of the given value decides which list is merged, as some tab properties hold
  // dimensions and others integers.
  if (given.IsVectorDimension())
    return VDocProperty(WithDefaultTab(current.GetVectorDimension(), given.GetVectorDimension()));
  return VDocProperty(WithDefaultTab(current.GetVectorSLONG(), given.GetVectorSLONG()));
}

// The tab stops proper are replaced; the default tab (the last entry) stays the node's.
template <class T>
std::vector<T> WithTabStops(const std::vector<T>& current, std::vector<T> given) {
  // For current {1, 2, 9} and given {5, 7} the result is {5, 7, 9}. Every given entry counts as a
  // tab stop here, the last one included.
  if (!current.empty()) given.push_back(current.back());
  return given;
}

VDocProperty MergeTabStops(const VDocNode& node, eDocProperty id, const VDocProperty& given) {
  VDocProperty current = node.GetPropertyValue(id);
  // A node that inherits the property takes the last entry of the property's default value as its
  // default tab.
  if (current.IsInherited()) current = GetDefaultPropValue(id);
  if (given.IsVectorDimension())
    return VDocProperty(WithTabStops(current.GetVectorDimension(), given.GetVectorDimension()));
  return VDocProperty(WithTabStops(current.GetVectorSLONG(), given.GetVectorSLONG()));
}

// Writes each property the style sets into the node's own properties. Rectangles are merged side
// by side, tab lists as the options say, and anything else replaces the node's value. borderSides
// limits the border properties only; other rectangles reach all sides.
void ApplyProps(const VDocClassStyle& style, VDocNode& node, SideMask borderSides) {
  const uLONG options = style.GetOptions();
  // With both tab options, or with neither, both flags are false and the style's tab lists replace
  // the node's as a whole.
  const bool onlyDefaultTab = (options & kClassStyleOptionDefaultTab) && !(options & kClassStyleOptionAllTabStops);
  const bool onlyTabStops = (options & kClassStyleOptionAllTabStops) && !(options & kClassStyleOptionDefaultTab);
  for (const auto& [id, value] : style.GetProps()) {
    // Anchor properties are passed over unless the style asks for them by its option.
    if (IsAnchorProperty(id) && !(options & kClassStyleOptionAnchor)) continue;
    if (value.IsRect()) {
      node.SetProperty(id, MergeRect(node, id, value, IsBorderProperty(id) ? borderSides : kAllSides));
    } else if (IsTabProperty(id) && onlyDefaultTab) {
      node.SetProperty(id, MergeDefaultTab(node, id, value));
    } else if (IsTabProperty(id) && onlyTabStops) {
      node.SetProperty(id, MergeTabStops(node, id, value));
    } else {
      node.SetProperty(id, value);
    }
  }
}

// The border sides each node of a block gets: the outer sides of the block, its inner ones,
// or (with both options, or neither, or a single node) all.
std::vector<SideMask> BorderSides(const std::vector<VDocNode*>& nodes, uLONG options) {
  // The nodes must come in document order, with the cells of a row next to each other, because the
  // edges of the block are found by comparing neighbours and the first and last node.
  const bool inside = options & kClassStyleOptionInside, outside = options & kClassStyleOptionOutside;
  std::vector<SideMask> masks(nodes.size(), kAllSides);
  if (nodes.size() < 2 || inside == outside) return masks;
  auto isCell = [](const VDocNode* node) { return node->GetType() == kDOC_NODE_TYPE_TABLECELL; };
  for (size_t i = 0; i < nodes.size(); ++i) {
    SideMask outer = 0;
    if (isCell(nodes[i])) {
      const VDocNode* row = nodes[i]->GetParent();
      // The rows of the first and last cell stand for the top and bottom of the block. In a block
      // of two by two cells, the first cell has top and left as outer sides, so its inner ones are
      // bottom and right.
      const bool firstRow = row == nodes.front()->GetParent(), lastRow = row == nodes.back()->GetParent();
      // A cell is at the left or right edge of the block when its neighbour in the list belongs to
      // another row or there is none.
      const bool firstInRow = i == 0 || nodes[i - 1]->GetParent() != row;
      const bool lastInRow = i + 1 == nodes.size() || nodes[i + 1]->GetParent() != row;
      if (firstRow) outer |= SideBit(kCSSSideTop);
      if (lastRow) outer |= SideBit(kCSSSideBottom);
      if (firstInRow) outer |= SideBit(kCSSSideLeft);
      if (lastInRow) outer |= SideBit(kCSSSideRight);
    } else {
      // Other nodes are taken as stacked: each one touches the left and right edge, and only the
      // first and last touch the top and bottom. The middle one of three has top and bottom as
      // inner sides.
      outer = SideBit(kCSSSideLeft) | SideBit(kCSSSideRight);
      if (i == 0) outer |= SideBit(kCSSSideTop);
      if (i + 1 == nodes.size()) outer |= SideBit(kCSSSideBottom);
    }
    // The complement is computed as an int, so it is cut back to the four side bits before it is
    // stored.
    masks[i] = outside ? outer : static_cast<SideMask>(kAllSides & ~outer);
  }
  return masks;
}

// Runs that name a style sheet over [start, end) no longer do.
void ClearStyleSheet(VDocParagraph& paragraph, sLONG start, sLONG end) {
  // Works on the flat list of runs: the tree is turned into sequential runs, those that overlap
  // the range are cut and cleared, and the tree is rebuilt from the result. The offsets are
  // relative to the paragraph.
  if (!paragraph.GetStyles()) return;
  VTreeTextStyle& styles = *paragraph.GetWritableStyles();
  std::vector<VTextStyle> runs, cleared;
  styles.BuildSequentialStylesFromCascadingStyles(runs, nullptr, SequentialStylesOptions{false, true, false});
  // Works on a copy of the run and of its extension, so the caller can still cut further pieces
  // from the run it passed.
  auto withoutSheet = [](VTextStyle run, sLONG from, sLONG to) {
    VTextStyleExt ext = *run.GetStylesExt();
    ext.SetStyleSheet(VString());
    run.SetStylesExt(&ext);
    run.SetRange(from, to);
    return run;
  };
  for (VTextStyle& run : runs) {
    // Runs without a style sheet or wholly outside the range go through as they are; touching the
    // range at an end is no overlap.
    if (!run.HasStyleSheet() || run.GetEnd() <= start || run.GetStart() >= end) {
      cleared.push_back(std::move(run));
      continue;
    }
    // A run gives up to three pieces. For the run [0, 10) and the range [3, 6), [0, 3) and [6, 10)
    // keep the sheet and [3, 6) loses it.
    const sLONG from = std::max(run.GetStart(), start), to = std::min(run.GetEnd(), end);
    if (run.GetStart() < from) {
      VTextStyle before = run;
      before.SetRange(run.GetStart(), from);
      cleared.push_back(std::move(before));
    }
    cleared.push_back(withoutSheet(run, from, to));
    if (to < run.GetEnd()) {
      run.SetRange(to, run.GetEnd());
      // The run is moved from only here, after the other pieces have been copied from it.
      cleared.push_back(std::move(run));
    }
  }
  // The paragraph's base style can name a sheet too. It applies to the whole text, so it is
  // cleared only when the range covers all of it, and before the tree is rebuilt on it.
  if (start == 0 && end >= paragraph.GetText().GetLength() && styles.GetData()->HasStyleSheet()) {
    VTextStyleExt ext = *styles.GetData()->GetStylesExt();
    ext.SetStyleSheet(VString());
    styles.GetData()->SetStylesExt(&ext);
  }
  styles.BuildCascadingStylesFromSequentialStyles(cleared, true);
}

// Pictures shown by references in [start, end) of the paragraph's text get the style;
// shared picture nodes are copied first, so that copies of the document keep theirs.
void ApplyToPictures(const VDocClassStyle& style, VDocParagraph& paragraph, sLONG start, sLONG end) {
  const VTreeTextStyle* styles = paragraph.GetStyles();
  if (!styles) return;
  // The positions are gathered first because ReplaceText below changes the runs that this loop
  // walks.
  std::vector<sLONG> positions;
  for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
    const VTextStyle& run = styles->GetNthChild(i);
    if (run.GetSpanRef() && run.GetSpanRef()->HasImage() && run.GetStart() < end && run.GetEnd() > start)
      positions.push_back(run.GetStart());
  }
  for (sLONG position : positions) {
    // The styles are read again for each picture, since the replacement before it may have changed
    // them. A run that starts exactly at the position is preferred to the style computed there.
    VTextStyle run = paragraph.GetStyles()->GetStyleAt(position);
    for (sLONG i = 0; i < paragraph.GetStyles()->GetChildCount(); ++i)
      if (paragraph.GetStyles()->GetNthChild(i).GetStart() == position) run = paragraph.GetStyles()->GetNthChild(i);
    VRefPtr<VDocNode> picture = run.GetSpanRef()->GetImage()->Clone();
    ApplyProps(style, *picture, kAllSides);
    run.GetSpanRef()->BindImage(picture);
    // The replacement styles describe a text of one character, so the run is moved to the range 0
    // to 1.
    run.SetRange(0, 1);
    VTreeTextStyle replacement(1);
    std::vector<VTextStyle> runs;
    runs.push_back(std::move(run));
    replacement.BuildCascadingStylesFromSequentialStyles(runs, true);
    // The character is replaced by itself, so only its style changes. The text keeps its length
    // and the positions still to come stay right.
    paragraph.ReplaceText(position, position + 1, paragraph.GetText().SubString(position, 1), &replacement);
  }
}

// One sample of a range: a node, or a stretch of a paragraph's runs over it.
struct StyleSample {
  // The node is only borrowed and must outlive the sample, while the run's properties are shared
  // by reference count.
  const VDocNode* node;
  VRefPtr<VDocClassStyle> run;       // the run's character properties, or null
  SideMask borderSides = kAllSides;  // the border sides read on this node
  VDocProperty ValueOf(eDocProperty id) const {
    // A property set on the run wins; one it leaves inherited is read from the node.
    if (run && !run->GetProperty(id).IsInherited()) return run->GetProperty(id);
    return node->GetPropertyValue(id);
  }
};

// Gathers the ids of the properties set on the node itself or by the class style it names, either
// the character properties or the others. Values are not read here; CombineSamples does that for
// every sample once the ids are known.
void CollectSetProperties(const VDocNode& node, std::set<eDocProperty>& ids, bool characters) {
  auto take = [&](const VDocNode& from) {
    for (const auto& entry : from.GetProps()) {
      // The character properties are recognised by their place between two enumerators, so a new
      // one has to be declared inside that span.
      bool isCharacter = entry.first >= kFirstCharacterProperty && entry.first <= kLastCharacterProperty;
      if (isCharacter == characters) ids.insert(entry.first);
    }
  };
  take(node);
  if (const VDocText* document = node.GetDocumentNode()) {
    if (auto style = document->GetClassStyleManager()->RetainClassStyle(node.GetType(), node.GetClass())) take(*style);
  }
}

// The value of a property over the samples that read the sides of `side`: the same value, or
// the mixed markers where they differ. All samples count when none reads those sides.
VDocProperty CombineValues(eDocProperty id, const std::vector<StyleSample>& samples, SideMask side) {
  // If no sample reads the side, the filter below is dropped, so that a value is found whenever
  // there is a sample.
  const bool any = std::any_of(samples.begin(), samples.end(),
                               [side](const StyleSample& sample) { return (sample.borderSides & side) != 0; });
  // The values are folded from left to right. For 1, 2, 1 the second makes the result mixed, and
  // the third differs from the marker and gives the marker again.
  std::optional<VDocProperty> value;
  for (const StyleSample& sample : samples) {
    if (any && !(sample.borderSides & side)) continue;
    VDocProperty other = sample.ValueOf(id);
    if (!value)
      value = other;
    else if (!(other == *value))
      value = MixedPropertyValue(id, *value, other);
  }
  // There must be at least one sample, or there is no value to return; CombineSamples returns
  // early for an empty list.
  return *value;
}

// A border rectangle side by side, each over the samples that read that side.
VDocProperty CombineBorderSides(eDocProperty id, const std::vector<StyleSample>& samples) {
  // When each sample reads all sides, one pass over the whole rectangle is enough.
  const bool allSides = std::all_of(samples.begin(), samples.end(),
                                    [](const StyleSample& sample) { return sample.borderSides == kAllSides; });
  if (allSides) return CombineValues(id, samples, kAllSides);
  VDocProperty result;
  for (sLONG s = 0; s < kCSSSideCount; ++s) {
    const auto side = static_cast<eCSSSide>(s);
    const VDocProperty value = CombineValues(id, samples, SideBit(side));
    // The value of the first side serves as the base, and the other sides are then overwritten one
    // by one. For two stacked paragraphs read on their outer sides, the top comes from the first,
    // the bottom from the last, and left and right from both.
    if (s == 0) {
      result = value;
    } else if (value.IsRectDimension()) {
      sRectDimensionCSS rect = result.GetRectDimension();
      rect[side] = value.GetRectDimension()[side];
      result = VDocProperty(rect);
    } else if (value.IsRectCSS()) {
      sRectCSS rect = result.GetRectCSS();
      rect[side] = value.GetRectCSS()[side];
      result = VDocProperty(rect);
    }
  }
  return result;
}

// Builds one style out of the samples. Without samples it is a style that sets nothing.
VRefPtr<VDocClassStyle> CombineSamples(eDocNodeType type, const std::vector<StyleSample>& samples, bool characters) {
  auto result = MakeRef<VDocClassStyle>(type);
  if (samples.empty()) return result;
  // The ids of all samples are united before a value is read, so a property set on only one sample
  // is still compared with what the others have.
  std::set<eDocProperty> ids;
  for (const StyleSample& sample : samples) {
    CollectSetProperties(*sample.node, ids, characters);
    if (sample.run) CollectSetProperties(*sample.run, ids, characters);
  }
  for (eDocProperty id : ids) {
    if (IsBorderProperty(id)) {
      result->SetProperty(id, CombineBorderSides(id, samples));
      continue;
    }
    result->SetProperty(id, CombineValues(id, samples, kAllSides));
  }
  if (!characters) {
    // The class name follows the same rule as the values: the common name, or the mixed text as
    // soon as one sample differs. Character samples report no class.
    VString name = samples.front().node->GetClass();
    for (const StyleSample& sample : samples)
      if (sample.node->GetClass() != name) name = VString(kMixedText);
    result->SetClass(name);
  }
  return result;
}

// The character formatting of a paragraph over [start, end) of the text, one sample a run.
void CollectRunSamples(const VDocParagraph& paragraph, sLONG start, sLONG end, std::vector<StyleSample>& samples) {
  const sLONG paragraphStart = paragraph.GetTextStart();
  const sLONG from = std::max<sLONG>(start - paragraphStart, 0);
  // The end mark is left out. A caret takes the style of the character before it, or the one at 0
  // at the paragraph's start; a non-empty range that holds no character of a styled paragraph adds
  // no sample.
  const sLONG to = std::min(end - paragraphStart, paragraph.GetText().GetLength());
  const VTreeTextStyle* styles = paragraph.GetStyles();
  auto sampleOf = [&](const VTextStyle& run) {
    auto properties = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_CLASS_STYLE);
    TextStyleToCharProps(run, *properties);
    samples.push_back({&paragraph, properties});
  };
  if (!styles) {
    // Without runs the paragraph itself answers for its characters, so one sample is enough.
    samples.push_back({&paragraph, nullptr});
  } else if (from >= to) {
    // An empty range reads what text typed there would take.
    if (start == end) sampleOf(styles->GetStyleAt(from > 0 ? from - 1 : 0));
  } else {
    std::vector<VTextStyle> runs;
    // The tree is flattened first, so that each sample carries the full formatting of its stretch
    // and not only what a nested run adds.
    styles->BuildSequentialStylesFromCascadingStyles(runs, nullptr);
    for (const VTextStyle& run : runs)
      if (run.GetStart() < to && run.GetEnd() > from) sampleOf(run);
  }
}

// The pictures that references show in [start, end) of the text, one sample each; a range
// without characters reads the picture right after it.
void CollectPictureSamples(const VDocParagraph& paragraph, sLONG start, sLONG end, std::vector<StyleSample>& samples) {
  const VTreeTextStyle* styles = paragraph.GetStyles();
  if (!styles) return;
  const sLONG paragraphStart = paragraph.GetTextStart();
  const sLONG from = start - paragraphStart;
  // The range is at least one character long. A caret at 7 in a paragraph that starts at 5 gives 2
  // to 3, the character right after it. Neither end is limited to the paragraph, as the overlap
  // test below does not need it.
  const sLONG to = std::max(end, start + 1) - paragraphStart;
  for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
    const VTextStyle& run = styles->GetNthChild(i);
    if (run.GetSpanRef() && run.GetSpanRef()->HasImage() && run.GetStart() < to && run.GetEnd() > from)
      samples.push_back({run.GetSpanRef()->GetImage(), nullptr});
  }
}

}  // namespace

// Gives the value that stands for "differs" in the form the property's type calls for, so that a
// reader finds a marker of the kind it expects. It does not check that the two values differ;
// CombineValues calls it only when they do.
VDocProperty MixedPropertyValue(eDocProperty id, const VDocProperty& first, const VDocProperty& other) {
  switch (TypeOf(id)) {
    case ePropValueType::kInteger:
      return VDocProperty(kMixedInteger);
    case ePropValueType::kColor:
      return VDocProperty::Unsigned(kMixedColor);
    case ePropValueType::kReal:
      return VDocProperty(static_cast<double>(kMixedInteger));
    case ePropValueType::kText:
      return VDocProperty(kMixedText);
    case ePropValueType::kDimension:
      return VDocProperty(VDimensionCSS::Mixed());
    case ePropValueType::kRectDimension: {
      sRectDimensionCSS rect = first.GetRectDimension();
      for (sLONG s = 0; s < kCSSSideCount; ++s) {
        auto side = static_cast<eCSSSide>(s);
        // Only the sides that differ become mixed: 1, 2, 1, 1 against 1, 3, 1, 1 keeps three sides
        // and marks the second.
        if (!(rect[side] == other.GetRectDimension()[side])) rect[side] = VDimensionCSS::Mixed();
      }
      return VDocProperty(rect);
    }
    case ePropValueType::kRectInteger:
    case ePropValueType::kRectColor: {
      const sLONG mixed = TypeOf(id) == ePropValueType::kRectColor ? static_cast<sLONG>(kMixedColor) : kMixedInteger;
      sRectCSS rect = first.GetRectCSS();
      for (sLONG s = 0; s < kCSSSideCount; ++s) {
        auto side = static_cast<eCSSSide>(s);
        if (rect[side] != other.GetRectCSS()[side]) rect[side] = mixed;
      }
      return VDocProperty(rect);
    }
    case ePropValueType::kDimensionList:
      // A list is not compared entry by entry; one mixed entry stands for the whole list.
      return VDocProperty(std::vector<VDimensionCSS>{VDimensionCSS::Mixed()});
    case ePropValueType::kIntegerList:
      return VDocProperty(std::vector<sLONG>{kMixedInteger});
    case ePropValueType::kTime:
      break;
  }
  // A time has no mixed marker, so the first value stands.
  return first;
}

void VDocEditor::ApplyCharacterStyle(const VTextStyle& style, sLONG start, sLONG end) {
  ClampRange(start, end);
  if (start == end) return;
  for (VDocParagraph* paragraph : GetParagraphs(start, end)) {
    // Positions in the text become offsets in the paragraph. For a paragraph at 10 with 5
    // characters, the range 12 to 16 gives 2 to 5, and as 16 is past 15 the end mark gets the
    // style as well.
    const sLONG paragraphStart = paragraph->GetTextStart();
    const sLONG from = std::max<sLONG>(start - paragraphStart, 0);
    const sLONG length = paragraph->GetText().GetLength();
    const sLONG to = std::min(end - paragraphStart, length);
    // Only a paragraph with an end mark can be covered past its characters.
    if (end > paragraphStart + length) paragraph->ApplyMarkStyle(style);
    // Nothing is left to style when the paragraph is empty or the range takes only its end mark.
    if (from >= to) continue;
    VTextStyle applied = style;
    // The range the caller's style came with is ignored and set anew for each paragraph.
    applied.SetRange(from, to);
    paragraph->ApplyStyle(applied);
  }
}

void VDocEditor::ApplyClassStyleToNode(const VDocClassStyle& style, VDocNode& node) {
  // A single node has no neighbours, so the inside and outside options play no part and borders go
  // to all sides.
  ApplyProps(style, node, kAllSides);
}

void VDocEditor::ApplyClassStyle(const VDocClassStyle& style, sLONG start, sLONG end) {
  ClampRange(start, end);
  // The style's element type decides what in the range is changed: characters, the root, pictures,
  // or the nodes of that type.
  const eDocNodeType type = style.GetElementType();
  switch (type) {
    case kDOC_NODE_TYPE_CLASS_STYLE: {
      VTextStyle characters;
      CharPropsToTextStyle(style, characters);
      ApplyCharacterStyle(characters, start, end);
      return;
    }
    case kDOC_NODE_TYPE_DOCUMENT:
    case kDOC_NODE_TYPE_DIV:
      // The root is styled as a whole whatever the range is, and nothing happens when it is of the
      // other type.
      if (fRoot->GetType() == type) ApplyProps(style, *fRoot, kAllSides);
      return;
    case kDOC_NODE_TYPE_IMAGE:
      for (VDocParagraph* paragraph : GetParagraphs(start, end)) {
        const sLONG paragraphStart = paragraph->GetTextStart();
        // A caret is widened by one character, so that it reaches the picture right after it, as
        // CollectPictureSamples does when reading.
        ApplyToPictures(style, *paragraph, start - paragraphStart, std::max(end, start + 1) - paragraphStart);
      }
      return;
    default:
      break;
  }
  std::vector<VDocNode*> nodes = GetNodes(type, start, end);
  // The sides are worked out for all nodes together, before any is changed, since they depend on a
  // node's place in the block.
  std::vector<SideMask> sides = BorderSides(nodes, style.GetOptions());
  for (size_t i = 0; i < nodes.size(); ++i) ApplyProps(style, *nodes[i], sides[i]);
}

void VDocEditor::ApplyClass(const VString& name, eDocNodeType type, sLONG start, sLONG end) {
  ClampRange(start, end);
  // One reserved name means "no class": it removes the class or style sheet instead of setting
  // one.
  const bool clear = name == VString(kClearClassName);
  if (type == kDOC_NODE_TYPE_CLASS_STYLE) {
    if (!clear) {
      VTextStyle sheet;
      // Only the style sheet name is set in this style, and it takes the same way as other
      // character formatting.
      sheet.GetStylesExtAndCreate()->SetStyleSheet(name);
      ApplyCharacterStyle(sheet, start, end);
      return;
    }
    for (VDocParagraph* paragraph : GetParagraphs(start, end)) {
      const sLONG paragraphStart = paragraph->GetTextStart();
      // The end is not limited to the text: ClearStyleSheet cuts it to each run and takes an end
      // at or past the text's length as covering all of it.
      ClearStyleSheet(*paragraph, std::max<sLONG>(start - paragraphStart, 0), end - paragraphStart);
    }
    return;
  }
  std::vector<VDocNode*> nodes = GetNodes(type, start, end);
  // The root is added by itself when it has the type asked for, so a class can be set on the
  // document whatever the range.
  if (fRoot->GetType() == type) nodes.push_back(fRoot.Get());
  for (VDocNode* node : nodes) node->SetClass(clear ? VString() : name);
}

VRefPtr<VDocClassStyle> VDocEditor::GetRangeStyle(eDocNodeType type, sLONG start, sLONG end, uLONG options) const {
  return GetRangesStyle(type, {{start, end}}, options);
}

// Collects samples in one of three ways, by pictures, nodes or character runs, and lets
// CombineSamples reduce them to one style with mixed markers where they differ.
VRefPtr<VDocClassStyle> VDocEditor::GetRangesStyle(eDocNodeType type,
                                                   const std::vector<std::pair<sLONG, sLONG>>& ranges,
                                                   uLONG options) const {
  std::vector<StyleSample> samples;
  if (type == kDOC_NODE_TYPE_IMAGE) {
    // Pictures in the text are no nodes of the tree: their references over the range stand for them.
    for (auto [start, end] : ranges) {
      // start and end are copies of the pair, so clamping them leaves the caller's ranges alone.
      ClampRange(start, end);
      for (const VDocParagraph* paragraph : GetParagraphs(start, end))
        CollectPictureSamples(*paragraph, start, end, samples);
      for (VDocNode* node : GetNodes(type, start, end)) samples.push_back({node, nullptr});
    }
    return CombineSamples(type, samples, false);
  }
  if (type != kDOC_NODE_TYPE_CLASS_STYLE) {
    std::vector<VDocNode*> nodes;
    for (auto [start, end] : ranges) {
      ClampRange(start, end);
      // Two ranges can touch the same node. It is taken once, as a repeated node would count as
      // its own neighbour in BorderSides.
      for (VDocNode* node : GetNodes(type, start, end))
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
    }
    // The sides are found over the nodes of all ranges together, so the ranges are read as one
    // block, in the order given.
    const std::vector<SideMask> sides = BorderSides(nodes, options);
    for (size_t i = 0; i < nodes.size(); ++i) samples.push_back({nodes[i], nullptr, sides[i]});
    // The root comes after the sides are set and reads all of its borders; within the list it
    // would pass for the block's last node.
    if (fRoot->GetType() == type) samples.push_back({fRoot.Get(), nullptr});
    return CombineSamples(type, samples, false);
  }
  for (auto [start, end] : ranges) {
    ClampRange(start, end);
    // Ranges that overlap may add the same run twice, which changes nothing, as equal values
    // combine to themselves.
    for (const VDocParagraph* paragraph : GetParagraphs(start, end)) CollectRunSamples(*paragraph, start, end, samples);
  }
  return CombineSamples(kDOC_NODE_TYPE_CLASS_STYLE, samples, true);
}

}  // namespace nubo
