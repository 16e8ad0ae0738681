// The reader of other HTML, shared by the files it is spread over: the walk of the tree
// (HTMLForeignReader.cpp), the cascade of declarations (HTMLForeignCascade.cpp, with
// HTMLDeclarationExpansion.cpp), style sheets (HTMLForeignStyleSheets.cpp), tables
// (HTMLForeignTables.cpp) and inline svg (HTMLForeignSVG.cpp). Internal to the HTML layer.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/css/VCSSDeclarations.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/html/HTMLDialect.h"
#include "toolbox/html/HTMLProperties.h"
#include "toolbox/html/HTMLReaderCommon.h"
#include "toolbox/html/HTMLStyleSheet.h"

namespace nubo::html::foreign {

// The text width that percentages are taken of outside a table: an A4 page within margins.
constexpr sLONG kDefaultTextWidthTWIPS = 9071;

constexpr const char* kMonospaceFont = "Courier New";
// The font of text that names none.
constexpr const char* kDefaultFontName = "Times New Roman";

enum class eDisplay { kInline, kBlock, kListItem, kNone, kTable };

// Element kinds a browser knows; unknown elements are inline and keep their text.
bool IsBlockElement(std::string_view name);
bool IsSkippedElement(std::string_view name);

// The inherited state of an element.
struct Computed {
  VTextStyle chars;  // character formatting, every field that applies
  sLONG fontTWIPS = kCSSMediumFontSizeTWIPS;
  std::map<eDocProperty, VDocProperty> inherited;  // text-align, line-height, text-indent, direction
  sLONG indentLeft = 0, indentRight = 0;           // from the margins and paddings of blocks around
  sLONG widthTWIPS = kDefaultTextWidthTWIPS;       // what percentages are taken of
  sLONG insetTWIPS = 0;  // what of the indents the width above still holds (paddings, list indents)
  bool pre = false;
  sLONG listLevel = 0;
  sLONG listType = kListStyleNone;
  std::string heading;      // "h1".."h6" inside a heading
  VTextStyle headingChars;  // what the heading's class style gives
};

// The declarations of one element after the cascade, split by what they do.
struct ElementStyle {
  std::map<eDocProperty, VDocProperty> box;             // margins, padding, borders, background ... (resolved)
  std::array<std::optional<sLONG>, 4> margin, padding;  // twips by eCSSSide
  eDisplay display = eDisplay::kInline;
  std::optional<bool> pre;
  // Boxes that a browser places out of the flow, and where; only to tell whether they lie
  // wholly off the page, which a browser does not print.
  bool positioned = false;
  std::optional<sLONG> left, top;
  bool hidden = false;  // visibility: hidden or collapse
};

// What a declaration's property asks of the reader, found once for each declaration.
enum class eDeclarationKind : uBYTE {
  kIgnored,
  kProperty,  // a property of the table
  kDisplay,
  kWhiteSpace,
  kMargin,
  kPadding,
  kMarginSide,
  kPaddingSide,
  kFontFamily,
  kFontSize,
  kFontWeight,
  kBackground,
  kTextDecorationLine,
  kBorder,  // "border" and "border-<side>": width, style and colour in any order
  kPosition,
  kLeft,
  kTop,
  kVisibility,
};

struct DeclarationKind {
  eDeclarationKind kind = eDeclarationKind::kIgnored;
  eCSSSide side = kCSSSideTop;            // of a margin or padding side
  std::array<bool, 4> borderSides{};      // of a border, by eCSSSide
  const DocPropertyInfo* info = nullptr;  // of a property of the table
};

// What a declaration's property asks of the reader.
DeclarationKind ClassifyDeclaration(const VString& name);

// Rewrites declarations as the cascade applies them: the font shorthand as its longhands, the
// global keywords as what they stand for (or dropped), and, with a root font size, rem lengths
// in points.
void ExpandDeclarations(std::vector<sCSSDeclaration>& declarations, sLONG rootTWIPS);

// Style sheets that a page links or imports: at most this many, this deep in imports, this
// large each and all together.
constexpr sLONG kHTMLMaxLinkedStyleSheets = 256;
constexpr sLONG kHTMLMaxImportDepth = 16;
constexpr VSize kHTMLMaxStyleSheetBytes = VSize(8) << 20;
constexpr VSize kHTMLMaxLinkedStyleSheetBytes = VSize(32) << 20;

// A length of a presentational attribute (bare numbers are pixels), percentages taken of
// `reference`; none when negative or unreadable.
std::optional<sLONG> ReadPixelsOrPercent(const std::string_view* text, Real dpi, sLONG reference);

// The indent of each list level, and of blockquote and dd: 40 px.
constexpr sLONG kListIndentTWIPS = 600;

inline const std::string_view* Attribute(const HTMLNode& element, const char* name) {
  return element.FindAttribute(name);
}

// The least and greatest widths of a cell's content, as a browser's automatic table layout
// measures them: its widest word, and its longest line unbroken.
struct ContentWidths {
  Real least = 0, greatest = 0;  // points
  Real line = 0;                 // the open line
  void EndLine() {
    greatest = std::max(greatest, line);
    line = 0;
  }
};

class ForeignReader {
 public:
  explicit ForeignReader(const ReadOptions& options) : fOptions(options) {}
  VRefPtr<VDocText> Read(const HTMLNode& root);

