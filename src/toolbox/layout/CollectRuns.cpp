// First stage: the paragraph's characters as they show, mapped to text positions both ways,
// cut into items of one font, size, script and direction.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VColor.h"
#include "toolbox/layout/ParagraphStages.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo::layoutimpl {

namespace {

// The shade behind references that a view highlights.
constexpr uLONG kReferenceHighlightColor = 0xFFE2E6EE;
// The family that draws when a run names a font the system does not have.
constexpr const char* kFallbackFontName = "Times New Roman";

GReal ToPoints(const VDimensionCSS& length) { return ICSSUtil::TWIPSToPoint(length.GetNumberTWIPS()); }

// Font sizes are whole half points in an exported document, rounded half up: the text shows
// at the size a reader of it shows, 14.4 pt (120 % of 12) as 14.5.
constexpr GReal kHalfPointsPerPoint = 2;
GReal ToHalfPoints(GReal points) {
  const GReal rounded = std::floor(points * kHalfPointsPerPoint + 0.5) / kHalfPointsPerPoint;
  return rounded > 0 ? rounded : points;
}

}  // namespace

VTextStyle ParagraphBaseStyle(const VDocPropertyReader& paragraph) {
  VTextStyle base;
  base.SetFontName(paragraph.GetFontFullName());
  base.SetFontSize(ToPoints(paragraph.GetFontSize()));
  base.SetHasForeColor(true);
  base.SetColor(paragraph.GetColor());
  uLONG back = paragraph.GetTextBackgroundColor();
  base.SetHasBackColor(back != 0);
  base.SetBackGroundColor(back);
  base.SetBold(paragraph.GetFontWeight() >= kFontWeightBold);
  base.SetItalic(paragraph.GetFontStyle() != kFontStyleNormal);
  sLONG decoration = paragraph.GetTextDecoration();
  base.SetUnderline((decoration & kTextDecorationUnderline) != 0);
  base.SetStrikeout((decoration & kTextDecorationLineThrough) != 0);
  VTextStyleExt* ext = base.GetStylesExtAndCreate();
  ext->SetUnderlineStyle(paragraph.GetTextUnderlineStyle());
  ext->SetUnderlineColor(paragraph.GetTextUnderlineColor());
  ext->SetLineThroughStyle(paragraph.GetTextLineThroughStyle());
  ext->SetLineThroughColor(paragraph.GetTextLineThroughColor());
  ext->SetVerticalAlign(paragraph.GetTextCharVerticalAlign());
  ext->SetTextTransform(paragraph.GetTextTransform());
  const std::vector<VDimensionCSS> shadow = paragraph.GetTextShadowOffset();
  ext->SetShadow(paragraph.GetTextShadowColor(), shadow.size() > 0 ? shadow[0].GetNumber(kCSSUnitPoint) : 0,
                 shadow.size() > 1 ? shadow[1].GetNumber(kCSSUnitPoint) : 0);
  return base;
}

namespace {

// A font asked for by name, size and face, and what answered: null when none did.
struct KnownFont {
  VString name;
  GReal size = 0;
  uLONG face = 0;
  VRefPtr<VFont> font;
};

// A document uses few fonts, and asking the font store for one takes its lock and copies of
// the name: each thread keeps the answers for every paragraph it lays out, up to this many,
// then starts again. The fonts installed do not change under a running process.
constexpr size_t kKnownFontsPerThread = 64;

[[gnu::noinline]] std::vector<KnownFont>& ThreadKnownFonts() {
  thread_local std::vector<KnownFont> known;
  return known;
}

VRefPtr<VFont> ResolveFont(const VString& name, GReal size, uLONG face) {
  VRefPtr<VFont> font;
  if (VFont::FontExists(name, face, size)) font = VFont::RetainFontFromFullName(name, size, kFontDefaultDpi, face);
  if (!font && VFont::FontExists(kFallbackFontName, face, size))
    font = VFont::RetainFontFromFullName(kFallbackFontName, size, kFontDefaultDpi, face);
  return font;
}

// Fonts by (name, size, face), and the fonts that cover the code points they lack.
class FontTable {
 public:
  VRefPtr<VFont> Get(const VString& name, GReal size, uLONG face) {
    for (const KnownFont& known : fKnown)
      if (known.size == size && known.face == face && known.name == name) return known.font;
    VRefPtr<VFont> font = ResolveFont(name, size, face);
    if (fKnown.size() >= kKnownFontsPerThread) fKnown.clear();
    fKnown.push_back({name, size, face, font});
    return font;
  }
  // A font that draws the code point at the size of `font`, or `font` when none does.
  VRefPtr<VFont> Covering(const VRefPtr<VFont>& font, char32_t codePoint) {
    if (!font || font->HasGlyph(codePoint)) return font;
    auto key = std::make_pair(font.Get(), codePoint);
    auto found = fFallbacks.find(key);
    if (found != fFallbacks.end()) return found->second;
    VRefPtr<VFont> fallback = font->RetainFallbackFont(codePoint);
    if (!fallback) fallback = font;
    fFallbacks.emplace(key, fallback);
    return fallback;
  }

