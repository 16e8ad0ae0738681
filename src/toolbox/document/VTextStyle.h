// The character formatting of one run of text.
//
// Every field is tri-state: unset, or set to a value. An unset field takes its value from
// what lies under the run (its character style sheet, the paragraph, the defaults). A style is
// a value: copying it copies its extension and its span reference, so two copies never
// affect each other. The common fields live in VTextStyle itself; the rarer ones (style
// sheet, link, line styles, shadow, transform, vertical alignment) in a shared extension that
// is copied only when one side writes it.
#pragma once

#include <memory>

#include "toolbox/core/VString.h"
#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo {

class VTreeTextStyle;

// Read access to a run's extended formatting.
class ITextStyleExt {
 public:
  virtual ~ITextStyleExt() = default;

  virtual bool HasStyleSheet() const = 0;
  virtual const VString& GetStyleSheet() const = 0;
  // A link that is set; an empty one stands for "no link" and removes links where applied.
  virtual bool HasURLLink() const = 0;
  virtual bool HasURLLinkEmpty() const = 0;
  virtual const VString& GetURLLink() const = 0;
  virtual sLONG GetUnderlineStyle() const = 0;  // kStyleUnset when unset
  virtual uLONG GetUnderlineColor() const = 0;  // kUnsetColor when unset
  virtual sLONG GetLineThroughStyle() const = 0;
  virtual uLONG GetLineThroughColor() const = 0;
  virtual uLONG GetShadowColor() const = 0;    // kUnsetColor when unset
  virtual double GetShadowDecalH() const = 0;  // points; kShadowOffsetUnset when unset
  virtual double GetShadowDecalV() const = 0;
  virtual sLONG GetTextTransform() const = 0;  // kStyleUnset when unset
  virtual sLONG GetVerticalAlign() const = 0;  // kStyleUnset when unset
};

class VTextStyle;

class VTextStyleExt final : public ITextStyleExt {
 public:
  bool HasStyleSheet() const override { return !fStyleSheet.IsEmpty(); }
  const VString& GetStyleSheet() const override { return fStyleSheet; }
  void SetStyleSheet(const VString& name) { fStyleSheet = name; }

  bool HasURLLink() const override { return fHasURLLink; }
  bool HasURLLinkEmpty() const override { return fHasURLLink && fURLLink.IsEmpty(); }
  const VString& GetURLLink() const override { return fURLLink; }
  // Sets the link. An empty URL removes the link unless `keepEmpty`, which keeps it as an
  // explicit "no link".
  void SetURLLink(const VString& url, bool keepEmpty);
  void RemoveURLLink();
  // How links show when their run does not say otherwise: a colour and an underline.
  static const VTextStyle& GetURLLinkStyle();

  sLONG GetUnderlineStyle() const override { return fUnderlineStyle; }
  void SetUnderlineStyle(sLONG style) { fUnderlineStyle = style; }
  uLONG GetUnderlineColor() const override { return fUnderlineColor; }
  void SetUnderlineColor(uLONG color) { fUnderlineColor = color; }
  sLONG GetLineThroughStyle() const override { return fLineThroughStyle; }
  void SetLineThroughStyle(sLONG style) { fLineThroughStyle = style; }
  uLONG GetLineThroughColor() const override { return fLineThroughColor; }
  void SetLineThroughColor(uLONG color) { fLineThroughColor = color; }

  uLONG GetShadowColor() const override { return fShadowColor; }
  double GetShadowDecalH() const override { return fShadowH; }
  double GetShadowDecalV() const override { return fShadowV; }
  // Offsets in points; kShadowOffsetUnset leaves one unset.
  void SetShadow(uLONG color, double horizontal, double vertical);

  sLONG GetTextTransform() const override { return fTextTransform; }
  void SetTextTransform(sLONG transform) { fTextTransform = transform; }
  sLONG GetVerticalAlign() const override { return fVerticalAlign; }
  void SetVerticalAlign(sLONG align) { fVerticalAlign = align; }

  // True when nothing is set; the style sheet counts unless `ignoreStyleSheet`.
  bool IsUndefined(bool ignoreStyleSheet) const;
  // Takes the fields that `other` sets; with `onlyIfUnset`, only where this one sets none.
  void Append(const VTextStyleExt& other, bool onlyIfUnset);
  void Reset() { *this = VTextStyleExt(); }

  bool operator==(const VTextStyleExt& other) const;

  // Range queries over runs, as VTreeTextStyle's: the value passed in stands for characters
  // that leave the field unset; true when [start, end) agrees (an end below 0 is the end of
  // the text), else the value becomes the mixed marker (kMixedInteger, kMixedColor, "###",
  // or kShadowOffsetUnset for an offset). Without runs the value stays and the answer is true.
  static bool GetUnderlineStyle(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end);
  static bool GetLineThroughStyle(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end);
  static bool GetUnderlineColor(const VTreeTextStyle* runs, uLONG& ioColor, sLONG start, sLONG end);
  static bool GetLineThroughColor(const VTreeTextStyle* runs, uLONG& ioColor, sLONG start, sLONG end);
  static bool GetShadowColor(const VTreeTextStyle* runs, uLONG& ioColor, sLONG start, sLONG end);
  static bool GetShadowDecalH(const VTreeTextStyle* runs, double& ioOffset, sLONG start, sLONG end);
  static bool GetShadowDecalV(const VTreeTextStyle* runs, double& ioOffset, sLONG start, sLONG end);
  static bool GetTextTransform(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end);
  static bool GetVerticalAlign(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end);
  static bool GetStyleSheet(const VTreeTextStyle* runs, VString& ioName, sLONG start, sLONG end);