 private:
  // A text space being filled: the container and its open paragraph.
  struct Flow {
    VDocNode* container = nullptr;
    ParagraphBuilder text;
    bool open = false;
    bool lastSpace = true;
    Computed block;                                     // the state of the block the open paragraph belongs to
    std::map<eDocProperty, VDocProperty> paragraphBox;  // the box of the element that is the paragraph
    VString paragraphClass;
    sLONG pendingTop = 0, lastBottom = 0;
    VDocParagraph* lastParagraph = nullptr;
    bool listItemPending = false;
    bool skipLeadingNewline = false;
    sLONG listStart = 0;
    VString paragraphID;              // the id of the element that the open paragraph is
    VString pendingID;                // the id of an element around the next node made (a section, a div)
    ContentWidths* widths = nullptr;  // measured inside table cells
  };

  void ReadHead(const HTMLNode& root);
  // Adds the rules of a sheet, its imports' first; `sheetURL` is where it was read (empty for
  // a style element), which its imports are relative to.
  void AddStyleSheet(const VString& text, const VString& sheetURL, sLONG depth);
  // Reads a linked or imported sheet through the document's linked files; one that cannot be
  // read adds nothing.
  void LinkStyleSheet(const VString& url, sLONG depth);
  // Rem lengths take the root's font size from here on.
  void UseRootFontSize(sLONG rootTWIPS);
  // The element's id as a node takes it, or empty when it has none, or a node took it first.
  VString TakeID(const HTMLNode& element);
  // The id that the next node made in the flow gets, if any; taken from the flow.
  VString NodeID(Flow& flow);
  void PageRule(const CSSRule& rule);
  ElementStyle Cascade(const HTMLNode& element, Computed& computed);
  // The declarations of an element in cascade order, important ones last.
  void CollectDeclarations(const HTMLNode& element, std::vector<const sCSSDeclaration*>& out);
  void ApplyDeclaration(const sCSSDeclaration& declaration, const DeclarationKind& kind, Computed& computed,
                        ElementStyle& style);
  void ApplyProperty(const sCSSDeclaration& declaration, const DeclarationKind& kind, Computed& computed,
                     ElementStyle& style);
  std::optional<std::array<sLONG, 4>> ReadSides(const VString& value, const Computed& computed, bool negative) const;
  // A declaration made by the reader (from an attribute), kept for the whole reading so that
  // what is read of it is read once.
  const sCSSDeclaration& KeepDeclaration(std::string_view property, std::string_view value);
  const std::vector<sCSSDeclaration>& StyleAttribute(std::string_view text);
  const DeclarationKind& Kind(const sCSSDeclaration& declaration);
  void Walk(const HTMLNode& element, const Computed& computed, Flow& flow);
  void Element(const HTMLNode& element, const Computed& parent, Flow& flow);
  void Block(const HTMLNode& element, Computed& computed, const ElementStyle& style, Flow& flow);
  void Text(std::string_view utf8, const Computed& computed, Flow& flow);
  void OpenParagraph(const Computed& computed, Flow& flow);
  void Flush(Flow& flow);
  void EndFlow(Flow& flow);
  void Picture(const HTMLNode& element, const Computed& computed, Flow& flow);
  // An svg element is a picture of its own, at its own size.
  void InlineSVG(const HTMLNode& element, const Computed& computed, Flow& flow);
  // A picture of the text at the point: its style's size, measured, in a run of its own.
  void AppendPicture(VRefPtr<VDocImage> image, ElementStyle& style, const Computed& computed, Flow& flow);
  void Table(const HTMLNode& element, const Computed& computed, const ElementStyle& style, Flow& flow);
  VTextStyle RunStyle(const Computed& computed) const;
  // Adds text, as it is shown, to the widths of the cell being read.
  void MeasureText(const VString& text, const Computed& computed, ContentWidths& widths);
  struct MeasuredFont;
  MeasuredFont& FontToMeasure(const Computed& computed);
  void MeasurePicture(const VDocImage& image, Flow& flow);
  void HeadingClass(const std::string& heading, const Computed& computed);