 private:
  std::vector<KnownFont>& fKnown = ThreadKnownFonts();
  std::map<std::pair<const VFont*, char32_t>, VRefPtr<VFont>> fFallbacks;
};

sLONG InternStyle(std::vector<VLayoutRunStyle>& styles, const VLayoutRunStyle& style) {
  for (size_t i = 0; i < styles.size(); ++i)
    if (styles[i] == style) return static_cast<sLONG>(i);
  styles.push_back(style);
  return static_cast<sLONG>(styles.size() - 1);
}

VLayoutRunStyle DrawingStyle(const VTextStyle& run) {
  VLayoutRunStyle style;
  style.color = run.GetHasForeColor() ? run.GetColor() : VColor::kBlackRGBA;
  style.backColor = run.GetHasBackColor() ? run.GetBackGroundColor() : 0;
  const VTextStyleExt* ext = run.GetStylesExt();
  style.underline = run.GetUnderline() == 1;
  style.lineThrough = run.GetStrikeout() == 1;
  style.underlineStyle = ext && ext->GetUnderlineStyle() != kStyleUnset ? ext->GetUnderlineStyle() : kLineStyleSolid;
  style.lineThroughStyle =
      ext && ext->GetLineThroughStyle() != kStyleUnset ? ext->GetLineThroughStyle() : kLineStyleSolid;
  style.underlineColor = ext ? ext->GetUnderlineColor() : kUnsetColor;
  style.lineThroughColor = ext ? ext->GetLineThroughColor() : kUnsetColor;
  if (ext && ext->GetShadowColor() != kUnsetColor) {
    style.shadowColor = ext->GetShadowColor();
    style.shadowX = ext->GetShadowDecalH() != kShadowOffsetUnset ? ext->GetShadowDecalH() : 0;
    style.shadowY = ext->GetShadowDecalV() != kShadowOffsetUnset ? ext->GetShadowDecalV() : 0;
  }
  return style;
}

// Per shown character, before items are made.
struct ShownChar {
  sLONG run = 0;
  bool smallCap = false;
  sLONG box = -1;
  bool operator==(const ShownChar&) const = default;
};

// What each shown character is, kept as spans of characters that are the same: most
// paragraphs are a few runs of many characters.
class ShownChars {
  struct Span {
    sLONG start = 0;  // the span's first character; it ends where the next begins
    ShownChar info;
  };

 public:
  void Reserve(size_t spans) { fSpans.reserve(spans); }
  // Adds `count` characters from `at` on.
  void Append(size_t at, size_t count, const ShownChar& info) {
    if (count > 0 && (fSpans.empty() || !(fSpans.back().info == info)))
      fSpans.push_back({static_cast<sLONG>(at), info});
  }

  // Reads the characters in ascending order.
  class Reader {
   public:
    // There is at least one character.
    explicit Reader(const ShownChars& chars) : fSpans(chars.fSpans) { fEnd = EndOf(0); }
    // What character `i` is; `i` is no less than at the call before.
    const ShownChar& At(sLONG i) {
      while (i >= fEnd) fEnd = EndOf(++fSpan);
      return fSpans[fSpan].info;
    }

