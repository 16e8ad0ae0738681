/*
 * Keeps the formatting of a text as one root style over its whole length plus a list of runs that
 * override it, sorted, without overlaps and with gaps where the root alone applies. Trees share a
 * run list until one of them writes: edits build a new list, pass it through Normalize and then
 * replace fRuns, while in-place changes go through WritableRuns first. Searches are binary and
 * depend on the order that Normalize keeps. Normalize clips to the length held by the root, so an
 * edit that changes the length has to set the root's range before calling it. Ranges are
 * half-open, and those given by callers are mostly clamped first, with a negative end meaning the
 * end of the text.
 */
#include "toolbox/document/VTreeTextStyle.h"

#include <algorithm>

#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo {

namespace {

// One empty list is shared by the trees that have no runs, so fRuns can be dereferenced without a
// null check.
const std::shared_ptr<const std::vector<VTextStyle>>& NoRuns() {
  static const auto none = std::make_shared<const std::vector<VTextStyle>>();
  return none;
}

// A copy of the formatting of `style` without its span reference, over [start, end).
VTextStyle FormatOnly(const VTextStyle& style, sLONG start, sLONG end) {
  VTextStyle copy;
  copy.AppendStyle(style, false, false);
  copy.SetRange(start, end);
  return copy;
}

// A copy of a run cut to [start, end).
VTextStyle Trimmed(const VTextStyle& run, sLONG start, sLONG end) {
  // The given range has to overlap the run, or the bounds would come out reversed. A run [2,9) cut
  // to [5,20) becomes [5,9).
  VTextStyle copy(run);
  copy.SetRange(std::max(start, run.GetStart()), std::min(end, run.GetEnd()));
  return copy;
}

// Drops an extension that no longer sets anything.
void DropEmptyExt(VTextStyle& style) {
  if (style.GetStylesExt() && style.GetStylesExt()->IsUndefined(false)) style.SetStylesExt(nullptr);
}

// A bound that falls between the halves of a surrogate pair of `text` moves before the pair.
sLONG SnapBound(const VString& text, sLONG bound) {
  // With a pair at 3 and 4, bound 4 becomes 3, while 3 and 5 stay. Two runs that meet at 4 both
  // move to 3, so they still meet. The bounds 0 and the text length are returned as they are,
  // which also keeps both index reads inside the text.
  if (bound > 0 && bound < text.GetLength() && IsHighSurrogate(text[bound - 1]) && IsLowSurrogate(text[bound]))
    return bound - 1;
  return bound;
}

}  // namespace

VTreeTextStyle::VTreeTextStyle(sLONG length) : fRuns(NoRuns()) { fRoot.SetRange(0, std::max<sLONG>(length, 0)); }

VTreeTextStyle::VTreeTextStyle(const VTextStyle& root) : fRoot(root), fRuns(NoRuns()) {
  // The start of the given style is dropped: a root begins at 0, and a negative end gives an empty
  // text.
  fRoot.SetRange(0, std::max<sLONG>(root.GetEnd(), 0));
  fRoot.SetSpanRef(nullptr);  // a reference belongs to one character, never to a whole text
}

VTreeTextStyle::VTreeTextStyle(const VTreeTextStyle& other, bool deep)
    : IRefCountable(other), fRoot(other.fRoot), fRuns(other.fRuns), fClassStyleManager(other.fClassStyleManager) {
  // A deep copy gets its own run list at once; otherwise both trees share it until one of them
  // writes.
  if (deep) WritableRuns();
}

// The IRefCountable base is left out, because the references held to this object do not change
// when its content does.
VTreeTextStyle& VTreeTextStyle::operator=(const VTreeTextStyle& other) {
  if (this == &other) return *this;
  fRoot = other.fRoot;
  fRuns = other.fRuns;
  fClassStyleManager = other.fClassStyleManager;
  return *this;
}

VTreeTextStyle::~VTreeTextStyle() = default;