 private:
  VString fStyleSheet;
  VString fURLLink;
  bool fHasURLLink = false;
  sLONG fUnderlineStyle = kStyleUnset;
  sLONG fLineThroughStyle = kStyleUnset;
  uLONG fUnderlineColor = kUnsetColor;
  uLONG fLineThroughColor = kUnsetColor;
  uLONG fShadowColor = kUnsetColor;
  double fShadowH = kShadowOffsetUnset;
  double fShadowV = kShadowOffsetUnset;
  sLONG fTextTransform = kStyleUnset;
  sLONG fVerticalAlign = kStyleUnset;
};

class VTextStyle {
 public:
  VTextStyle() = default;
  VTextStyle(const VTextStyle& other);
  VTextStyle(VTextStyle&& other) noexcept;
  VTextStyle& operator=(const VTextStyle& other);
  VTextStyle& operator=(VTextStyle&& other) noexcept;
  ~VTextStyle();

  // Font. An empty name is unset; sizes are points, kFontSizeUnset when unset.
  bool HasFontName() const { return fFontName != nullptr; }
  const VString& GetFontName() const;
  void SetFontName(const VString& name);
  double GetFontSize() const { return fFontSize; }
  void SetFontSize(double points) { fFontSize = points; }

  // Face flags: kStyleFlagUnset, 0 or 1.
  sBYTE GetBold() const { return fBold; }
  void SetBold(sLONG value) { fBold = ToFlag(value); }
  sBYTE GetItalic() const { return fItalic; }
  void SetItalic(sLONG value) { fItalic = ToFlag(value); }
  sBYTE GetUnderline() const { return fUnderline; }
  void SetUnderline(sLONG value) { fUnderline = ToFlag(value); }
  sBYTE GetStrikeout() const { return fStrikeout; }
  void SetStrikeout(sLONG value) { fStrikeout = ToFlag(value); }
  // A plain face: not bold, italic, underlined or struck out (nothing when `normal` is false).
  void SetFontStyleToNormal(bool normal);

  // Colours, 0xAARRGGBB, set only together with their has-flag.
  bool GetHasForeColor() const { return fHasForeColor; }
  void SetHasForeColor(bool has) { fHasForeColor = has; }
  uLONG GetColor() const { return fColor; }
  void SetColor(uLONG color) { fColor = color; }
  bool GetHasBackColor() const { return fHasBackColor; }
  void SetHasBackColor(bool has) { fHasBackColor = has; }
  uLONG GetBackGroundColor() const { return fBackColor; }
  void SetBackGroundColor(uLONG color) { fBackColor = color; }

  // Paragraph justification that a run may carry (kStyleUnset when unset).
  sLONG GetJustification() const { return fJustification; }
  void SetJustification(sLONG justification) { fJustification = justification; }

  // The characters the run covers, [start, end).
  void SetRange(sLONG start, sLONG end) {
    fStart = start;
    fEnd = end;
  }
  sLONG GetStart() const { return fStart; }
  sLONG GetEnd() const { return fEnd; }
  void Offset(sLONG delta) {
    fStart += delta;
    fEnd += delta;
  }

  // The reference the run's one character stands for; the style owns it.
  VSpanTextRef* GetSpanRef() const { return fSpanRef.get(); }
  void SetSpanRef(std::unique_ptr<VSpanTextRef> reference);

  // Extended formatting: null when the run sets none of it.
  const VTextStyleExt* GetStylesExt() const { return fExt.get(); }
  // The extension to write into, made when absent and unshared before it is given.
  VTextStyleExt* GetStylesExtAndCreate();
  // Replaces the extension by a copy of `ext`; null drops it.
  void SetStylesExt(const VTextStyleExt* ext);
  bool HasStyleSheet() const { return fExt && fExt->HasStyleSheet(); }

  // True when the run sets nothing. The span reference counts unless `ignoreSpanRef`, the
  // style sheet unless `ignoreStyleSheet`; the range never does.
  bool IsUndefined(bool ignoreSpanRef, bool ignoreStyleSheet) const;

  // Takes the fields that `style` sets. With `onlyIfUnset`, only where this one sets none (as
  // defaults fill a style); otherwise they win. With `takeSpanRef`, a copy of its span
  // reference too. The range stays.
  void AppendStyle(const VTextStyle& style, bool onlyIfUnset, bool takeSpanRef);
  // The fields `style` sets win over this one's (a change applied over a pending style).
  void MergeWithStyle(const VTextStyle& style) { AppendStyle(style, false, false); }
  // Unsets every field, drops the span reference; the range stays.
  void Reset();

  // Same formatting and reference, whatever the ranges.
  bool IsSameFormat(const VTextStyle& other) const;
  bool operator==(const VTextStyle& other) const {
    return fStart == other.fStart && fEnd == other.fEnd && IsSameFormat(other);
  }

 private:
  static sBYTE ToFlag(sLONG value) { return value < 0 ? kStyleFlagUnset : (value ? 1 : 0); }

  // Font names repeat over thousands of runs: copies share one text.
  std::shared_ptr<const VString> fFontName;
  std::shared_ptr<const VTextStyleExt> fExt;
  std::unique_ptr<VSpanTextRef> fSpanRef;
  double fFontSize = kFontSizeUnset;
  sLONG fStart = 0;
  sLONG fEnd = 0;
  uLONG fColor = 0;
  uLONG fBackColor = 0;
  sLONG fJustification = kStyleUnset;
  sBYTE fBold = kStyleFlagUnset;
  sBYTE fItalic = kStyleFlagUnset;
  sBYTE fUnderline = kStyleFlagUnset;
  sBYTE fStrikeout = kStyleFlagUnset;
  bool fHasForeColor = false;
  bool fHasBackColor = false;
};

}  // namespace nubo