   private:
    sLONG EndOf(size_t span) const {
      return span + 1 < fSpans.size() ? fSpans[span + 1].start : std::numeric_limits<sLONG>::max();
    }

    const std::vector<Span>& fSpans;
    size_t fSpan = 0;
    sLONG fEnd = 0;  // of the span
  };

 private:
  std::vector<Span> fSpans;
};

struct Collector {
  ShownText& shown;
  ShownChars chars;
  // Every character shown so far is the text's own at its own position, as in most
  // paragraphs: the map from shown characters to the text is left unwritten until one is not.
  bool showsText = true;

  void WriteShownToText() {
    if (!showsText) return;
    showsText = false;
    shown.shownToText.resize(shown.text.size());
    std::iota(shown.shownToText.begin(), shown.shownToText.end(), 0);
  }

  void Append(const UniChar* text, sLONG length, sLONG textPosition, const ShownChar& info) {
    WriteShownToText();
    const auto count = static_cast<size_t>(length);
    chars.Append(shown.text.size(), count, info);
    shown.text.append(text, count);
    shown.shownToText.insert(shown.shownToText.end(), count, textPosition);
  }

  // The run's characters through its text transform; each piece of the output maps to the
  // text it came from, which ICU's edits record.
  void AppendTransformed(const std::u16string_view source, sLONG textStart, sLONG run, sLONG transform) {
    ShownChar info{run, false, -1};
    if (transform == kTextTransformNone || source.empty()) {
      // One shown character per position.
      chars.Append(shown.text.size(), source.size(), info);
      if (showsText && textStart == static_cast<sLONG>(shown.text.size())) {
        shown.text.append(source);
        return;
      }
      WriteShownToText();
      shown.text.append(source);
      const size_t from = shown.shownToText.size();
      shown.shownToText.resize(from + source.size());
      std::iota(shown.shownToText.begin() + static_cast<std::ptrdiff_t>(from), shown.shownToText.end(), textStart);
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Edits edits;
    std::u16string out(source.size() * 3 + 8, u'\0');
    auto src = reinterpret_cast<const UChar*>(source.data());
    auto dest = reinterpret_cast<UChar*>(out.data());
    auto srcLength = static_cast<int32_t>(source.size()), destCapacity = static_cast<int32_t>(out.size());
    int32_t length = 0;
    switch (transform) {
      case kTextTransformLowercase:
        length = icu::CaseMap::toLower("", 0, src, srcLength, dest, destCapacity, &edits, status);
        break;
      case kTextTransformCapitalize:
        // Each word's first letter; the others stay as they are.
        length = icu::CaseMap::toTitle("", U_TITLECASE_NO_LOWERCASE, nullptr, src, srcLength, dest, destCapacity,
                                       &edits, status);
        break;
      default:
        length = icu::CaseMap::toUpper("", 0, src, srcLength, dest, destCapacity, &edits, status);
        break;
    }
    if (U_FAILURE(status)) {
      AppendTransformed(source, textStart, run, kTextTransformNone);
      return;
    }
    out.resize(static_cast<size_t>(length));
    for (auto it = edits.getFineIterator(); it.next(status);) {
      sLONG srcIndex = it.sourceIndex(), destIndex = it.destinationIndex();
      for (sLONG i = 0; i < it.newLength(); ++i) {
        // Unchanged spans map one to one; a changed piece maps to the start of its source.
        sLONG position = textStart + srcIndex + (it.hasChange() ? 0 : i);
        info.smallCap = transform == kTextTransformSmallCaps && it.hasChange();
        Append(&out[static_cast<size_t>(destIndex) + static_cast<size_t>(i)], 1, position, info);
      }
    }
  }
};

// Text to shown: the first shown character of each position; a position that shows nothing
// takes the next one that does.
void MapTextToShown(Collector& collector, sLONG length) {
  ShownText& shown = collector.shown;
  collector.WriteShownToText();
  const auto shownLength = static_cast<sLONG>(shown.text.size());
  shown.textToShown.assign(static_cast<size_t>(length) + 1, shownLength);
  for (sLONG i = shownLength - 1; i >= 0; --i) shown.textToShown[static_cast<size_t>(shown.shownToText[i])] = i;
  for (sLONG p = length - 1; p >= 0; --p)
    shown.textToShown[p] = std::min(shown.textToShown[p], shown.textToShown[p + 1]);
}

// `room` is the width of the paragraph's lines: a picture wider than that is scaled to it, in
// its proportions.
bool ShowsPicture(const VSpanTextRef& ref, const VDocText* document, GReal room, InlinePicture& outBox) {
  auto* image = dynamic_cast<const VDocImage*>(ref.GetImage());
  if (!image) return false;
  // A picture that cannot be had shows its alternative text, never an empty box; a node
  // without a source is a box of the size it sets.
  VRefPtr<VPictureData> data = RetainImagePicture(*image, document);
  const VDimensionCSS width = image->GetWidth(), height = image->GetHeight();
  if (!data && (!image->GetSource().IsEmpty() || width.IsEmpty() || height.IsEmpty())) return false;
  auto [w, h] = PictureShownSize(!width.IsEmpty() && !width.IsPercent() ? ToPoints(width) : 0,
                                 !height.IsEmpty() && !height.IsPercent() ? ToPoints(height) : 0, data.Get());
  // The picture's padding and borders lie round it, in the room it takes in the line.
  const VBoxModel frame = VBoxModel::FromNode(*image, w);
  const GReal frameWidth = frame.border.Horizontal() + frame.padding.Horizontal();
  if (room > 0 && w + frameWidth > room && room > frameWidth && w > 0) {
    h *= (room - frameWidth) / w;
    w = room - frameWidth;
  }
  w += frameWidth;
  h += frame.border.Vertical() + frame.padding.Vertical();
  outBox = InlinePicture();
  outBox.width = w;
  outBox.height = h;
  outBox.picture = data;
  outBox.node = VRefPtr<const VDocNode>(image);
  outBox.verticalAlign = image->GetVerticalAlign();
  outBox.background = VBackgroundPicture::FromNode(*image, document);
  return true;
}

// What a reference shows when it is not a picture: its value, the page's for a paging
// expression shown as a value, or a picture's alternative text.
VString ShownValue(const VSpanTextRef& ref, const VPagingValues& paging) {
  if (auto* image = dynamic_cast<const VDocImage*>(ref.GetImage())) {
    VString alt = image->GetAltText();
    if (!alt.IsEmpty()) return alt;
  }
  if (paging.IsKnown() && (ref.GetShowRef() & kSpanRefShowSource) == 0 && IsPagingExpression(ref)) {
    VString value = EvaluatePagingExpression(ref, paging);
    if (!value.IsEmpty()) return value;
  }
  return ref.GetDisplayValue(true);
}

hb_script_t ScriptOf(UChar32 codePoint) {
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode code = uscript_getScript(codePoint, &status);
  if (U_FAILURE(status) || code == USCRIPT_COMMON || code == USCRIPT_INHERITED || code == USCRIPT_UNKNOWN)
    return HB_SCRIPT_COMMON;
  return hb_script_from_string(uscript_getShortName(code), -1);
}

bool NeedsNoGlyph(UChar32 c) {
  return c < kSpace || c == kSoftHyphen || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// What the layout asks of a code point, looked up once per thread for the code points seen
// lately: a document uses few, again and again.
struct CodePointTraits {
  UChar32 codePoint = -1;
  hb_script_t script = HB_SCRIPT_COMMON;
  bool mark = false;
  bool needsNoGlyph = false;
};

constexpr size_t kCodePointMemoSize = 1024;  // powers of two
constexpr size_t kCoverageMemoSize = 256;

using CodePointMemo = std::array<CodePointTraits, kCodePointMemoSize>;

// The calling thread's memo. Reaching a thread's own variable from a shared library costs a
// call, which the compiler would repeat wherever the memo is read if it saw the variable: a
// paragraph asks once, not once per character.
[[gnu::noinline]] CodePointMemo& ThreadCodePointMemo() {
  thread_local CodePointMemo memo;
  return memo;
}

// The fonts that cover the code points seen lately, by the font asked for: each thread keeps
// them for every paragraph it lays out. Both fonts are held, so that no other font can take
// the place in memory of one that is remembered.
struct Coverage {
  VRefPtr<VFont> base;
  UChar32 codePoint = -1;
  VRefPtr<VFont> font;
};

using CoverageMemo = std::array<Coverage, kCoverageMemoSize>;

[[gnu::noinline]] CoverageMemo& ThreadCoverageMemo() {
  thread_local CoverageMemo memo;
  return memo;
}

const CodePointTraits& TraitsOf(CodePointMemo& memo, UChar32 c) {
  CodePointTraits& traits = memo[static_cast<size_t>(c) & (kCodePointMemoSize - 1)];
  if (traits.codePoint != c) {
    traits.codePoint = c;
    traits.script = ScriptOf(c);
    traits.mark = (u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) & U_GC_M_MASK) != 0;
    traits.needsNoGlyph = NeedsNoGlyph(c);
  }
  return traits;
}

// Below this code point every character reads left to right or takes its neighbours'
// direction: no right-to-left letter, Arabic digit or directional control.
constexpr UniChar kFirstRightToLeftCodePoint = 0x0590;

// The bidi embedding level of each character, or none for a left-to-right paragraph of
// characters that are all below the first right-to-left block: it is level 0 throughout,
// which the algorithm would only confirm.
std::vector<UBiDiLevel> BidiLevels(const std::u16string& text, bool rightToLeft) {
  if (!rightToLeft && std::all_of(text.begin(), text.end(), [](char16_t c) { return c < kFirstRightToLeftCodePoint; }))
    return {};
  const auto length = static_cast<int32_t>(text.size());
  std::vector<UBiDiLevel> levels(text.size(), rightToLeft ? 1 : 0);
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(length, 0, &status);
  if (U_SUCCESS(status)) {
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), length, rightToLeft ? UBIDI_RTL : UBIDI_LTR,
                  nullptr, &status);
    const UBiDiLevel* computed = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
    if (computed && U_SUCCESS(status)) levels.assign(computed, computed + length);
  }
  if (bidi) ubidi_close(bidi);
  return levels;
}