VTreeTextStyle::Runs& VTreeTextStyle::WritableRuns() {
  // Copying here keeps a change from showing up in other trees that hold the same list. fRuns may
  // point to a new list afterwards, so take iterators and run pointers after this call, not
  // before.
  if (fRuns.use_count() > 1 || fRuns == NoRuns()) fRuns = std::make_shared<Runs>(*fRuns);
  // Unshared above: this tree is the list's only owner.
  return const_cast<Runs&>(*fRuns);
}

// The end is settled first and the start is then clamped to the text, so a reversed range
// collapses at its start. With length 10, (-3,-1) becomes (0,10), (8,4) becomes (8,8) and (15,20)
// becomes (10,10).
void VTreeTextStyle::ClampRange(sLONG& start, sLONG& end) const {
  sLONG length = GetLength();
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, length);
  end = std::max(end, start);
}

VTreeTextStyle::Runs::const_iterator VTreeTextStyle::FirstRunEndingAfter(sLONG position) const {
  // Sorted runs without overlaps also have ascending ends, which is what the binary search needs.
  // With runs [0,4) and [6,9), position 3 finds the first, 4 finds the second and 9 finds none.
  return std::upper_bound(fRuns->begin(), fRuns->end(), position,
                          [](sLONG pos, const VTextStyle& run) { return pos < run.GetEnd(); });
}

const VTextStyle* VTreeTextStyle::FindRun(sLONG position) const {
  auto run = FirstRunEndingAfter(position);
  // The run found may begin later: with [0,4) and [6,9), position 4 lies in the gap and gives
  // null. The pointer refers into fRuns and must not outlive the current list.
  return run != fRuns->end() && run->GetStart() <= position ? &*run : nullptr;
}

// Restores the rules of the list: runs inside the text, no overlaps, none empty or without effect,
// one character per reference, equal neighbors merged. It does not sort, so the input must already
// be ordered by start. The input runs are moved from or altered on the way.
void VTreeTextStyle::Normalize(Runs& runs) const {
  const sLONG length = GetLength();
  Runs normalized;
  normalized.reserve(runs.size());
  for (VTextStyle& run : runs) {
    sLONG start = std::max<sLONG>(run.GetStart(), 0);
    sLONG end = std::min(run.GetEnd(), length);
    // Where two runs overlap, the earlier one wins: [0,5) followed by [3,8) gives [0,5) and [5,8).
    // A run wholly covered by its predecessor becomes empty and is skipped below.
    if (!normalized.empty()) start = std::max(start, normalized.back().GetEnd());
    if (start >= end) continue;
    run.SetRange(start, end);
    DropEmptyExt(run);
    // A run that sets nothing equals a gap, where the root applies.
    if (run.IsUndefined(false, false)) continue;
    // A reference is one character: the rest of a longer run is plain text of its formatting.
    if (run.GetSpanRef() && end - start > 1) {
      // Take the rest before the run is shortened and moved away. A reference over [4,9) becomes
      // [4,5) with the reference and [5,9) with the formatting alone.
      VTextStyle rest = FormatOnly(run, start + 1, end);
      run.SetRange(start, start + 1);
      normalized.push_back(std::move(run));
      if (!rest.IsUndefined(false, false)) normalized.push_back(std::move(rest));
      continue;
    }
    if (!normalized.empty()) {
      VTextStyle& last = normalized.back();
      // Runs with a reference stay apart even when their formatting matches, since each one stands
      // for its own character. Runs separated by a gap stay apart too.
      if (last.GetEnd() == start && !last.GetSpanRef() && !run.GetSpanRef() && last.IsSameFormat(run)) {
        last.SetRange(last.GetStart(), end);
        continue;
      }
    }
    normalized.push_back(std::move(run));
  }
  runs = std::move(normalized);
}