  const ReadOptions& fOptions;
  VRefPtr<VDocText> fDocument;
  struct MatchedRule {
    CSSSelector selector;
    size_t order;
    const std::vector<sCSSDeclaration>* declarations;
  };
  std::vector<CSSRule> fRules;
  std::vector<MatchedRule> fSelectors;
  std::map<std::string, VTextStyle, std::less<>> fHeadingChars;
  std::unordered_set<VString> fIDs;  // ids given to nodes
  std::unordered_set<VString> fStyleSheetURLs;
  sLONG fStyleSheetsRead = 0;
  VSize fStyleSheetBytes = 0;
  sLONG fRootFontTWIPS = 0;  // 0 until the root's font size is known
  size_t fFontLookups = 0;   // families asked of the system
  // Fonts that text is measured with, by name and face. A word is as wide as its characters'
  // advances (kerning aside, which column widths need not know), each measured once at one
  // size: widths scale with the size.
  struct MeasuredFont {
    VRefPtr<VFont> font;
    std::array<std::unique_ptr<std::array<float, 256>>, 256> advances;  // by UTF-16 unit, in blocks of 256
    Real Width(std::u16string_view word);                               // in points at kMeasuredFontSize
  };
  static constexpr GReal kMeasuredFontSize = 12;
  static constexpr size_t kMaxMeasuredFonts = 64;
  std::map<std::pair<VString, uLONG>, MeasuredFont> fMeasuredFonts;
  MeasuredFont* fLastMeasured = nullptr;  // the font of the text measured last
  VString fLastMeasuredName;
  uLONG fLastMeasuredFace = 0;

  // Every declaration applied lives as long as the reader (the browser's, the style sheets',
  // and those kept here), so what its property means and what its value reads as in a
  // context are found once.
  std::unordered_map<std::string, sCSSDeclaration> fKeptDeclarations;
  std::unordered_map<std::string, std::vector<sCSSDeclaration>> fStyleAttributes;
  std::string fKeyBuffer;
  std::unordered_map<const sCSSDeclaration*, DeclarationKind> fKinds;
  // A value as read in a context: the font size and width that em and percentages take.
  struct ReadKey {
    const sCSSDeclaration* declaration;
    sLONG fontTWIPS, widthTWIPS;
    bool inlineBox;
    bool operator==(const ReadKey&) const = default;
  };
  struct ReadKeyHash {
    size_t operator()(const ReadKey& key) const {
      size_t hash = std::hash<const void*>()(key.declaration);
      hash = hash * 31 + static_cast<size_t>(key.fontTWIPS);
      hash = hash * 31 + static_cast<size_t>(key.widthTWIPS);
      return hash * 2 + key.inlineBox;
    }
  };
  struct ReadValue {
    std::optional<std::array<sLONG, 4>> sides;  // margin and padding
    std::optional<sLONG> fontTWIPS;             // font-size
    VString family;                             // font-family
    bool familyReset = false;                   // font-family: initial
    eDocProperty id = kDOC_PROP_VERSION;        // another property, resolved
    std::optional<VDocProperty> property;
  };
  std::unordered_map<ReadKey, ReadValue, ReadKeyHash> fReadValues;
  // Buffers of Cascade, which no element's cascade enters again.
  std::vector<const sCSSDeclaration*> fDeclarations, fImportant;
  std::vector<const DeclarationKind*> fKindsOfDeclarations;
  VRefPtr<VDocNode> fScratch;  // character properties pass through it into run styles
};

}  // namespace nubo::html::foreign