// Makes the items as the characters come, in order. Common characters (spaces, punctuation)
// take the script before them, and those at the start the first script after them.
class ItemMaker {
 public:
  ItemMaker(ShownText& shown, const std::vector<ResolvedRun>& runs, const std::vector<UBiDiLevel>& levels)
      : fShown(shown), fRuns(runs), fLevels(levels) {}

  // The script of the characters that follow, until the next call.
  void SetScript(hb_script_t script) {
    if (script == HB_SCRIPT_COMMON) return;
    if (fScript == HB_SCRIPT_COMMON)
      for (Item& item : fShown.items) item.script = script;
    fScript = script;
  }

  // Adds the shown character `i`, which is `info`, in `font`; the characters come in order,
  // each once.
  void Add(sLONG i, const ShownChar& info, VFont* font) {
    std::vector<Item>& items = fShown.items;
    const sLONG previousRun = std::exchange(fPreviousRun, info.run);
    const UBiDiLevel level = fLevels.empty() ? 0 : fLevels[static_cast<size_t>(i)];
    // A character of the same run as the one before, which the last item holds, shares its
    // style and shift: only its font, level and script may set it apart.
    if (i > 0 && info.box < 0 && info.run == previousRun) {
      Item& last = items.back();
      if (last.box < 0 && last.font.Get() == font && last.level == level && last.script == fScript) {
        last.end = i + 1;
        return;
      }
    }
    const ResolvedRun& run = fRuns[static_cast<size_t>(info.run)];
    GReal shift = run.verticalAlign == kCharVerticalAlignSuperscript ? -run.fontSize * kSuperscriptRiseRatio
                  : run.verticalAlign == kCharVerticalAlignSubscript ? run.fontSize * kSubscriptDropRatio
                                                                     : 0;
    if (!items.empty() && info.box < 0 && items.back().box < 0) {
      Item& last = items.back();
      if (last.font.Get() == font && last.level == level && last.script == fScript && last.style == run.style &&
          last.baselineShift == shift) {
        last.end = i + 1;
        return;
      }
    }
    Item item;
    item.start = i;
    item.end = i + 1;
    item.font = VRefPtr<VFont>(font);
    item.level = level;
    item.script = fScript;
    item.baselineShift = shift;
    item.style = run.style;
    item.box = info.box;
    items.push_back(item);
  }