// Rebuilds the list in three parts: what lies before the range, the range itself and what lies
// after it. `change` is called for the pieces of runs in the range and also for the gaps between
// them, so the whole range is covered. With a run [2,6) and the range [4,10), it sees [4,6) and an
// empty style over [6,10), while [2,4) is kept. `change` must leave the piece's range alone, and
// callers pass start < end.
template <class Change>
void VTreeTextStyle::ChangeRange(sLONG start, sLONG end, Change change) {
  // Refers to the list that fRuns holds, so fRuns must stay put until the last line, and `change`
  // must not edit this tree.
  const Runs& old = *fRuns;
  Runs result;
  result.reserve(old.size() + 2);
  auto run = old.begin();
  for (; run != old.end() && run->GetStart() < start; ++run) {
    if (run->GetEnd() <= start)
      result.push_back(*run);
    else
      result.push_back(Trimmed(*run, run->GetStart(), start));
  }
  // Runs that straddle `start` were cut; walk the range from the first run ending after it.
  sLONG position = start;
  for (auto inside = FirstRunEndingAfter(start); inside != old.end() && inside->GetStart() < end; ++inside) {
    if (inside->GetStart() > position) {
      VTextStyle gap;
      gap.SetRange(position, inside->GetStart());
      change(gap);
      result.push_back(std::move(gap));
    }
    VTextStyle piece = Trimmed(*inside, start, end);
    change(piece);
    // Everything up to here is handled; the next gap, if there is one, begins at this position.
    position = piece.GetEnd();
    result.push_back(std::move(piece));
  }
  if (position < end) {
    VTextStyle gap;
    gap.SetRange(position, end);
    change(gap);
    result.push_back(std::move(gap));
  }
  // A run that spans the whole range is met by all three loops: [0,10) with the range [3,6) yields
  // [0,3), [3,6) and [6,10).
  for (auto after = FirstRunEndingAfter(end); after != old.end(); ++after) {
    result.push_back(after->GetStart() < end ? Trimmed(*after, end, after->GetEnd()) : *after);
  }
  // Pieces that the change made equal to their neighbors grow together again here, which keeps
  // repeated edits from splitting the list further and further.
  Normalize(result);
  fRuns = std::make_shared<const Runs>(std::move(result));
}

// ---- Cascading and sequential forms ----

void VTreeTextStyle::BuildCascadingStylesFromSequentialStyles(std::vector<VTextStyle>& runs, bool takeOver) {
  bool ordered = std::is_sorted(runs.begin(), runs.end(),
                                [](const VTextStyle& a, const VTextStyle& b) { return a.GetStart() < b.GetStart(); });
  // Sorted starts are not enough: runs that overlap also need the slower path, because Normalize
  // would let the earlier one win.
  for (size_t i = 1; ordered && i < runs.size(); ++i) ordered = runs[i - 1].GetEnd() <= runs[i].GetStart();
  // ChangeRange builds on the runs it finds, so the former ones have to go first.
  fRuns = NoRuns();
  if (ordered) {
    Runs list = takeOver ? std::move(runs) : runs;
    Normalize(list);
    fRuns = std::make_shared<const Runs>(std::move(list));
  } else {
    // Styles are laid down in list order and a later one replaces what it covers instead of
    // merging with it. Style A over [0,10) followed by B over [3,5) leaves A, B, A, and B's
    // stretch keeps nothing of A.
    for (const VTextStyle& given : runs) {
      sLONG start = given.GetStart(), end = given.GetEnd();
      ClampRange(start, end);
      if (start == end) continue;
      ChangeRange(start, end, [&given](VTextStyle& piece) {
        sLONG s = piece.GetStart(), e = piece.GetEnd();
        piece = given;
        piece.SetRange(s, e);
      });
    }
  }
  if (takeOver) runs.clear();
}

void VTreeTextStyle::BuildSequentialStylesFromCascadingStyles(std::vector<VTextStyle>& outRuns, const VTextStyle* base,
                                                              const SequentialStylesOptions& options) const {
  outRuns.clear();
  // Layers the formatting from weak to strong: base, root, run. Just the run passes on its
  // reference. With length 10, a run [3,5) and wholeText, the calls cover [0,3), [3,5) and [5,10).
  auto add = [&](const VTextStyle* run, sLONG start, sLONG end) {
    VTextStyle style;
    if (base) style.AppendStyle(*base, false, false);
    if (!options.withoutRoot) style.AppendStyle(fRoot, false, false);
    if (run) style.AppendStyle(*run, false, true);
    style.SetRange(start, end);
    if (options.skipUndefined && style.IsUndefined(false, false)) return;
    outRuns.push_back(std::move(style));
  };
  sLONG position = 0;
  for (const VTextStyle& run : *fRuns) {
    if (options.wholeText && run.GetStart() > position) add(nullptr, position, run.GetStart());
    add(&run, run.GetStart(), run.GetEnd());
    position = run.GetEnd();
  }
  if (options.wholeText && position < GetLength()) add(nullptr, position, GetLength());
}

