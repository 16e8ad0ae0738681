// The character runs of a text (a paragraph's).
//
// A root style covers the whole text, [0, length); runs refine it over parts of the text: a
// field a run leaves unset is the root's. This is the cascading view: the root with its runs
// as children. Inside, the runs are one flat list, sorted and normalized:
//   - runs do not overlap, are not empty and lie inside [0, length);
//   - a run sets something (runs that set nothing are the root's text and are dropped);
//   - touching runs of the same formatting are one run;
//   - a run with a span reference covers exactly its one character.
// Copies share the list until one side writes. Positions count UTF-16 units; the operations
// that take the text never leave a run bound between the two halves of a surrogate pair.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/document/VTextStyle.h"

namespace nubo {

class VDocClassStyleManager;
class VDocCacheOstrelExp;

// The character style sheets of a document, by name: what a run's style sheet sets.
class ICharacterStyleSheets {
 public:
  virtual ~ICharacterStyleSheets() = default;
  // False when there is no character style sheet of that name.
  virtual bool GetCharacterStyleSheet(const VString& name, VTextStyle& outStyle) const = 0;
};

// Range queries may resolve what a run leaves to its font: a full name gives its family, or
// its face (bold and italic set in the style given).
using FontNameResolver = std::function<VString(const VString& fullName)>;
using FontFaceResolver = std::function<bool(const VString& fullName, VTextStyle& outFace)>;

// How the sequential form is made from the cascading one.
struct SequentialStylesOptions {
  bool skipUndefined = false;  // leave out runs that then set nothing
  bool withoutRoot = false;    // runs as they are, without the root's fields merged in
  bool wholeText = true;       // fill the gaps between runs with runs of the root's formatting
};

class VTreeTextStyle : public IRefCountable {
 public:
  // Runs of a text of `length` characters; the root sets nothing.
  explicit VTreeTextStyle(sLONG length = 0);
  // The root is `root` (without a span reference), over [0, its end).
  explicit VTreeTextStyle(const VTextStyle& root);
  // A copy. It shares the runs until one side writes; `deep` unshares them at once.
  VTreeTextStyle(const VTreeTextStyle& other, bool deep = false);
  VTreeTextStyle& operator=(const VTreeTextStyle& other);
  ~VTreeTextStyle() override;

  // ---- Cascading view ----
  VTextStyle* GetData() { return &fRoot; }
  const VTextStyle* GetData() const { return &fRoot; }
  sLONG GetLength() const { return fRoot.GetEnd(); }
  sLONG GetChildCount() const { return static_cast<sLONG>(fRuns->size()); }
  const VTextStyle& GetNthChild(sLONG index) const { return (*fRuns)[static_cast<size_t>(index)]; }

  // Replaces the runs by `runs`, taken in order: where runs overlap the later one wins. With
  // `takeOver` the list is emptied. Runs are clamped to the root's range.
  void BuildCascadingStylesFromSequentialStyles(std::vector<VTextStyle>& runs, bool takeOver);
  // The runs in text order, each carrying its full formatting: `base`, then the root, then
  // the run (the later wins).
  void BuildSequentialStylesFromCascadingStyles(std::vector<VTextStyle>& outRuns, const VTextStyle* base,
                                                const SequentialStylesOptions& options = {}) const;
  void BuildSequentialStylesFromCascadingStyles(std::vector<VTextStyle>& outRuns, const VTextStyle* base,
                                                bool skipUndefined, bool withoutRoot, bool wholeText) const {
    BuildSequentialStylesFromCascadingStyles(outRuns, base, {skipUndefined, withoutRoot, wholeText});
  }

  // The formatting of the character at a position: the root with the run over it.
  VTextStyle GetStyleAt(sLONG position) const;

  // ---- Style sheets ----
  // The manager the character style sheets belong to; not owned.
  void SetClassStyleManager(VDocClassStyleManager* manager) { fClassStyleManager = manager; }
  VDocClassStyleManager* GetClassStyleManager() const { return fClassStyleManager; }
  // Every run and the root take the fields of their character style sheet where they set
  // none, and no longer name it. A name the sheets do not know is dropped.
  void ConvertCharacterStyleSheetsToPlainStyles(const ICharacterStyleSheets& sheets);

  // ---- Range queries ----
  // Each starts from the value passed in, which stands for characters where neither a run
  // nor the root sets the field. When the characters of [start, end) agree the value is
  // theirs and the answer true; otherwise the value is the mixed marker and the answer false.
  // An end below 0 is the end of the text; an empty range reads the formatting text typed
  // there would take (the character before, or the first one at 0).
  bool GetFontName(sLONG start, sLONG end, VString& ioName, const FontNameResolver& resolver = {}) const;
  bool GetFontSize(sLONG start, sLONG end, double& ioSize) const;  // mixed: kFontSizeMixed
  bool GetBold(sLONG start, sLONG end, sLONG& ioValue, const FontFaceResolver& resolver = {}) const;
  bool GetItalic(sLONG start, sLONG end, sLONG& ioValue, const FontFaceResolver& resolver = {}) const;
  bool GetUnderline(sLONG start, sLONG end, sLONG& ioValue) const;
  bool GetStrikeout(sLONG start, sLONG end, sLONG& ioValue) const;
  bool GetTextForeColor(sLONG start, sLONG end, uLONG& ioColor) const;
  bool GetTextBackColor(sLONG start, sLONG end, uLONG& ioColor) const;
  bool GetJustification(sLONG start, sLONG end, sLONG& ioValue) const;
  // The first link that lies over [start, end) (an end below 0 is the end of the text). With
  // `wholeRange`, only a link that covers the whole range counts. The link's extent (touching
  // runs of the same link) goes to outStart and outEnd when given. False without a link; the
  // URL is then empty.
  bool GetURLLink(VString& outURL, sLONG start, sLONG end, bool wholeRange = false, sLONG* outStart = nullptr,
                  sLONG* outEnd = nullptr) const;