 private:
  ShownText& fShown;
  const std::vector<ResolvedRun>& fRuns;
  const std::vector<UBiDiLevel>& fLevels;
  hb_script_t fScript = HB_SCRIPT_COMMON;
  sLONG fPreviousRun = -1;  // the run of the character before
};

}  // namespace

ShownText CollectRuns(const VDocParagraph& paragraph, const ParagraphSettings& settings, const VTextStyle& base,
                      const VDocText* document) {
  ShownText shown;
  const VString& text = paragraph.GetText();
  const sLONG length = text.GetLength();
  std::vector<VTextStyle> runs;
  if (const VTreeTextStyle* styles = paragraph.GetStyles()) {
    styles->BuildSequentialStylesFromCascadingStyles(runs, nullptr, SequentialStylesOptions{});
    for (VTextStyle& run : runs) {
      // A link looks like a link where its run does not say otherwise; then the paragraph's
      // formatting fills what is left.
      const VTextStyleExt* ext = run.GetStylesExt();
      if (ext && ext->HasURLLink() && !ext->HasURLLinkEmpty())
        run.AppendStyle(VTextStyleExt::GetURLLinkStyle(), true, false);
      run.AppendStyle(base, true, false);
    }
  }
  if (runs.empty()) {
    runs.push_back(base);
    runs.back().SetRange(0, length);
  }

  FontTable fonts;
  auto fontOf = [&](const VTextStyle& style, GReal size) {
    uLONG face = kFontFacePlain;
    if (style.GetBold() == 1) face |= kFontFaceBold;
    if (style.GetItalic() == 1) face |= kFontFaceItalic;
    return fonts.Get(style.HasFontName() ? style.GetFontName() : VString(kFallbackFontName), size, face);
  };
  GReal baseSize = ToHalfPoints(base.GetFontSize() > 0 ? base.GetFontSize() : kFontDefaultSize);
  shown.paragraphFont = fontOf(base, baseSize);
  if (const VTreeTextStyle* styles = paragraph.GetStyles()) {
    VTextStyle mark = *styles->GetData();
    mark.AppendStyle(base, true, false);
    shown.markFont = fontOf(mark, mark.GetFontSize() > 0 ? ToHalfPoints(mark.GetFontSize()) : baseSize);
  } else {
    shown.markFont = shown.paragraphFont;
  }

  // Resolved runs and the shown text. Each run makes one resolved run, and nearly always one
  // span of like characters and one item: room for them is made at once.
  std::vector<ResolvedRun> resolved;
  resolved.reserve(runs.size());
  shown.items.reserve(runs.size());
  Collector collector{shown, {}};
  collector.chars.Reserve(runs.size());
  shown.text.reserve(static_cast<size_t>(length));
  for (const VTextStyle& run : runs) {
    sLONG start = std::clamp<sLONG>(run.GetStart(), 0, length), end = std::clamp<sLONG>(run.GetEnd(), start, length);
    if (start >= end) continue;
    ResolvedRun info;
    info.fontSize = run.GetFontSize() > 0 ? ToHalfPoints(run.GetFontSize()) : baseSize;
    const VTextStyleExt* ext = run.GetStylesExt();
    info.verticalAlign = ext && ext->GetVerticalAlign() != kStyleUnset ? ext->GetVerticalAlign() : 0;
    info.transform = ext && ext->GetTextTransform() != kStyleUnset ? ext->GetTextTransform() : 0;
    bool script =
        info.verticalAlign == kCharVerticalAlignSuperscript || info.verticalAlign == kCharVerticalAlignSubscript;
    info.font = fontOf(run, script ? info.fontSize * kScriptSizeRatio : info.fontSize);
    VLayoutRunStyle drawing = DrawingStyle(run);
    // A view may ask for its references to stand out: they are shaded unless their run sets
    // a background of its own.
    if (run.GetSpanRef() && (run.GetSpanRef()->GetShowRef() & kSpanRefShowHighlight) != 0 &&
        VColor(drawing.backColor).IsTransparent())
      drawing.backColor = kReferenceHighlightColor;
    info.style = InternStyle(shown.styles, drawing);
    resolved.push_back(info);
    sLONG runIndex = static_cast<sLONG>(resolved.size() - 1);

    if (const VSpanTextRef* ref = run.GetSpanRef()) {
      InlinePicture box;
      if (ShowsPicture(*ref, document ? document : paragraph.GetDocumentNode(), settings.width, box)) {
        box.textFont = info.font;
        shown.boxes.push_back(box);
        collector.Append(&kObjectReplacementChar, 1, start,
                         {runIndex, false, static_cast<sLONG>(shown.boxes.size() - 1)});
      } else {
        VString value = ShownValue(*ref, settings.paging);
        collector.Append(value.GetCPointer(), value.GetLength(), start, {runIndex, false, -1});
      }
      for (sLONG p = start + 1; p < end; ++p) collector.Append(u"", 0, p, {});
      continue;
    }
    collector.AppendTransformed(text.view().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), start,
                                runIndex, info.transform);
  }

  const sLONG shownLength = static_cast<sLONG>(shown.text.size());
  shown.showsText = collector.showsText && shownLength == length;
  if (!shown.showsText) MapTextToShown(collector, length);
  if (shownLength == 0) return shown;

  std::vector<UBiDiLevel> levels = BidiLevels(shown.text, settings.rightToLeft);

  // The fonts are held by the runs, the font table and `held` while the items are made: a
  // memo entry that another code point takes over, or a font table that starts afresh, may
  // drop the last other hold on a font that earlier characters still point at.
  std::vector<VRefPtr<VFont>> held;
  auto hold = [&held](VRefPtr<VFont> font) {
    if (font && (held.empty() || held.back() != font)) held.push_back(std::move(font));
  };
  ItemMaker items{shown, resolved, levels};
  CoverageMemo& coverage = ThreadCoverageMemo();
  CodePointMemo& memo = ThreadCodePointMemo();
  VFont* previousFont = nullptr;  // of the code point before
  ShownChars::Reader chars(collector.chars);
  for (sLONG i = 0; i < shownLength;) {
    UChar32 c;
    sLONG at = i;
    U16_NEXT(shown.text.data(), i, shownLength, c);
    const ShownChar& info = chars.At(at);
    const ResolvedRun& run = resolved[static_cast<size_t>(info.run)];
    VFont* font = run.font.Get();
    VRefPtr<VFont> smallCaps;
    if (info.smallCap && font) {
      smallCaps = fonts.Get(font->GetName(kFontNameFull), font->GetSize() * kSmallCapsSizeRatio, font->GetFace());
      font = smallCaps.Get();
      hold(smallCaps);
    }
    const CodePointTraits& traits = TraitsOf(memo, c);
    // A mark stays with its base: the shaper composes the pair when the font lacks the mark.
    if (traits.mark && at > 0 && previousFont) {
      font = previousFont;
    } else if (!traits.needsNoGlyph && font) {
      Coverage& known = coverage[static_cast<size_t>(c) & (kCoverageMemoSize - 1)];
      if (known.base.Get() != font || known.codePoint != c) {
        hold(std::move(known.base));
        hold(std::move(known.font));
        VRefPtr<VFont> base(font);
        known = {base, c, fonts.Covering(base, c)};
      }
      font = known.font.Get();
    }
    previousFont = font;
    items.SetScript(traits.script);
    for (sLONG k = at; k < i; ++k) items.Add(k, k == at ? info : chars.At(k), font);
  }
  return shown;
}

}  // namespace nubo::layoutimpl
