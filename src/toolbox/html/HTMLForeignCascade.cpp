// The cascade of other HTML: the browser's declarations, presentational attributes, style
// sheets and style attributes, in order, read into an element's computed state and box.
// What a declaration means, and what its value reads as in a context, is found once.
#include <algorithm>
#include <tuple>

#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/css/CSSKeywords.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/html/HTMLForeignReader.h"

namespace nubo::html::foreign {

namespace {

// What the browser's own style sheet gives an element: declarations before the author's.
const char* UserAgentStyle(std::string_view name) {
  // A name added here must also go into the list in UserAgentDeclarations, which parses just the
  // elements it names.
  static constexpr std::pair<std::string_view, const char*> kStyles[] = {
      {"p", "margin-top:1em;margin-bottom:1em"},
      {"h1", "font-size:2em;font-weight:bold;margin-top:0.67em;margin-bottom:0.67em"},
      {"h2", "font-size:1.5em;font-weight:bold;margin-top:0.83em;margin-bottom:0.83em"},
      {"h3", "font-size:1.17em;font-weight:bold;margin-top:1em;margin-bottom:1em"},
      {"h4", "font-weight:bold;margin-top:1.33em;margin-bottom:1.33em"},
      {"h5", "font-size:0.83em;font-weight:bold;margin-top:1.67em;margin-bottom:1.67em"},
      {"h6", "font-size:0.67em;font-weight:bold;margin-top:2.33em;margin-bottom:2.33em"},
      {"blockquote", "margin-top:1em;margin-bottom:1em;margin-left:40px;margin-right:40px"},
      {"figure", "margin-top:1em;margin-bottom:1em;margin-left:40px;margin-right:40px"},
      {"ul", "margin-top:1em;margin-bottom:1em"},
      {"ol", "margin-top:1em;margin-bottom:1em"},
      {"dl", "margin-top:1em;margin-bottom:1em"},
      {"dd", "margin-left:40px"},
      {"pre", "margin-top:1em;margin-bottom:1em"},
      {"center", "text-align:center"},
      {"address", "font-style:italic"},
      {"b", "font-weight:bold"},
      {"strong", "font-weight:bold"},
      {"i", "font-style:italic"},
      {"em", "font-style:italic"},
      {"cite", "font-style:italic"},
      {"var", "font-style:italic"},
      {"dfn", "font-style:italic"},
      {"u", "text-decoration:underline"},
      {"ins", "text-decoration:underline"},
      {"s", "text-decoration:line-through"},
      {"strike", "text-decoration:line-through"},
      {"del", "text-decoration:line-through"},
      {"sub", "vertical-align:sub"},
      {"sup", "vertical-align:super"},
      {"small", "font-size:0.83em"},
      {"big", "font-size:1.2em"},
      {"th", "font-weight:bold;text-align:center"},
  };
  for (const auto& [element, style] : kStyles)
    if (element == name) return style;
  return "";
}

// The browser's declarations for an element, read once.
const std::vector<sCSSDeclaration>& UserAgentDeclarations(std::string_view name) {
  using Parsed = std::map<std::string, std::vector<sCSSDeclaration>, std::less<>>;
  // Parsed on first use and kept for the whole run of the program. The addresses of the
  // declarations therefore never change, which matters because Kind and the cache of read values
  // use them as keys.
  static const Parsed parsed = [] {
    Parsed byName;
    for (const char* element :
         {"p",   "h1", "h2",  "h3",     "h4",      "h5",  "h6",     "blockquote", "figure", "ul",   "ol",
          "dl",  "dd", "pre", "center", "address", "b",   "strong", "i",          "em",     "cite", "var",
          "dfn", "u",  "ins", "s",      "strike",  "del", "sub",    "sup",        "small",  "big",  "th"})
      ParseCSSDeclarations(VString(UserAgentStyle(element)), byName[element]);
    return byName;
  }();
  static const std::vector<sCSSDeclaration> kNone;
  auto it = parsed.find(name);
  return it == parsed.end() ? kNone : it->second;
}

// These elements get the monospace font as a declaration in CollectDeclarations, so an author's
// font-family still overrides it.
bool IsMonospace(std::string_view name) {
  return name == "code" || name == "tt" || name == "kbd" || name == "samp" || name == "pre" || name == "listing" ||
         name == "xmp" || name == "plaintext";
}

constexpr size_t kMaxFontLookups = 256;

bool IsGlobalKeyword(const VString& value, const char* keyword) {
  VString trimmed = value;
  trimmed.TrimSpaces();
  return trimmed.EqualToUSASCIICString(keyword);
}

// The family a font list gives: the first that exists (a generic family is the face the
// system draws it with); when none does, the first one named, which the document keeps.
// "initial" is the default font (the empty name); "inherit" and "unset" keep the parent's,
// and so does a list that names nothing.
// `lookups` counts the families asked of the system; past kMaxFontLookups a family is taken
// as it is named, so that a page naming thousands of fonts costs no more than one naming a few.
std::pair<VString, bool> FirstFontFamily(const VString& list, size_t& lookups) {
  // The flag tells the two empty answers apart: true resets to the default font, false keeps the
  // parent's.
  if (IsGlobalKeyword(list, "initial")) return {VString(), true};
  if (IsGlobalKeyword(list, "inherit") || IsGlobalKeyword(list, "unset")) return {VString(), false};
  VString first;
  // With "Foo, Bar, serif" and neither Foo nor Bar installed, the answer is the face of serif.
  // With "Foo, Bar" alone it is Foo.
  for (VString family : list.Split(u',', false)) {
    family.TrimSpaces();
    // Has to be noted before ReadCSSString takes the quotes off. In CSS a quoted "serif" names a
    // real family, while the bare word is the generic one.
    const bool quoted = !family.IsEmpty() && (family[0] == u'"' || family[0] == u'\'');
    std::optional<VString> name = ReadCSSString(family);
    if (!name || name->IsEmpty()) continue;
    if (!quoted) {
      VString generic = VFont::GetGenericFamilyName(*name);
      if (!generic.IsEmpty()) return {generic, false};
      // An unquoted name is its words with single spaces between them.
      while (name->Exchange(VString("  "), VString(" ")) > 0) {
      }
    }
    // Once the limit is reached nothing more is asked: the first family already found missing is
    // returned, or this one if it is the first named.
    if (lookups >= kMaxFontLookups) return {first.IsEmpty() ? *name : first, false};
    ++lookups;
    if (VFont::FontExists(*name)) return {*name, false};
    if (first.IsEmpty()) first = *name;
  }
  return {first, false};
}

}  // namespace

constexpr std::pair<const char*, eCSSSide> kSideNames[] = {
    {"top", kCSSSideTop}, {"right", kCSSSideRight}, {"bottom", kCSSSideBottom}, {"left", kCSSSideLeft}};

// Looks at the name alone, so the result holds for every value and Kind can keep it. A name that
// nothing matches comes back with the kind as it was constructed.
DeclarationKind ClassifyDeclaration(const VString& name) {
  // These need more than setting one property, so they are caught before the general lookup at the
  // end can claim them.
  static constexpr std::pair<std::string_view, eDeclarationKind> kKinds[] = {
      {"display", eDeclarationKind::kDisplay},
      {"white-space", eDeclarationKind::kWhiteSpace},
      {"margin", eDeclarationKind::kMargin},
      {"padding", eDeclarationKind::kPadding},
      {"font-family", eDeclarationKind::kFontFamily},
      {"font-size", eDeclarationKind::kFontSize},
      {"font-weight", eDeclarationKind::kFontWeight},
      {"background", eDeclarationKind::kBackground},
      {"background-color", eDeclarationKind::kBackground},
      {"text-decoration-line", eDeclarationKind::kTextDecorationLine},
      {"position", eDeclarationKind::kPosition},
      {"left", eDeclarationKind::kLeft},
      {"top", eDeclarationKind::kTop},
      {"visibility", eDeclarationKind::kVisibility},
  };
  const std::string key = name.ToUTF8();
  DeclarationKind kind;
  for (const auto& [text, which] : kKinds)
    if (key == text) {
      kind.kind = which;
      return kind;
    }
  for (const auto& [side, which] : kSideNames) {
    if (key == std::string("margin-") + side || key == std::string("padding-") + side) {
      // Just margin- and padding- names get this far, so the first letter is enough to tell them
      // apart.
      kind.kind = key[0] == 'm' ? eDeclarationKind::kMarginSide : eDeclarationKind::kPaddingSide;
      kind.side = which;
      return kind;
    }
  }
  if (key == "border" || key.starts_with("border-top") || key.starts_with("border-right") ||
      key.starts_with("border-bottom") || key.starts_with("border-left")) {
    // A second hyphen means a single aspect of one side. "border-top-width" has hyphens at 6 and
    // 10 and stops here, while "border-top" has one and goes on.
    if (key.find('-') != std::string::npos && key.rfind('-') != key.find('-')) return kind;  // border-top-width etc.
    kind.kind = eDeclarationKind::kBorder;
    for (const auto& [side, which] : kSideNames)
      kind.borderSides[which] = key == "border" || key == std::string("border-") + side;
    return kind;
  }
  kind.info = FindPropertyByCSSName(name, false);
  if (kind.info) kind.kind = eDeclarationKind::kProperty;
  return kind;
}

// Reads one to four lengths in the order CSS gives them and returns twips by side. One unreadable
// word voids the whole value, so a box is never half set.
std::optional<std::array<sLONG, 4>> ForeignReader::ReadSides(const VString& value, const Computed& computed,
                                                             bool negative) const {
  std::vector<VString> words = value.Split(u' ', false);
  if (words.empty() || words.size() > 4) return std::nullopt;
  std::array<sLONG, 4> read{};  // top right bottom left
  for (size_t i = 0; i < words.size(); ++i) {
    VDimensionCSS length;
    if (words[i].EqualToUSASCIICString("auto")) {
      // Automatic margins are not worked out; they count as zero.
      read[i] = 0;
      continue;
    }
    // An em is taken of the computed font size. Margins may be negative, paddings may not.
    if (!length.FromStringCSS(words[i], fOptions.dpi, true, computed.fontTWIPS,
                              negative ? kCSSLengthNegativeAllowed : 0))
      return std::nullopt;
    // Percentages are of the available width on all four sides, top and bottom included, as CSS
    // has it.
    read[i] = length.GetNumberTWIPS(computed.widthTWIPS);
  }
  // The missing sides are filled in this order because the left copies the right, which may itself
  // have just been filled. "1pt 2pt" reads as 20 and 40 twips and becomes 20 40 20 40; "1pt"
  // becomes 20 on every side.
  if (words.size() < 2) read[1] = read[0];
  if (words.size() < 3) read[2] = read[0];
  if (words.size() < 4) read[3] = read[1];
  // Moves the values from CSS order to the positions the side enum gives them.
  std::array<sLONG, 4> sides{};
  sides[kCSSSideTop] = read[0];
  sides[kCSSSideRight] = read[1];
  sides[kCSSSideBottom] = read[2];
  sides[kCSSSideLeft] = read[3];
  return sides;
}

// A box moved wholly to the left of or above the page (menus that slide in, text kept for
// screen readers) is not on paper.
bool LiesOffThePage(const ElementStyle& style, const Computed& computed) {
  // Gives a length when the element has set one; otherwise the caller decides what to assume.
  auto extent = [&style](eDocProperty id) -> std::optional<sLONG> {
    auto found = style.box.find(id);
    if (found == style.box.end() || !found->second.IsDimension() || found->second.GetDimension().IsEmpty())
      return std::nullopt;
    return found->second.GetDimension().GetNumberTWIPS();
  };
  // A box without a width is taken to fill the available width. No such guess exists for the
  // height, so without one the vertical test does not apply.
  const sLONG width = extent(kDOC_PROP_WIDTH).value_or(computed.widthTWIPS);
  const std::optional<sLONG> height = extent(kDOC_PROP_HEIGHT);
  // A box that merely touches the edge from outside counts as off the page. With a width of 300, a
  // left of -300 is off it, while -100 still leaves 200 showing.
  return (style.left && *style.left < 0 && *style.left + width <= 0) ||
         (style.top && height && *style.top < 0 && *style.top + *height <= 0);
}

// Keyed by the address of the declaration, not its text, so a declaration must stay alive and in
// place as long as the reader uses it.
const DeclarationKind& ForeignReader::Kind(const sCSSDeclaration& declaration) {
  auto known = fKinds.find(&declaration);
  if (known == fKinds.end()) known = fKinds.emplace(&declaration, ClassifyDeclaration(declaration.fProperty)).first;
  return known->second;
}

// Gives a property and value that come from an attribute a lasting declaration, since
// CollectDeclarations hands out pointers and the other caches use addresses as keys. Equal pairs
// share one declaration, and so its read values too.
const sCSSDeclaration& ForeignReader::KeepDeclaration(std::string_view property, std::string_view value) {
  // The zero byte keeps the two parts from running together: without it "ab" with "c" and "a" with
  // "bc" would have the same key.
  fKeyBuffer.assign(property).append(1, '\0').append(value);
  auto known = fKeptDeclarations.find(fKeyBuffer);
  if (known == fKeptDeclarations.end())
    known = fKeptDeclarations.emplace(fKeyBuffer, sCSSDeclaration{FromUTF8(property), FromUTF8(value), false}).first;
  return known->second;
}

const std::vector<sCSSDeclaration>& ForeignReader::StyleAttribute(std::string_view text) {
  // Shares the key buffer with KeepDeclaration; each call fills it anew, so nothing may rely on
  // its content between calls.
  fKeyBuffer.assign(text);
  auto known = fStyleAttributes.find(fKeyBuffer);
  if (known == fStyleAttributes.end()) {
    std::vector<sCSSDeclaration> declarations;
    ParseCSSDeclarations(FromUTF8(text), declarations);
    // Expanded before it is kept, so this too happens once for each text. The key is the text
    // alone, which relies on the root font size staying the same between calls.
    ExpandDeclarations(declarations, fRootFontTWIPS);
    known = fStyleAttributes.emplace(fKeyBuffer, std::move(declarations)).first;
  }
  return known->second;
}

// Writes what children take over into computed, and what belongs to this element's own box into
// style. Declarations come in cascade order, so a later one overwrites an earlier one.
void ForeignReader::ApplyDeclaration(const sCSSDeclaration& declaration, const DeclarationKind& kind,
                                     Computed& computed, ElementStyle& style) {
  const VString& value = declaration.fValue;
  // What reads the same in the same context is read once.
  auto readValue = [&](bool contextual) -> std::pair<ReadValue&, bool> {
    // A value that does not depend on the context gets zeros in the key, so it has one entry
    // wherever it is used. The others have one for each font size, width and inline state they are
    // met in.
    ReadKey key{&declaration, contextual ? computed.fontTWIPS : 0, contextual ? computed.widthTWIPS : 0,
                contextual && style.display == eDisplay::kInline};
    // added tells the caller to fill the new entry. A value that cannot be read leaves its entry
    // empty, and that too is remembered, so it is not tried again.
    auto [at, added] = fReadValues.try_emplace(key);
    return {at->second, added};
  };
  switch (kind.kind) {
    case eDeclarationKind::kIgnored:
      return;
    case eDeclarationKind::kProperty:
      ApplyProperty(declaration, kind, computed, style);
      return;
    case eDeclarationKind::kDisplay:
      // A value not listed here, such as "flex", leaves the display the element already had.
      if (value.EqualToUSASCIICString("none"))
        style.display = eDisplay::kNone;
      else if (value.EqualToUSASCIICString("block"))
        style.display = eDisplay::kBlock;
      else if (value.EqualToUSASCIICString("list-item"))
        style.display = eDisplay::kListItem;
      else if (value.EqualToUSASCIICString("inline") || value.EqualToUSASCIICString("inline-block"))
        style.display = eDisplay::kInline;
      return;
    case eDeclarationKind::kWhiteSpace:
      // "pre", "pre-wrap" and "pre-line" all count as preformatted; any other value, such as
      // "normal", turns it off again.
      style.pre = value.BeginsWith(VString("pre"));
      return;
    case eDeclarationKind::kMargin:
    case eDeclarationKind::kPadding:
    case eDeclarationKind::kMarginSide:
    case eDeclarationKind::kPaddingSide: {
      const bool margin = kind.kind == eDeclarationKind::kMargin || kind.kind == eDeclarationKind::kMarginSide;
      auto [read, added] = readValue(true);
      // The flag lets negative lengths through for margins alone.
      if (added) read.sides = ReadSides(value, computed, margin);
      if (!read.sides) return;
      auto& sides = margin ? style.margin : style.padding;
      if (kind.kind == eDeclarationKind::kMargin || kind.kind == eDeclarationKind::kPadding) {
        for (size_t side = 0; side < sides.size(); ++side) sides[side] = (*read.sides)[side];
      } else {
        // A one-side declaration has a single length, which ReadSides has copied to all four; the
        // top one stands for it whichever side is set.
        sides[kind.side] = (*read.sides)[kCSSSideTop];
      }
      return;
    }
    case eDeclarationKind::kFontFamily: {
      auto [read, added] = readValue(false);
      if (added) std::tie(read.family, read.familyReset) = FirstFontFamily(value, fFontLookups);
      // An empty family is set just when the list asked for the default font; otherwise it means
      // that the parent's font stays.
      if (!read.family.IsEmpty() || read.familyReset) computed.chars.SetFontName(read.family);
      return;
    }
    case eDeclarationKind::kFontSize: {
      auto [read, added] = readValue(true);
      if (added) {
        // Cascade has put the parent's font size into computed at this point, so em and percent
        // are taken of that. With a parent of 240 twips, "1.5em" gives 360, which is 18 points.
        if (auto size = PropertyFromCSS(kDOC_PROP_FONT_SIZE, value, {fOptions.dpi, computed.fontTWIPS, true})) {
          sLONG twips = size->GetDimension().GetNumberTWIPS(computed.fontTWIPS);
          // Zero and negative sizes are left out of the entry, so such a declaration changes
          // nothing.
          if (twips > 0) read.fontTWIPS = twips;
        }
      }
      if (read.fontTWIPS) {
        // The twips for later em lengths and the points of the text style are set together;
        // Cascade looks at the latter to see whether a size was read.
        computed.fontTWIPS = *read.fontTWIPS;
        computed.chars.SetFontSize(ICSSUtil::TWIPSToPoint(*read.fontTWIPS));
      }
      return;
    }
    case eDeclarationKind::kFontWeight: {
      // The weight so far serves as the base for relative values. The text style knows just bold
      // or not, so it is reduced to one of two weights, and the result is cut down to bold or not
      // again.
      sLONG parent = computed.chars.GetBold() == 1 ? kFontWeightBold : kFontWeightNormal, weight = 0;
      if (FontWeightFromCSS(value, parent, weight)) computed.chars.SetBold(weight >= kFontWeightBold);
      return;
    }
    case eDeclarationKind::kBackground:
      // Takes the first word that reads as a colour and ignores the rest: "no-repeat red" gives
      // red. Without a colour the box keeps the background it had.
      for (const VString& word : value.Split(u' ', false)) {
        if (auto color = PropertyFromCSS(kDOC_PROP_BACKGROUND_COLOR, word)) {
          style.box[kDOC_PROP_BACKGROUND_COLOR] = *color;
          break;
        }
      }
      return;
    case eDeclarationKind::kPosition:
      // Any other value, "relative" and "static" included, clears the flag an earlier declaration
      // may have set.
      style.positioned = value.EqualToUSASCIICString("absolute") || value.EqualToUSASCIICString("fixed");
      return;
    case eDeclarationKind::kLeft:
    case eDeclarationKind::kTop: {
      VDimensionCSS offset;
      // The offsets are just noted here; Cascade judges them when the whole box is known. One that
      // cannot be read, such as "auto", leaves the earlier one standing.
      if (offset.FromStringCSS(value, fOptions.dpi, true, computed.fontTWIPS, kCSSLengthNegativeAllowed))
        (kind.kind == eDeclarationKind::kLeft ? style.left : style.top) = offset.GetNumberTWIPS(computed.widthTWIPS);
      return;
    }
    case eDeclarationKind::kVisibility:
      // Every other value clears the flag, so a later "visible" undoes an earlier "hidden" on the
      // same element.
      style.hidden = value.EqualToUSASCIICString("hidden") || value.EqualToUSASCIICString("collapse");
      return;
    case eDeclarationKind::kTextDecorationLine:
      if (auto decoration = PropertyFromCSS(kDOC_PROP_TEXT_DECORATION, value)) {
        sLONG bits = decoration->GetSLONG();
        // Decorations add up: a line-through inside underlined text keeps the underline. A value
        // without any bits, as "none" gives, takes both off.
        if (bits & kTextDecorationUnderline) computed.chars.SetUnderline(1);
        if (bits & kTextDecorationLineThrough) computed.chars.SetStrikeout(1);
        if (bits == 0) computed.chars.SetUnderline(0), computed.chars.SetStrikeout(0);
      }
      return;
    case eDeclarationKind::kBorder: {
      // Starts from the borders set so far, so "border-left" after "border" changes the left side
      // and keeps the other three.
      sRectCSS styles =
          style.box.count(kDOC_PROP_BORDER_STYLE) ? style.box[kDOC_PROP_BORDER_STYLE].GetRectCSS() : sRectCSS();
      sRectCSS colors = style.box.count(kDOC_PROP_BORDER_COLOR) ? style.box[kDOC_PROP_BORDER_COLOR].GetRectCSS()
                                                                : sRectCSS::All(static_cast<sLONG>(kRGBAOpaqueAlpha));
      sRectDimensionCSS widths = style.box.count(kDOC_PROP_BORDER_WIDTH)
                                     ? style.box[kDOC_PROP_BORDER_WIDTH].GetRectDimension()
                                     : sRectDimensionCSS();
      auto eachSide = [&kind](auto&& set) {
        for (const auto& [name, side] : kSideNames)
          if (kind.borderSides[side]) set(side);
      };
      // The words may come in any order, so each is tried as a style, then a colour, then a width.
      // In "1px solid red" the first word fails as style and colour and is read as the width. A
      // word that is none of these is ignored.
      for (const VString& word : value.Split(u' ', false)) {
        if (auto border = PropertyFromCSS(kDOC_PROP_BORDER_STYLE, word)) {
          eachSide([&](eCSSSide side) { styles[side] = border->GetRectCSS()[side]; });
        } else if (auto color = PropertyFromCSS(kDOC_PROP_BORDER_COLOR, word)) {
          eachSide([&](eCSSSide side) { colors[side] = color->GetRectCSS()[side]; });
        } else {
          VDimensionCSS width;
          if (width.FromStringCSS(word, fOptions.dpi, true, computed.fontTWIPS))
            eachSide([&](eCSSSide side) { widths[side] = VDimensionCSS(width.GetNumberTWIPS()); });
        }
      }
      style.box[kDOC_PROP_BORDER_STYLE] = VDocProperty(styles);
      style.box[kDOC_PROP_BORDER_COLOR] = VDocProperty(colors);
      style.box[kDOC_PROP_BORDER_WIDTH] = VDocProperty(widths);
      return;
    }
  }
}

// Reads a value once for each context, then files it by its nature: character properties into the
// text style, inherited ones into computed for the children, the others into the element's box.
void ForeignReader::ApplyProperty(const sCSSDeclaration& declaration, const DeclarationKind& kind, Computed& computed,
                                  ElementStyle& style) {
  const bool inlineBox = style.display == eDisplay::kInline;
  // The inline state is part of the key because it decides below which property vertical-align
  // becomes.
  auto [at, added] = fReadValues.try_emplace(ReadKey{&declaration, computed.fontTWIPS, computed.widthTWIPS, inlineBox});
  ReadValue& value = at->second;
  if (added) {
    eDocProperty id = kind.info->id;
    // On inline boxes these are the run's.
    if (id == kDOC_PROP_VERTICAL_ALIGN && inlineBox) id = kDOC_PROP_CHAR_VERTICAL_ALIGN;
    // Kept with the value, because it can differ from the id in kind.info and a later hit in the
    // cache skips this block.
    value.id = id;
    value.property = PropertyFromCSS(id, declaration.fValue, {fOptions.dpi, computed.fontTWIPS, true});
    // Lengths are resolved against the width here; character properties keep theirs.
    std::optional<VDocProperty>& read = value.property;
    if (read && !IsCharacterProperty(id)) {
      // With a width of 9000 twips, "50%" becomes 4500. Line height is left out because its
      // percentages are not of the width.
      if (read->IsDimension() && !read->GetDimension().IsEmpty() && id != kDOC_PROP_LINE_HEIGHT) {
        const VDimensionCSS& length = read->GetDimension();
        read = VDocProperty(VDimensionCSS(length.GetNumberTWIPS(computed.widthTWIPS)));
      } else if (read->IsRectDimension()) {
        sRectDimensionCSS rect = read->GetRectDimension();
        // Sides that were not given stay empty and are not turned into zero.
        for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
          if (!rect[side].IsEmpty()) rect[side] = VDimensionCSS(rect[side].GetNumberTWIPS(computed.widthTWIPS));
        read = VDocProperty(rect);
      }
    }
  }
  if (!value.property) return;
  const eDocProperty id = value.id;
  const VDocProperty& read = *value.property;
  if (IsCharacterProperty(id)) {
    if (!fScratch) fScratch = VRefPtr<VDocNode>::Adopt(new VDocNode(kDOC_NODE_TYPE_CLASS_STYLE));
    // The scratch node is used again for every character property; without clearing it, the
    // previous one would be applied once more.
    fScratch->ClearAllProps();
    fScratch->SetProperty(id, read);
    CharPropsToTextStyle(*fScratch, computed.chars);
    return;
  }
  if (kind.info->inheritance == ePropInheritance::kInherited)
    computed.inherited[id] = read;
  else
    style.box[id] = read;
  // The list type is also kept as a plain number in computed, next to its place among the
  // properties.
  if (id == kDOC_PROP_LIST_STYLE_TYPE) computed.listType = read.GetSLONG();
}

// Lists the declarations from weakest to strongest, so applying them in turn gives the cascade.
// They are pointers into lasting storage, not copies.
void ForeignReader::CollectDeclarations(const HTMLNode& element, std::vector<const sCSSDeclaration*>& out) {
  for (const sCSSDeclaration& declaration : UserAgentDeclarations(element.name)) out.push_back(&declaration);
  // Presentational attributes come before the author's style sheets.
  auto presentational = [&](const char* attribute, const char* property) {
    if (const std::string_view* value = Attribute(element, attribute))
      out.push_back(&KeepDeclaration(property, *value));
  };
  presentational("align", "text-align");
  presentational("bgcolor", "background-color");
  if (element.IsElement("font")) {
    presentational("color", "color");
    presentational("face", "font-family");
    if (const std::string_view* size = Attribute(element, "size")) {
      // The seven HTML font sizes, indexed by n - 1. Relative sizes count from 3: "-1" becomes 2
      // and gives 10pt, while "9" is cut to 7 and gives 36pt. Text that is no number adds nothing.
      static constexpr const char* kFontSizes[] = {"7.5pt", "10pt", "12pt", "13.5pt", "18pt", "24pt", "36pt"};
      sLONG8 n = 3;
      VString text = FromUTF8(*size);
      bool relative = !text.IsEmpty() && (text[0] == u'+' || text[0] == u'-');
      if (text.GetLong(n)) {
        if (relative) n += 3;
        n = std::clamp<sLONG8>(n, 1, 7);
        out.push_back(&KeepDeclaration("font-size", kFontSizes[n - 1]));
      }
    }
  }
  // Follows the face attribute and precedes the author's rules, which can therefore still change
  // it.
  if (IsMonospace(element.name)) out.push_back(&KeepDeclaration("font-family", kMonospaceFont));
  if (element.IsElement("pre") || element.IsElement("listing") || element.IsElement("xmp") ||
      element.IsElement("plaintext"))
    out.push_back(&KeepDeclaration("white-space", "pre"));

  // Specificity, then the order of the rule, then its declarations.
  std::vector<std::pair<uLONG, std::pair<size_t, const std::vector<sCSSDeclaration>*>>> matched;
  for (const MatchedRule& rule : fSelectors)
    if (Matches(rule.selector, element))
      matched.push_back({rule.selector.specificity, {rule.order, rule.declarations}});
  // The more specific rule comes later and so wins; among equals it is the one with the higher
  // order.
  std::stable_sort(matched.begin(), matched.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.first < b.second.first;
  });
  // Important declarations are held back here and appended after everything else. The list is a
  // member so its memory is used again, and it must be emptied first.
  std::vector<const sCSSDeclaration*>& important = fImportant;
  important.clear();
  for (const auto& rule : matched)
    for (const sCSSDeclaration& declaration : *rule.second.second)
      (declaration.fImportant ? important : out).push_back(&declaration);
  // The style attribute comes after every rule, whatever its specificity. Its important
  // declarations likewise follow those of the sheets.
  if (const std::string_view* inlineStyle = Attribute(element, "style"))
    for (const sCSSDeclaration& declaration : StyleAttribute(*inlineStyle))
      (declaration.fImportant ? important : out).push_back(&declaration);
  out.insert(out.end(), important.begin(), important.end());
}