// In a gap or outside the text no run is found, and the result is the root's formatting. The
// position is not clamped, so the returned range is [position, position + 1) as asked.
VTextStyle VTreeTextStyle::GetStyleAt(sLONG position) const {
  VTextStyle style = FormatOnly(fRoot, position, position + 1);
  if (const VTextStyle* run = FindRun(position)) style.AppendStyle(*run, false, true);
  return style;
}

// Compares the resulting formatting, not how it is stored: an attribute set on the root equals the
// same attribute set by a run over the whole text.
bool VTreeTextStyle::IsSameAs(const VTreeTextStyle& other) const {
  if (GetLength() != other.GetLength()) return false;
  std::vector<VTextStyle> mine, theirs;
  BuildSequentialStylesFromCascadingStyles(mine, nullptr);
  other.BuildSequentialStylesFromCascadingStyles(theirs, nullptr);
  // Both lists cover the whole text; compare wherever either one changes.
  size_t i = 0, j = 0;
  while (i < mine.size() && j < theirs.size()) {
    if (!mine[i].IsSameFormat(theirs[j])) return false;
    sLONG endMine = mine[i].GetEnd(), endTheirs = theirs[j].GetEnd();
    // The list whose piece ends first advances, and both do when the ends coincide. With [0,4),
    // [4,10) against [0,10), the single piece is compared with both of the others.
    if (endMine <= endTheirs) ++i;
    if (endTheirs <= endMine) ++j;
  }
  return true;
}

// ---- Style sheets ----

void VTreeTextStyle::ConvertCharacterStyleSheetsToPlainStyles(const ICharacterStyleSheets& sheets) {
  auto convert = [&sheets](VTextStyle& style) {
    if (!style.HasStyleSheet()) return;
    // Copied by value, because the next line clears the name inside the extension.
    VString name = style.GetStylesExt()->GetStyleSheet();
    style.GetStylesExtAndCreate()->SetStyleSheet(VString());
    VTextStyle sheet;
    if (sheets.GetCharacterStyleSheet(name, sheet)) {
      style.AppendStyle(sheet, true, false);
      // The sheet may itself carry a sheet name, which AppendStyle could have brought in; clear it
      // so that no name is left. A name the sheets don't know is dropped as well, with no
      // formatting in its place.
      if (style.GetStylesExt()) style.GetStylesExtAndCreate()->SetStyleSheet(VString());
    }
    DropEmptyExt(style);
  };
  convert(fRoot);
  // Leave before WritableRuns, which would copy a shared list for nothing.
  if (std::none_of(fRuns->begin(), fRuns->end(), [](const VTextStyle& run) { return run.HasStyleSheet(); })) return;
  Runs& runs = WritableRuns();
  for (VTextStyle& run : runs) convert(run);
  // A run that did nothing but name an unknown sheet is now without effect, and neighbors that
  // differed by sheet name may now match.
  Normalize(runs);
}

// ---- Range queries ----

bool VTreeTextStyle::GetFontName(sLONG start, sLONG end, VString& ioName, const FontNameResolver& resolver) const {
  bool uniform = Query(start, end, ioName, VString(kMixedText), [](const VTextStyle& s) -> std::optional<VString> {
    if (s.HasFontName()) return s.GetFontName();
    return std::nullopt;
  });
  // Resolve a uniform name only; otherwise the mixed marker would be looked up as if it were a
  // font.
  if (uniform && resolver) ioName = resolver(ioName);
  return uniform;
}

bool VTreeTextStyle::GetFontSize(sLONG start, sLONG end, double& ioSize) const {
  return Query(start, end, ioSize, kFontSizeMixed, [](const VTextStyle& s) -> std::optional<double> {
    // A negative size means that the style does not set one, so 0 counts as set.
    if (s.GetFontSize() >= 0) return s.GetFontSize();
    return std::nullopt;
  });
}