  // The same for any field: `getter` answers the value a style sets, or std::nullopt.
  template <class T, class Getter>
  bool QueryField(sLONG start, sLONG end, T& ioValue, const T& mixed, Getter getter) const;

  // ---- References ----
  bool HasSpanRefs() const;
  bool HasExpressions() const;
  // Sets the display mode of every reference.
  void ShowSpanRefs(uLONG mode);
  // Evaluates the host expressions over [start, end); true when a value changed.
  bool EvalExpressions(void* hostContext, sLONG start, sLONG end, VDocCacheOstrelExp* cache);
  // Makes each reference's character in [start, end) of `ioText` the one that stands for it
  // now; `ioText` is the text the runs belong to. The changed characters' extent goes to
  // outFirst and outEnd. With `outShown`, that text with every reference replaced by what it
  // shows (the text that leaves for other programs). With a host context, expressions in
  // source mode show the host's display form of their source. True when `ioText` changed.
  static bool UpdateSpanRefs(VString& ioText, VTreeTextStyle& ioStyles, sLONG start, sLONG end,
                             sLONG* outFirst = nullptr, sLONG* outEnd = nullptr, VString* outShown = nullptr,
                             void* hostContext = nullptr);

  // Ends every line of `text` as paragraphs end here: CR LF and a lone LF each become one CR
  // (kParagraphEnd), and `ioStyles` (runs of `text`, or null) lose the characters that go.
  // `outText` gets the result; false (and `outText` untouched) when there was nothing to do.
  static bool ConsolidateEndOfLines(const VString& text, VString& outText, VTreeTextStyle* ioStyles);

  // ---- Editing ----
  // Applies `style` over its own range: the fields it sets win, the others stay. Its span
  // reference is not applied (a reference comes with its character: see Replace). The range
  // widens to whole characters of `text`.
  void ApplyStyle(const VTextStyle& style, const VString& text);
  // The text [start, end) becomes `inserted`. With `insertedStyles` (runs of `inserted`,
  // whose own root's fields count as theirs) the new text takes those; without, it takes
  // the formatting of the character before it (of the one after it at 0), without a
  // span reference. Bounds are clamped.
  void Replace(sLONG start, sLONG end, const VString& inserted, const VTreeTextStyle* insertedStyles);
  void Remove(sLONG start, sLONG end) { Replace(start, end, VString(), nullptr); }
  // Cuts the runs at a position: this keeps [0, position), the answer holds the rest, from 0,
  // with a copy of the root.
  VRefPtr<VTreeTextStyle> Split(sLONG position);
  // Appends the runs of a text that follows this one. Its text keeps its formatting, its
  // root's fields included; what its root leaves unset comes from this root.
  void Join(const VTreeTextStyle& following);
  // A copy of the runs of [start, end), from 0, with a copy of the root.
  VRefPtr<VTreeTextStyle> Extract(sLONG start, sLONG end) const;

  // True when both give every character the same formatting.
  bool IsSameAs(const VTreeTextStyle& other) const;

 private:
  using Runs = std::vector<VTextStyle>;

  Runs& WritableRuns();
  // Restores the invariants of the list (see the top of this file).
  void Normalize(Runs& runs) const;
  // Overwrites [start, end) with runs derived by `change` from what lies there now.
  template <class Change>
  void ChangeRange(sLONG start, sLONG end, Change change);
  void ClampRange(sLONG& start, sLONG& end) const;
  // The run over a position, or null.
  const VTextStyle* FindRun(sLONG position) const;
  Runs::const_iterator FirstRunEndingAfter(sLONG position) const;
  template <class T, class Getter>
  bool Query(sLONG start, sLONG end, T& ioValue, const T& mixed, Getter getter) const;

  VTextStyle fRoot;
  std::shared_ptr<const Runs> fRuns;
  VDocClassStyleManager* fClassStyleManager = nullptr;
};

template <class T, class Getter>
bool VTreeTextStyle::QueryField(sLONG start, sLONG end, T& ioValue, const T& mixed, Getter getter) const {
  return Query(start, end, ioValue, mixed, getter);
}

// Getters answer the value a style sets, or nothing.
template <class T, class Getter>
bool VTreeTextStyle::Query(sLONG start, sLONG end, T& ioValue, const T& mixed, Getter getter) const {
  ClampRange(start, end);
  const std::optional<T> rootValue = getter(fRoot);
  const T fallback = rootValue ? *rootValue : ioValue;
  if (start == end) {
    // What text typed here would take.
    const VTextStyle* run = FindRun(start > 0 ? start - 1 : 0);
    const std::optional<T> value = run ? getter(*run) : std::nullopt;
    ioValue = value ? *value : fallback;
    return true;
  }
  std::optional<T> found;
  auto agrees = [&found](const T& value) {
    if (!found) found = value;
    return *found == value;
  };
  sLONG covered = start;
  for (auto run = FirstRunEndingAfter(start); run != fRuns->end() && run->GetStart() < end; ++run) {
    const std::optional<T> value = getter(*run);
    if ((run->GetStart() > covered && !agrees(fallback)) || !agrees(value ? *value : fallback)) {
      ioValue = mixed;
      return false;
    }
    covered = run->GetEnd();
  }
  if (covered < end && !agrees(fallback)) {
    ioValue = mixed;
    return false;
  }
  ioValue = *found;
  return true;
}

}  // namespace nubo
