/*
 * Stores, merges and compares the formatting of text runs, where each field may be unset.
 * VTextStyle holds the common fields and points to a VTextStyleExt for the rarer ones; copies
 * share that extension and the font name, while each copy clones its span reference. Writers must
 * get the extension from GetStylesExtAndCreate, which separates it from other holders first.
 * AppendStyle merges field by field, and IsUndefined and IsSameFormat treat an extension with
 * nothing set like a missing one.
 */
#include "toolbox/document/VTextStyle.h"

#include "toolbox/document/VSpanTextRef.h"

namespace nubo {

namespace {

// Link look when the run leaves it open: blue and underlined.
constexpr uLONG kURLLinkColor = 0xFF0000EE;

// An explicit "off" is a value, not a gap: with mine 0 and theirs 1, onlyIfUnset keeps 0, and
// without it the result is 1. An unset value in theirs never erases mine.
template <class T>
void TakeIfSet(T& mine, const T& theirs, const T& unset, bool onlyIfUnset) {
  if (theirs != unset && (!onlyIfUnset || mine == unset)) mine = theirs;
}

// Two absent references match, an absent one never matches a present one, and two present ones are
// compared by content, because each style owns its own clone.
bool SameSpanRef(const VSpanTextRef* a, const VSpanTextRef* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

}  // namespace

// ---- VTextStyleExt ----

void VTextStyleExt::SetURLLink(const VString& url, bool keepEmpty) {
  // With keepEmpty the empty URL is stored with the flag on, so Append can carry "no link" over an
  // existing link.
  if (url.IsEmpty() && !keepEmpty) {
    RemoveURLLink();
    return;
  }
  fURLLink = url;
  fHasURLLink = true;
}

void VTextStyleExt::RemoveURLLink() {
  fURLLink.Clear();
  fHasURLLink = false;
}

const VTextStyle& VTextStyleExt::GetURLLinkStyle() {
  static const VTextStyle style = [] {
    VTextStyle link;
    // The colour takes effect only with this flag; without it, AppendStyle would pass over the
    // colour.
    link.SetHasForeColor(true);
    link.SetColor(kURLLinkColor);
    link.SetUnderline(1);
    return link;
  }();
  return style;
}

void VTextStyleExt::SetShadow(uLONG color, double horizontal, double vertical) {
  fShadowColor = color;
  fShadowH = horizontal;
  fShadowV = vertical;
}

bool VTextStyleExt::IsUndefined(bool ignoreStyleSheet) const {
  // Comparing a copy with a default extension leaves the real one untouched when the style sheet
  // has to be ignored.
  VTextStyleExt probe = *this;
  if (ignoreStyleSheet) probe.fStyleSheet.Clear();
  return probe == VTextStyleExt();
}

// IsUndefined relies on this comparison too, so a field left out here would also go unnoticed
// there, and an extension that sets only that field would pass for empty.
bool VTextStyleExt::operator==(const VTextStyleExt& other) const {
  return fStyleSheet == other.fStyleSheet && fHasURLLink == other.fHasURLLink && fURLLink == other.fURLLink &&
         fUnderlineStyle == other.fUnderlineStyle && fLineThroughStyle == other.fLineThroughStyle &&
         fUnderlineColor == other.fUnderlineColor && fLineThroughColor == other.fLineThroughColor &&
         fShadowColor == other.fShadowColor && fShadowH == other.fShadowH && fShadowV == other.fShadowV &&
         fTextTransform == other.fTextTransform && fVerticalAlign == other.fVerticalAlign;
}

void VTextStyleExt::Append(const VTextStyleExt& other, bool onlyIfUnset) {
  if (other.HasStyleSheet() && (!onlyIfUnset || !HasStyleSheet())) fStyleSheet = other.fStyleSheet;
  // The flag decides, not the text, so an explicit empty link is taken over as well.
  if (other.fHasURLLink && (!onlyIfUnset || !fHasURLLink)) {
    fURLLink = other.fURLLink;
    fHasURLLink = true;
  }
  TakeIfSet(fUnderlineStyle, other.fUnderlineStyle, kStyleUnset, onlyIfUnset);
  TakeIfSet(fLineThroughStyle, other.fLineThroughStyle, kStyleUnset, onlyIfUnset);
  TakeIfSet(fUnderlineColor, other.fUnderlineColor, kUnsetColor, onlyIfUnset);
  TakeIfSet(fLineThroughColor, other.fLineThroughColor, kUnsetColor, onlyIfUnset);
  // Colour and offsets are merged separately: with onlyIfUnset, a shadow that sets only its colour
  // keeps it and takes the offsets from the other side.
  TakeIfSet(fShadowColor, other.fShadowColor, kUnsetColor, onlyIfUnset);
  TakeIfSet(fShadowH, other.fShadowH, kShadowOffsetUnset, onlyIfUnset);
  TakeIfSet(fShadowV, other.fShadowV, kShadowOffsetUnset, onlyIfUnset);
  TakeIfSet(fTextTransform, other.fTextTransform, kStyleUnset, onlyIfUnset);
  TakeIfSet(fVerticalAlign, other.fVerticalAlign, kStyleUnset, onlyIfUnset);
}

// ---- VTextStyle ----

VTextStyle::VTextStyle(const VTextStyle& other)
    : fFontName(other.fFontName),
      fExt(other.fExt),
      fSpanRef(other.fSpanRef ? other.fSpanRef->Clone() : nullptr),
      fFontSize(other.fFontSize),
      fStart(other.fStart),
      fEnd(other.fEnd),
      fColor(other.fColor),
      fBackColor(other.fBackColor),
      fJustification(other.fJustification),
      fBold(other.fBold),
      fItalic(other.fItalic),
      fUnderline(other.fUnderline),
      fStrikeout(other.fStrikeout),
      fHasForeColor(other.fHasForeColor),
      fHasBackColor(other.fHasBackColor) {}

// The source loses its font name, extension and span reference but keeps its plain fields, such as
// size, flags and range.
VTextStyle::VTextStyle(VTextStyle&& other) noexcept = default;
VTextStyle& VTextStyle::operator=(VTextStyle&& other) noexcept = default;
VTextStyle::~VTextStyle() = default;

VTextStyle& VTextStyle::operator=(const VTextStyle& other) {
  if (this != &other) {
    // The copy is complete before this style changes, so an exception while cloning leaves it as
    // it was.
    VTextStyle copy(other);
    *this = std::move(copy);
  }
  return *this;
}

const VString& VTextStyle::GetFontName() const {
  static const VString empty;
  return fFontName ? *fFontName : empty;
}

// Setting an equal name keeps the current pointer, so the text stays shared with other runs and
// IsSameFormat can match it by pointer alone.
void VTextStyle::SetFontName(const VString& name) {
  if (name.IsEmpty())
    fFontName.reset();
  else if (!fFontName || *fFontName != name)
    fFontName = std::make_shared<const VString>(name);
}

void VTextStyle::SetFontStyleToNormal(bool normal) {
  if (!normal) return;
  // Zero is an explicit "off" that overrides what lies under the run; unset would let a bold style
  // sheet show through.
  fBold = 0;
  fItalic = 0;
  fUnderline = 0;
  fStrikeout = 0;
}

void VTextStyle::SetSpanRef(std::unique_ptr<VSpanTextRef> reference) { fSpanRef = std::move(reference); }

// Write through the returned pointer before copying this style again: a later copy shares the
// extension, and a write through the old pointer would then change both.
VTextStyleExt* VTextStyle::GetStylesExtAndCreate() {
  if (!fExt)
    fExt = std::make_shared<VTextStyleExt>();
  else if (fExt.use_count() > 1)
    fExt = std::make_shared<VTextStyleExt>(*fExt);
  // The extension was made here or copied for this style alone: writing it is safe.
  return const_cast<VTextStyleExt*>(fExt.get());
}

void VTextStyle::SetStylesExt(const VTextStyleExt* ext) {
  // The copy is made before the old extension is released, so passing this style's own extension
  // works.
  if (ext)
    fExt = std::make_shared<const VTextStyleExt>(*ext);
  else
    fExt.reset();
}

// An extension that exists but sets nothing does not count, which matters because
// GetStylesExtAndCreate makes one even if the caller then writes nothing.
bool VTextStyle::IsUndefined(bool ignoreSpanRef, bool ignoreStyleSheet) const {
  if (fSpanRef && !ignoreSpanRef) return false;
  if (fExt && !fExt->IsUndefined(ignoreStyleSheet)) return false;
  return !fFontName && fFontSize < 0 && fBold < 0 && fItalic < 0 && fUnderline < 0 && fStrikeout < 0 &&
         !fHasForeColor && !fHasBackColor && fJustification == kStyleUnset;
}

void VTextStyle::AppendStyle(const VTextStyle& style, bool onlyIfUnset, bool takeSpanRef) {
  if (&style == this) return;
  if (style.fFontName && (!onlyIfUnset || !fFontName)) fFontName = style.fFontName;
  if (style.fFontSize >= 0 && (!onlyIfUnset || fFontSize < 0)) fFontSize = style.fFontSize;
  TakeIfSet(fBold, style.fBold, kStyleFlagUnset, onlyIfUnset);
  TakeIfSet(fItalic, style.fItalic, kStyleFlagUnset, onlyIfUnset);
  TakeIfSet(fUnderline, style.fUnderline, kStyleFlagUnset, onlyIfUnset);
  TakeIfSet(fStrikeout, style.fStrikeout, kStyleFlagUnset, onlyIfUnset);
  TakeIfSet(fJustification, style.fJustification, kStyleUnset, onlyIfUnset);
  // The flag, not the colour, tells whether one is set, since 0 is also a possible colour; both
  // are therefore taken together.
  if (style.fHasForeColor && (!onlyIfUnset || !fHasForeColor)) {
    fHasForeColor = true;
    fColor = style.fColor;
  }
  if (style.fHasBackColor && (!onlyIfUnset || !fHasBackColor)) {
    fHasBackColor = true;
    fBackColor = style.fBackColor;
  }
  if (style.fExt) {
    // With no extension here there is nothing to merge, so sharing the other one gives the same
    // result in both modes. When both already point to the same one, there is nothing to take.
    if (!fExt)
      fExt = style.fExt;  // shared until one side writes
    else if (fExt != style.fExt)
      GetStylesExtAndCreate()->Append(*style.fExt, onlyIfUnset);
  }
  // The clone gives each style a reference of its own, so evaluating one does not change the value
  // held by the other.
  if (takeSpanRef && style.fSpanRef && (!onlyIfUnset || !fSpanRef)) fSpanRef = style.fSpanRef->Clone();
}

void VTextStyle::Reset() {
  // Assigning a default style also sets the range to 0, 0, so it is saved first and put back
  // afterwards.
  sLONG start = fStart, end = fEnd;
  *this = VTextStyle();
  SetRange(start, end);
}

bool VTextStyle::IsSameFormat(const VTextStyle& other) const {
  auto sameName = fFontName == other.fFontName || (fFontName && other.fFontName && *fFontName == *other.fFontName);
  // The order of these tests prevents a null access: two null pointers already match in the first
  // one, so when one side is null in the last two, the other is not. A style sheet counts as set
  // here.
  auto sameExt = fExt == other.fExt || (fExt && other.fExt && *fExt == *other.fExt) ||
                 (!fExt && other.fExt->IsUndefined(false)) || (!other.fExt && fExt->IsUndefined(false));
  // A colour is compared only while its flag is on: two styles without a text colour match even if
  // one still holds 0xFF0000EE and the other 0.
  return sameName && sameExt && fFontSize == other.fFontSize && fBold == other.fBold && fItalic == other.fItalic &&
         fUnderline == other.fUnderline && fStrikeout == other.fStrikeout && fHasForeColor == other.fHasForeColor &&
         (!fHasForeColor || fColor == other.fColor) && fHasBackColor == other.fHasBackColor &&
         (!fHasBackColor || fBackColor == other.fBackColor) && fJustification == other.fJustification &&
         SameSpanRef(fSpanRef.get(), other.fSpanRef.get());
}

}  // namespace nubo