namespace {

// A face or decoration flag, from the style or, where it leaves it unset, from its font's name.
template <class Flag>
bool QueryFlag(const VTreeTextStyle& tree, sLONG start, sLONG end, sLONG& ioValue, Flag flag,
               const FontFaceResolver& resolver = {}) {
  return tree.QueryField(start, end, ioValue, kMixedInteger, [&](const VTextStyle& s) -> std::optional<sLONG> {
    sLONG value = flag(s);
    // Negative means unset. The font's name is consulted just for that case, so an explicit 0 on a
    // style wins over a font whose name implies the face. If the resolver fails, the value stays
    // negative and the style counts as unset.
    if (value < 0 && resolver && s.HasFontName()) {
      VTextStyle face;
      if (resolver(s.GetFontName(), face)) value = flag(face);
    }
    if (value >= 0) return value;
    return std::nullopt;
  });
}

}  // namespace

bool VTreeTextStyle::GetBold(sLONG start, sLONG end, sLONG& ioValue, const FontFaceResolver& resolver) const {
  return QueryFlag(
      *this, start, end, ioValue, [](const VTextStyle& s) { return sLONG{s.GetBold()}; }, resolver);
}

bool VTreeTextStyle::GetItalic(sLONG start, sLONG end, sLONG& ioValue, const FontFaceResolver& resolver) const {
  return QueryFlag(
      *this, start, end, ioValue, [](const VTextStyle& s) { return sLONG{s.GetItalic()}; }, resolver);
}

// No resolver is passed, so a font's name has no say in decorations.
bool VTreeTextStyle::GetUnderline(sLONG start, sLONG end, sLONG& ioValue) const {
  return QueryFlag(*this, start, end, ioValue, [](const VTextStyle& s) { return sLONG{s.GetUnderline()}; });
}

bool VTreeTextStyle::GetStrikeout(sLONG start, sLONG end, sLONG& ioValue) const {
  return QueryFlag(*this, start, end, ioValue, [](const VTextStyle& s) { return sLONG{s.GetStrikeout()}; });
}

bool VTreeTextStyle::GetJustification(sLONG start, sLONG end, sLONG& ioValue) const {
  return QueryFlag(*this, start, end, ioValue, [](const VTextStyle& s) { return s.GetJustification(); });
}

bool VTreeTextStyle::GetTextForeColor(sLONG start, sLONG end, uLONG& ioColor) const {
  return Query(start, end, ioColor, kMixedColor, [](const VTextStyle& s) -> std::optional<uLONG> {
    if (s.GetHasForeColor()) return s.GetColor();
    return std::nullopt;
  });
}

bool VTreeTextStyle::GetTextBackColor(sLONG start, sLONG end, uLONG& ioColor) const {
  return Query(start, end, ioColor, kMixedColor, [](const VTextStyle& s) -> std::optional<uLONG> {
    if (s.GetHasBackColor()) return s.GetBackGroundColor();
    return std::nullopt;
  });
}