// Takes computed holding the parent's state and leaves the element's own in it, so the caller must
// pass a copy if it still needs the parent's. The box and display are returned separately.
ElementStyle ForeignReader::Cascade(const HTMLNode& element, Computed& computed) {
  ElementStyle style;
  // The element's name gives the display to start from; a display declaration may change it below.
  style.display = IsBlockElement(element.name) ? eDisplay::kBlock : eDisplay::kInline;
  if (element.IsElement("li")) style.display = eDisplay::kListItem;
  if (element.IsElement("table")) style.display = eDisplay::kTable;
  if (IsSkippedElement(element.name)) style.display = eDisplay::kNone;

  // Both lists are members used again for every element, so they hold good just until the next
  // call.
  fDeclarations.clear();
  CollectDeclarations(element, fDeclarations);
  fKindsOfDeclarations.clear();
  // Runs parallel to fDeclarations: the same index gives a declaration and its kind.
  for (const sCSSDeclaration* declaration : fDeclarations) fKindsOfDeclarations.push_back(&Kind(*declaration));
  // Font size first: em lengths of the same element are taken of it. Each font size is taken
  // of the parent's, and the last one read wins; they never compound.
  const sLONG parentFontTWIPS = computed.fontTWIPS;
  sLONG fontTWIPS = parentFontTWIPS;
  for (size_t i = 0; i < fDeclarations.size(); ++i)
    if (fKindsOfDeclarations[i]->kind == eDeclarationKind::kFontSize) {
      computed.fontTWIPS = parentFontTWIPS;
      const auto before = computed.chars.GetFontSize();
      // The unset size is a marker: if it is still there after the declaration, nothing was read,
      // and the size from before is put back.
      computed.chars.SetFontSize(kFontSizeUnset);
      ApplyDeclaration(*fDeclarations[i], *fKindsOfDeclarations[i], computed, style);
      if (computed.chars.GetFontSize() != kFontSizeUnset)
        fontTWIPS = computed.fontTWIPS;
      else
        computed.chars.SetFontSize(before);
    }
  // Set before the other declarations are read. With a parent of 240 twips and a font-size of 2em,
  // a margin of 1em is 480 and not 240.
  computed.fontTWIPS = fontTWIPS;
  for (size_t i = 0; i < fDeclarations.size(); ++i)
    if (fKindsOfDeclarations[i]->kind != eDeclarationKind::kFontSize)
      ApplyDeclaration(*fDeclarations[i], *fKindsOfDeclarations[i], computed, style);
  // Waits until all declarations are in, since left, top, width and height may come in any order.
  // Either reason ends as if the element had display none.
  if (style.hidden || (style.positioned && LiesOffThePage(style, computed))) style.display = eDisplay::kNone;
  return style;
}

}  // namespace nubo::html::foreign
