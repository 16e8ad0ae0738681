// The registry of the export's styles: every paragraph, run and table cell written gets an
// automatic style holding what it sets over its class style, shared by the elements that set
// the same; and every distinct list level gets a numbering id.
#include <algorithm>

#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/layout/ListNumbering.h"

namespace nubo {

using namespace docx;

namespace {

// Numbering ids of the lists of the k-th user paragraph style start at (k + 1) * this.
constexpr sLONG kNumberingBlockSize = 65536;

// Gives the letters that MakeStyleID puts before its number. Each kind has its own counter, so the
// differing prefixes keep a paragraph style and a cell style with the same number from sharing an
// id.
const char* StyleIDPrefix(eDocNodeType kind) {
  switch (kind) {
    case kKindParagraph:
      return "p";
    case kKindCell:
      return "t";
    case kKindRun:
      return "r";
    default:
      return "any";
  }
}

// An empty class name and the default style's own name mean the same style, so callers test both
// through here before they look anything up.
bool IsDefaultParagraphStyleName(const VString& name) { return name.IsEmpty() || name == VString(kNormalStyleName); }

}  // namespace

// A property the node does not set itself never counts as different, and neither does one it sets
// to the very value the base already has. Repeating the base's margin on a paragraph therefore
// adds nothing to its automatic style.
bool docx::DiffersFromBase(const VDocNode& node, eDocProperty id, const VDocNode* base) {
  if (!node.IsOverriden(id)) return false;
  const VDocProperty& own = node.GetProperty(id);
  return base ? base->GetPropertyValue(id) != own : GetDefaultPropValue(id) != own;
}

// Must run before MakeStyleID hands out ids, because that method avoids only the names reserved
// here. GetClassStyleID and the numbering blocks of RegisterListLevel also read what is filled in
// here.
void stWriteDocx::ReserveDocumentStyleIDs() {
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  fReservedStyleIDs.insert(kNormalStyleName);
  // Paragraph styles keep their names as ids; a character style whose name is taken gets
  // another, so that every id of the package is unique.
  for (eDocNodeType kind : {kKindParagraph, kKindRun}) {
    const std::vector<VRefPtr<VDocClassStyle>> styles = manager->GetUserClassStyles(kind);
    for (size_t i = 0; i < styles.size(); ++i) {
      const VString& name = styles[i]->GetClass();
      if (name.IsEmpty() || (kind == kKindParagraph && IsDefaultParagraphStyleName(name))) continue;
      VString id = name;
      // With a paragraph style and a character style both called Quote, the paragraph style keeps
      // the name and the character style becomes Quote-2, or Quote-3 if Quote-2 is reserved too.
      for (sLONG n = 2; fReservedStyleIDs.count(id); ++n) id = name + VString("-") + VString::FromLong(n);
      fReservedStyleIDs.insert(id);
      fClassStyleIDs[{kind, name}] = id;
      // The position is the index in the manager's whole list, with skipped styles counted, and
      // the first of two equal names keeps its place.
      if (kind == kKindParagraph) fUserParagraphStylePositions.try_emplace(name, static_cast<sLONG>(i));
    }
  }
}

// An empty result means the class has no id in the export. Callers then leave out the reference,
// or the whole style.
VString stWriteDocx::GetClassStyleID(eDocNodeType kind, const VString& className) const {
  if (kind == kKindParagraph && IsDefaultParagraphStyleName(className)) return kNormalStyleName;
  auto found = fClassStyleIDs.find({kind, className});
  return found != fClassStyleIDs.end() ? found->second : VString();
}

// Numbers run separately for each kind from 1 and are written in hexadecimal. A number whose id is
// a reserved document style name is used up and passed over.
void stWriteDocx::MakeStyleID(eDocNodeType kind, VString& outStyleID) {
  sLONG& next = fNextStyleNumber.try_emplace(kind, 1).first->second;
  do {
    outStyleID = VString(StyleIDPrefix(kind)) + VString::FromHexLong(static_cast<uLONG8>(next++));
  } while (fReservedStyleIDs.count(outStyleID));
}

namespace {

// A fingerprint of a style's properties: equal styles give equal fingerprints.
size_t Fingerprint(const VDocNode& style) {
  // The hash depends on the order of the properties. Values that are not strings, integers or
  // dimensions contribute only their property id, so different styles may share a fingerprint, and
  // FindOrAddClassStyle still has to compare the properties in full.
  size_t hash = 0;
  auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
  for (const auto& [id, value] : style.GetProps()) {
    mix(id);
    if (value.IsString())
      mix(value.GetString().GetHashValue());
    else if (value.IsSLONG() || value.IsULONG())
      mix(static_cast<size_t>(value.GetSLONG()));
    else if (value.IsDimension())
      mix(static_cast<size_t>(value.GetDimension().GetNumberTWIPS()));
  }
  return hash;
}

}  // namespace

// Returns the id of an equal style if there is one, otherwise registers this one. The parent's
// name is part of the key because an id can have only one parent: the same properties over two
// class styles need two ids.
void stWriteDocx::FindOrAddClassStyle(eDocNodeType kind, VDocClassStyle* style, VString& outStyleID,
                                      const VString& basedOnName) {
  outStyleID.Clear();
  auto& bucket = fAutomaticStyleIndex[{kind, basedOnName, Fingerprint(*style)}];
  for (const VRefPtr<VDocClassStyle>& candidate : bucket) {
    if (candidate->GetProps() == style->GetProps()) {
      outStyleID = candidate->GetClass();
      return;
    }
  }
  MakeStyleID(kind, outStyleID);
  fExportStyles->AddOrReplaceClassStyle(kind, outStyleID, style, false);
  // The index holds the same object, so its properties must not change after this point, or its
  // fingerprint would no longer match its bucket.
  fAutomaticStyles[{kind, outStyleID}] = VRefPtr<VDocClassStyle>(style);
  bucket.push_back(VRefPtr<VDocClassStyle>(style));
}

// Cloning applies to paragraph styles only, and there is one shared copy per name: a change made
// to it reaches later callers but not the document's own style.
VRefPtr<VDocClassStyle> stWriteDocx::RetainClassStyle(eDocNodeType kind, const VString& className, bool clone) {
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  if (kind == kKindParagraph && clone) {
    const VString key = IsDefaultParagraphStyleName(className) ? VString(kNormalStyleName) : className;
    auto found = fClonedParagraphStyles.find(key);
    if (found != fClonedParagraphStyles.end()) return found->second;
    VRefPtr<VDocClassStyle> original = manager->RetainClassStyle(kind, key, false);
    VRefPtr<VDocClassStyle> copy = original ? original->CloneStyle() : nullptr;
    // The copy of the default style gets an empty class name, by which GetStyleIDForNode knows not
    // to record a parent for styles built on it.
    if (copy) copy->SetClass(IsDefaultParagraphStyleName(className) ? VString() : className);
    // A missing style is stored as null too, so it is looked up just once.
    fClonedParagraphStyles.emplace(key, copy);
    return copy;
  }
  if (kind == kKindParagraph && IsDefaultParagraphStyleName(className))
    return manager->RetainClassStyle(kind, kNormalStyleName, false);
  if (className.IsEmpty()) return nullptr;
  return manager->RetainClassStyle(kind, className, false);
}

// Returns false and leaves outStyleID untouched when the node sets nothing over its base, so the
// caller needs no automatic style.
bool stWriteDocx::GetStyleIDForNode(VDocNode* node, VString* outStyleID, const StyleRequest& request) {
  const bool isClassStyle = node->GetType() == kDOC_NODE_TYPE_CLASS_STYLE;
  const eDocNodeType kind = isClassStyle ? request.classStyleKind : node->GetType();
  VRefPtr<VDocClassStyle> base;
  if (request.useClassStyle) {
    if (request.baseStyle) {
      base = VRefPtr<VDocClassStyle>(request.baseStyle);
    } else if (!isClassStyle && (kind == kKindParagraph || !node->GetClass().IsEmpty())) {
      // A paragraph without a class still gets the default style as its base, while a cell without
      // one has no base at all.
      base = RetainClassStyle(kind, node->GetClass(), kind == kKindParagraph);
    }
  }
  VRefPtr<VDocClassStyle> style =
      CreateNodeClassStyle(*node, base.Get(), request.directFormatting, request.numberingID, request.listSwitchedOff,
                           request.classStyleKind, !request.basedOnName.IsEmpty());
  if (!style || !style->HasProps()) return false;
  // Cell styles stand alone: the document's cell styles are not written.
  VString basedOn;
  if (kind != kKindCell) {
    if (!request.basedOnName.IsEmpty())
      basedOn = request.basedOnName;
    else if (!fWritingRunStyle && base && !base->GetClass().IsEmpty())
      basedOn = base->GetClass();
  }
  VString id;
  FindOrAddClassStyle(kind, style.Get(), id, basedOn);
  // Stores the parent's class name, not its id; WriteClassStyle translates it. An id found again
  // has the same parent, since the parent is part of the lookup key.
  if (!basedOn.IsEmpty()) fStyleBasedOn[id] = basedOn;
  if (outStyleID) *outStyleID = id;
  return true;
}

bool stWriteDocx::IsNumberedListOfClass(const VDocNode& node, const VString& className) {
  // A list with an image is treated as bulleted even when its type is a numbered one.
  return node.GetListStyleType() > kListStyleCustom && node.GetListStyleImage().IsEmpty() &&
         node.GetClass() == className;
}

sLONG stWriteDocx::GetNextNumberingID(sLONG after) {
  // Ids of a block are taken in turn: the search starts after the last one given.
  sLONG& next = fNextNumberingIDs.try_emplace(after, after + 1).first->second;
  sLONG id = std::max(next, after + 1);
  // Steps over ids already registered, relying on the map being in ascending order. With after at
  // 0 the first id tried is 1.
  for (auto found = fNumberingStyles.find(id); found != fNumberingStyles.end() && found->first == id; ++found) ++id;
  next = id + 1;
  return id;
}

sLONG stWriteDocx::GetListNumber(const VDocNode& paragraph) {
  auto found = fListNumbers.find(&paragraph);
  if (found != fListNumbers.end()) return found->second;
  // The numbers of every item of the container, counted once.
  const VDocNode* parent = paragraph.GetParent();
  if (!parent) return 1;
  // The counter sees all children in document order, and the results are kept by node address.
  // Later items of the same container then need no second pass.
  VListCounter counter;
  for (sLONG i = 0; i < parent->GetChildCount(); ++i) {
    const VDocNode* child = parent->GetChild(i);
    fListNumbers[child] = counter.Next(*child);
  }
  return fListNumbers[&paragraph];
}

// Finds the item that opens the list this paragraph belongs to and returns that item's number, not
// the paragraph's own. If the list opens at 4, its second and third items also get 4, so
// RegisterListLevel can put them in one numbering.
sLONG stWriteDocx::ComputeContinuedListStart(const VDocNode& paragraph, const VDocNode** outFirstItem) {
  *outFirstItem = &paragraph;
  const VDocNode* earliest = &paragraph;
  const VString& className = paragraph.GetClass();
  const sLONG type = paragraph.GetListStyleType();
  for (const VDocNode* previous = paragraph.GetPrevSibling(); previous; previous = previous->GetPrevSibling()) {
    if (previous->GetType() != kDOC_NODE_TYPE_PARAGRAPH || previous->GetListStyleType() != type ||
        !IsNumberedListOfClass(*previous, className))
      break;
    // An earlier sibling already resolved ends the walk, which keeps long lists from being walked
    // back in full for each item.
    auto known = fListFirstItems.find(previous);
    earliest = known != fListFirstItems.end() ? known->second : previous;
    if (known != fListFirstItems.end()) break;
  }
  *outFirstItem = earliest;
  fListFirstItems[&paragraph] = earliest;
  if (earliest->GetChildIndex() == 0) return 1;
  const sLONG number = GetListNumber(*earliest);
  return number == kListStartContinue ? 1 : number;
}

sLONG stWriteDocx::RegisterListLevel(const VDocNode& source, bool fromClassStyle) {
  const sLONG type = source.GetListStyleType();
  const bool numbered = type > kListStyleCustom && source.GetListStyleImage().IsEmpty();
  auto level = MakeRef<VDocClassStyle>(kKindParagraph);
  level->SetListStyleType(type);
  // Empty formats and a default image height are left unset, so that levels that look alike also
  // compare equal below.
  if (!source.GetListStringFormatLTR().IsEmpty()) level->SetListStringFormatLTR(source.GetListStringFormatLTR());
  if (!source.GetListStringFormatRTL().IsEmpty()) level->SetListStringFormatRTL(source.GetListStringFormatRTL());
  if (!source.GetListFontName().IsEmpty()) level->SetListFontName(source.GetListFontName());
  if (!source.GetListStyleImage().IsEmpty()) level->SetListStyleImage(source.GetListStyleImage());
  if (!(source.GetListStyleImageHeight() == GetDefaultPropValue(kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT).GetDimension()))
    level->SetListStyleImageHeight(source.GetListStyleImageHeight());
  // Lists that start again each get a numbering of their own, or Word would count on.
  const VDocNode* firstItem = nullptr;
  if (numbered) {
    sLONG start = source.GetListStart();
    // A class style has no siblings to continue from: it keeps its start as set, and its first
    // item stays null.
    if (!fromClassStyle) {
      const VDocNode* continuedFrom = nullptr;
      const sLONG continued = ComputeContinuedListStart(source, &continuedFrom);
      firstItem = continuedFrom;
      if (start == kListStartContinue) start = continued;
    }
    level->SetListStart(start);
  }
  // With direction 1 the level's left-to-right slot takes the right-to-left format, or the type's
  // default format if the source sets none.
  if (source.GetDirection() == 1) {
    const VString rtl =
        source.IsOverriden(kDOC_PROP_LIST_STRING_FORMAT_RTL) && !source.GetListStringFormatRTL().IsEmpty()
            ? source.GetListStringFormatRTL()
            : GetDefaultListFormat(type);
    level->SetListStringFormatLTR(rtl);
  }
  // The mark takes part in the comparison below, so bordered and borderless items get separate
  // levels.
  if (HasVisibleBorder(source)) level->SetProperty(kDOC_PROP_LIST_MARKER_LEFT, sLONG(1));
  // Bulleted levels drop the class name, so equal bullets of different classes share one id.
  const VString className = numbered ? source.GetClass() : VString();
  sLONG blockStart = 0;
  if (numbered) {
    auto found = fUserParagraphStylePositions.find(className);
    // The style at position 0 has its block start at 65536 and gets 65537 as its first id;
    // position 1 starts at 131072. Classes without a position, the default style among them, use
    // the block at 0.
    if (found != fUserParagraphStylePositions.end()) blockStart = (found->second + 1) * kNumberingBlockSize;
  }
  level->SetClass(className);
  // The first item is part of the key, so two lists that look the same but open at different
  // paragraphs are numbered apart.
  auto& bucket = fNumberingIndex[{className, firstItem}];
  for (sLONG id : bucket)
    if (fNumberingStyles[id].style->GetProps() == level->GetProps()) return id;
  const sLONG id = GetNextNumberingID(blockStart);
  fNumberingStyles[id] = NumberingEntry{level, firstItem};
  bucket.push_back(id);
  return id;
}

}  // namespace nubo