// Finds the first link in the range and reports its full extent, which may reach beyond the range.
// On failure outURL is cleared but outStart and outEnd keep their old values.
bool VTreeTextStyle::GetURLLink(VString& outURL, sLONG start, sLONG end, bool wholeRange, sLONG* outStart,
                                sLONG* outEnd) const {
  outURL.Clear();
  ClampRange(start, end);
  auto linkOf = [](const VTextStyle& run) -> const VString* {
    const VTextStyleExt* ext = run.GetStylesExt();
    return ext && ext->HasURLLink() && !ext->HasURLLinkEmpty() ? &ext->GetURLLink() : nullptr;
  };
  // An empty range asks for the link at the character there.
  sLONG probeEnd = start == end ? std::min(end + 1, GetLength()) : end;
  auto found = fRuns->end();
  for (auto run = FirstRunEndingAfter(start); run != fRuns->end() && run->GetStart() < probeEnd; ++run) {
    if (linkOf(*run)) {
      found = run;
      break;
    }
  }
  const VString* rootLink = linkOf(fRoot);
  if (found == fRuns->end() && !rootLink) return false;
  sLONG linkStart = 0, linkEnd = GetLength();  // a link of the root covers the text
  if (found != fRuns->end()) {
    // The link's extent: the touching runs of the same link.
    const VString& link = *linkOf(*found);
    // One link may be split by differences in formatting: runs [2,6) and [6,9) with the same link
    // give [2,9) even if the query was [4,5). A gap or another link ends the walk.
    auto first = found, last = found;
    while (first != fRuns->begin() && std::prev(first)->GetEnd() == first->GetStart() && linkOf(*std::prev(first)) &&
           *linkOf(*std::prev(first)) == link)
      --first;
    while (std::next(last) != fRuns->end() && std::next(last)->GetStart() == last->GetEnd() &&
           linkOf(*std::next(last)) && *linkOf(*std::next(last)) == link)
      ++last;
    linkStart = first->GetStart();
    linkEnd = last->GetEnd();
  }
  // One of the two is there: without either the query answered above.
  const VString url =
      found != fRuns->end() ? *linkOf(*found) : *rootLink;  // NOLINT(clang-analyzer-core.NonNullParamChecker)
  // The link must cover the entire range asked for: a link over [2,9) fails for [1,5) and passes
  // for [3,5).
  if (wholeRange && (linkStart > start || linkEnd < end)) return false;
  outURL = url;
  if (outStart) *outStart = linkStart;
  if (outEnd) *outEnd = linkEnd;
  return true;
}

// ---- References ----

bool VTreeTextStyle::HasSpanRefs() const {
  return std::any_of(fRuns->begin(), fRuns->end(), [](const VTextStyle& run) { return run.GetSpanRef(); });
}

bool VTreeTextStyle::HasExpressions() const {
  return std::any_of(fRuns->begin(), fRuns->end(), [](const VTextStyle& run) {
    return run.GetSpanRef() && run.GetSpanRef()->GetType() == kSpanTextRefExpression;
  });
}

void VTreeTextStyle::ShowSpanRefs(uLONG mode) {
  // Returning early spares a shared list the copy that WritableRuns would make.
  if (!HasSpanRefs()) return;
  for (VTextStyle& run : WritableRuns())
    if (VSpanTextRef* reference = run.GetSpanRef()) reference->ShowRef(mode);
}

bool VTreeTextStyle::EvalExpressions(void* hostContext, sLONG start, sLONG end, VDocCacheOstrelExp* cache) {
  if (!hostContext || !HasExpressions()) return false;
  ClampRange(start, end);
  bool changed = false;
  for (VTextStyle& run : WritableRuns()) {
    if (run.GetEnd() <= start || run.GetStart() >= end) continue;
    // The |= evaluates each reference in the range; a short-circuiting || would stop evaluating
    // after the first change.
    if (VSpanTextRef* reference = run.GetSpanRef()) changed |= reference->EvalExpression(hostContext, cache);
  }
  return changed;
}

bool VTreeTextStyle::UpdateSpanRefs(VString& ioText, VTreeTextStyle& ioStyles, sLONG start, sLONG end, sLONG* outFirst,
                                    sLONG* outEnd, VString* outShown, void* hostContext) {
  ioStyles.ClampRange(start, end);
  // The text may be shorter than the styles say, and the loop below indexes ioText by run
  // position.
  end = std::min(end, ioText.GetLength());
  start = std::min(start, end);
  ISpanTextRefDelegate* delegate = hostContext ? VSpanTextRef::GetDelegate() : nullptr;
  if (delegate && ioStyles.HasExpressions()) {
    for (VTextStyle& run : ioStyles.WritableRuns()) {
      VSpanTextRef* reference = run.GetSpanRef();
      if (!reference || reference->GetType() != kSpanTextRefExpression || run.GetEnd() <= start ||
          run.GetStart() >= end)
        continue;
      // A copy is normalized and stored as display source, so the expression returned by GetRef is
      // not rewritten here.
      VString source = reference->GetRef();
      delegate->NormalizeExpression(source, hostContext, true, false);
      reference->SetDisplaySource(source);
    }
  }
  sLONG first = -1, last = -1;
  if (outShown) outShown->Clear();
  sLONG copied = start;
  // Look up the run only now, since WritableRuns above may have replaced the list. A reference
  // covers one character, so its run cannot begin before `start`.
  for (auto run = ioStyles.FirstRunEndingAfter(start); run != ioStyles.fRuns->end() && run->GetStart() < end; ++run) {
    const VSpanTextRef* reference = run->GetSpanRef();
    if (!reference) continue;
    sLONG position = run->GetStart();
    UniChar standIn = reference->GetStandInChar();
    if (ioText[position] != standIn) {
      // One character replaces one character, so the run positions stay valid without an edit of
      // the styles.
      ioText.Replace(VString::FromUniChar(standIn), position, 1);
      if (first < 0) first = position;
      // The reported range reaches from the first to just past the last replacement, including
      // unchanged text between them.
      last = position + 1;
    }
    if (outShown) {
      outShown->AppendString(ioText.SubString(copied, position - copied));
      outShown->AppendString(reference->GetDisplayValue(false));
      copied = position + 1;
    }
  }
  if (outShown) outShown->AppendString(ioText.SubString(copied, end - copied));
  if (outFirst) *outFirst = first;
  if (outEnd) *outEnd = last;
  return first >= 0;
}

// ---- Editing ----

void VTreeTextStyle::ApplyStyle(const VTextStyle& style, const VString& text) {
  sLONG start = style.GetStart(), end = style.GetEnd();
  ClampRange(start, end);
  // Whole characters: a bound inside a pair takes in the whole pair.
  if (start > 0 && start < text.GetLength() && IsHighSurrogate(text[start - 1]) && IsLowSurrogate(text[start])) --start;
  // The check against GetLength() keeps the widened end inside the tree when `text` is longer than
  // the styles.
  if (end > 0 && end < text.GetLength() && end < GetLength() && IsHighSurrogate(text[end - 1]) &&
      IsLowSurrogate(text[end]))
    ++end;
  if (start >= end || style.IsUndefined(true, false)) return;
  ChangeRange(start, end, [&style](VTextStyle& piece) {
    piece.AppendStyle(style, false, false);
    // An explicit "no link" removes links rather than being kept.
    if (const VTextStyleExt* ext = piece.GetStylesExt(); ext && ext->HasURLLinkEmpty())
      piece.GetStylesExtAndCreate()->RemoveURLLink();
  });
}

// Turns "a\r\nb\nc" into "a\rb\rc" and notes position 2 as dropped. Without a line feed it returns
// false and leaves outText and the styles alone.
bool VTreeTextStyle::ConsolidateEndOfLines(const VString& text, VString& outText, VTreeTextStyle* ioStyles) {
  constexpr UniChar kLineFeed = u'\n';
  if (text.FindUniChar(kLineFeed) < 0) return false;
  // Built apart, so `text` and outText may be the same string.
  VString consolidated;
  std::vector<sLONG> dropped;  // positions in `text` of the line feeds that follow a CR
  const sLONG length = text.GetLength();
  for (sLONG i = 0; i < length; ++i) {
    const UniChar c = text[i];
    if (c != kLineFeed) {
      consolidated.AppendUniChar(c);
    } else if (i > 0 && text[i - 1] == kParagraphEnd) {
      dropped.push_back(i);
    } else {
      consolidated.AppendUniChar(kParagraphEnd);
    }
  }
  // From the end, so that each position still names its character.
  if (ioStyles)
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) ioStyles->Remove(*it, *it + 1);
  outText = std::move(consolidated);
  return true;
}

void VTreeTextStyle::Replace(sLONG start, sLONG end, const VString& inserted, const VTreeTextStyle* insertedStyles) {
  ClampRange(start, end);
  const sLONG added = inserted.GetLength();
  // Replacing [2,5) by one character gives -2, so a run at [7,9) moves to [5,7).
  const sLONG delta = added - (end - start);

  Runs insertedRuns;
  if (insertedStyles) {
    // Work on a copy, which shares the run list, so that shortening the root does not touch the
    // caller's tree.
    VTreeTextStyle source(*insertedStyles);
    source.fRoot.SetRange(0, std::min(source.GetLength(), added));
    source.BuildSequentialStylesFromCascadingStyles(insertedRuns, nullptr, {true, false, true});
    for (VTextStyle& run : insertedRuns) {
      // Runs past the inserted text collapse to nothing at its end and are dropped by Normalize.
      // Snapping comes before the offset because `inserted` is indexed from 0.
      run.SetRange(SnapBound(inserted, std::min(run.GetStart(), added)),
                   SnapBound(inserted, std::min(run.GetEnd(), added)));
      run.Offset(start);
    }
  } else if (added > 0) {
    // Typed text continues the character before it; at the start, the one after the edit.
    const VTextStyle* model = start > 0 ? FindRun(start - 1) : FindRun(end);
    // FormatOnly keeps the neighbor's reference from being repeated over the typed text. With no
    // run there, the new text has the root's formatting.
    if (model) insertedRuns.push_back(FormatOnly(*model, start, start + added));
  }

  const Runs& old = *fRuns;
  Runs result;
  result.reserve(old.size() + insertedRuns.size() + 1);
  for (auto run = old.begin(); run != old.end() && run->GetStart() < start; ++run)
    result.push_back(run->GetEnd() <= start ? *run : Trimmed(*run, run->GetStart(), start));
  for (VTextStyle& run : insertedRuns) result.push_back(std::move(run));
  for (auto run = FirstRunEndingAfter(end); run != old.end(); ++run) {
    // Trim first and move second: `end` is a position in the old text.
    VTextStyle moved = run->GetStart() < end ? Trimmed(*run, end, run->GetEnd()) : *run;
    moved.Offset(delta);
    result.push_back(std::move(moved));
  }
  // Must precede Normalize, which clips to the length. After inserting 3 characters into 10, a run
  // moved to [11,13) would otherwise be lost.
  fRoot.SetRange(0, GetLength() + delta);
  Normalize(result);
  fRuns = std::make_shared<const Runs>(std::move(result));
}

// Returns a tree of its own whose positions count from 0, with the same root formatting; this tree
// stays as it is. Extracting [4,9) turns a run [2,6) into [0,2).
VRefPtr<VTreeTextStyle> VTreeTextStyle::Extract(sLONG start, sLONG end) const {
  ClampRange(start, end);
  VTextStyle root(fRoot);
  root.SetRange(0, end - start);
  auto part = MakeRef<VTreeTextStyle>(root);
  part->fClassStyleManager = fClassStyleManager;
  Runs runs;
  for (auto run = FirstRunEndingAfter(start); run != fRuns->end() && run->GetStart() < end; ++run) {
    runs.push_back(Trimmed(*run, start, end));
    runs.back().Offset(-start);
  }
  part->Normalize(runs);
  part->fRuns = std::make_shared<const Runs>(std::move(runs));
  return part;
}

VRefPtr<VTreeTextStyle> VTreeTextStyle::Split(sLONG position) {
  // ClampRange turns the negative end into the length of the text.
  sLONG end = -1;
  ClampRange(position, end);
  // Extract before Replace, which removes the tail from this tree.
  VRefPtr<VTreeTextStyle> tail = Extract(position, end);
  Replace(position, end, VString(), nullptr);
  return tail;
}

// The runs of `following` move up by the old length, so appending them keeps the list sorted. They
// are collected before the root's range grows, and equal runs on both sides of the seam are merged
// by Normalize.
void VTreeTextStyle::Join(const VTreeTextStyle& following) {
  const sLONG offset = GetLength();
  Runs added;
  following.BuildSequentialStylesFromCascadingStyles(added, nullptr, {true, false, true});
  Runs runs = *fRuns;
  runs.reserve(runs.size() + added.size());
  for (VTextStyle& run : added) {
    run.Offset(offset);
    runs.push_back(std::move(run));
  }
  fRoot.SetRange(0, offset + following.GetLength());
  Normalize(runs);
  fRuns = std::make_shared<const Runs>(std::move(runs));
}

}  // namespace nubo
