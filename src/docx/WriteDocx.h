// The .docx export: one stWriteDocx is the whole state of one export of a document as an Office
// Open XML word-processing package. It builds every part of the package in memory from a
// prepared copy of the document, then hands the texts and pictures to a zip writer in one
// pass, so a failure while building leaves the target untouched. It writes; it never reads
// such packages.
//
// The operations are spread over the files of this folder by topic: Package (entry points,
// package parts), DocumentSettings (settings and properties), Content (the body's blocks),
// Runs (their runs), RunText, Bookmarks, Tables, Sections, HeaderFooter, TextBoxes,
// StyleRegistry, StyleConversion, StylesPart, Properties, TabsBorders, FontNames, Numbering,
// Media, Drawings and DrawingGeometry.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docx/XMLWriter.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/VStream.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VPicture.h"
#include "toolbox/layout/WordExportData.h"

namespace nubo {

namespace docx {
// Every failure of the export, whatever its cause: the component's export error.
constexpr VError kErrorExport = MakeError(FourCC("tes1"), 105);
}  // namespace docx

// Bits of the export options word.
constexpr uLONG kDocxOptionPrettyPrint = 4;  // indent the XML of every part

// Flags of WriteNodeProperties.
constexpr uLONG kPropsNoFonts = 0x1;        // no w:rFonts
constexpr uLONG kPropsAutoStyle = 0x2;      // an automatic style: what the node itself sets
constexpr uLONG kPropsListLevel = 0x4;      // list level properties too
constexpr uLONG kPropsBorders = 0x8;        // paragraph borders too
constexpr uLONG kPropsExplicitOff = 0x100;  // switches a base turns on are written off

// Property modes of WriteNodeProperties.
enum ePropsMode : sLONG { kPropsModeRun = 0, kPropsModeParagraph = 1 };

// Page kinds in the keys of headers and footers: section index + kind * kPageKindKeyFactor.
constexpr sLONG kPageKindKeyFactor = 0x10000;

// Lengths of DrawingML: English metric units.
constexpr sLONG8 kEMUPerTwip = 635;
// Fractions of DrawingML (scales, insets, alpha): thousandths of a percent of the whole.
constexpr sLONG8 kDrawingWhole = 100000;

// Colours are 0xAARRGGBB: the alpha byte above the three channels.
constexpr uLONG kAlphaShift = 24;
constexpr uLONG kOpaqueAlpha = 0xFF;

// A bookmark start or end due in the paragraph being written: its position, relative to the
// paragraph's start, and the bookmark's id.
using BookmarkMark = std::pair<sLONG, sLONG>;
using BookmarkMarks = std::vector<BookmarkMark>;

class stWriteDocx {
 public:
  // One exported image as a part knows it.
  struct VImageInfo {
    VString fMediaName;                 // the media file's name, without folder
    VString fRelationshipID;            // the image relationship in the part that recorded it
    VPicture* fPicture = nullptr;       // owned by the package's media list
    VRefPtr<VPictureData> fVectorData;  // an SVG before it was rasterised, for its geometry
  };
  using ImagesBySource = std::unordered_map<VString, VImageInfo>;
  using ImagesByData = std::map<const VPictureData*, VImageInfo>;
  using LinksByTarget = std::unordered_map<VString, VString>;

  stWriteDocx() = default;
  virtual ~stWriteDocx();
  stWriteDocx(const stWriteDocx&) = delete;
  stWriteDocx& operator=(const stWriteDocx&) = delete;

  // ---- Entry points ----
  // Each builds the package from `document` (the prepared copy, which is only read) and the
  // layout's data of it (null: the document's own sections and pictures alone), and writes
  // it to its target at the zip level `level`. `options` is the export options word
  // (kDocxOption... bits); `hostContext` is the host's language context and `cache` the
  // expression cache of the preparation (null: one is made). A failure of the zip writer
  // raises kErrorExport and gives false. The record is empty again afterwards.
  bool ExportToFile(VDocText* document, VFile* file, const sWordExportComputedData* computedData, sLONG level,
                    uLONG options, void* hostContext, VDocCacheOstrelExp* cache);
  bool ExportToStream(VDocText* document, VStream* stream, const sWordExportComputedData* computedData, sLONG level,
                      uLONG options, void* hostContext, VDocCacheOstrelExp* cache);
  bool ExportToMemory(VDocText* document, VMemoryBuffer* memory, const sWordExportComputedData* computedData,
                      sLONG level, uLONG options, void* hostContext, VDocCacheOstrelExp* cache);
  // Returns the record to its empty state.
  void Reset();

  // ---- Package (Package.cpp) ----
  // Fills the part and media lists below from the document.
  void BuildPackage(VDocText* document, const sWordExportComputedData* computedData, uLONG options, void* hostContext,
                    VDocCacheOstrelExp* cache);
  const std::vector<VString>& GetPartNames() const { return fPartNames; }
  const std::vector<VString>& GetPartContents() const { return fPartContents; }
  const std::vector<VString>& GetMediaNames() const { return fMediaNames; }
  const std::vector<VPicture*>& GetMediaPictures() const { return fMediaPictures; }

  enum class ePart {
    kContentTypes,
    kRelationships,
    kDocument,
    kHeader,
    kFooter,
    kNumbering,
    kSettings,
    kStyles,
    kCoreProperties,
    kAppProperties
  };
  // The XML declaration and the root element of a part, with its namespaces; and its end tag.
  static void OpenPart(stXMLWriter& writer, ePart part);
  static void ClosePart(stXMLWriter& writer, ePart part);
  static void AddDefault(stXMLWriter& writer, const VString& extension, const VString& contentType);
  static void AddOverride(stXMLWriter& writer, const VString& partName, const VString& contentType);
  // A relationship with a new id ("rId" and the counter, which then grows); the id goes to
  // outID when given. A null target mode writes none.
  static void AddRelationship(stXMLWriter& writer, sLONG* counter, const VString& type, const VString& target,
                              const char* targetMode, VString* outID);
  static VString MakeRelationshipID(sLONG* counter);
  // Line breaks of a property text become spaces.
  static void NormalizePropertyText(VString& ioText);

  // ---- Body (Content.cpp, Runs.cpp, RunText.cpp, Sections.cpp) ----
  void WriteContent(stXMLWriter& writer, VDocNode* container, stXMLWriter& partRels, sLONG* relCounter,
                    void* hostContext);
  void WriteRunText(stXMLWriter& writer, const VString& text, const VString& runProperties, BookmarkMarks& starts,
                    BookmarkMarks& ends, sLONG basePosition, sLONG from, sLONG to, sLONG transform);
  static void ApplyTextTransform(const VString& text, VString& out, sLONG transform, sLONG from, sLONG to);

  // The state of the sections of the top-level body being written, shared with the table
  // writer.
  struct SectionState {
    sLONG sectionNumber = 1;
    bool firstOfSection = true;
    bool pageMarkPending = false;
    bool columnBreakPending = false;
  };
  // Section properties of one section (Sections.cpp). `startsSection` is true for the first
  // w:sectPr of a document section: only that one restarts page numbers and has a first page.
  void WriteSectionProperties(stXMLWriter& writer, sLONG sectionIndex, stXMLWriter& documentRels, sLONG* relCounter,
                              void* hostContext, VDocClassStyle* sectionStyle, bool startsSection);
  VRefPtr<VDocClassStyle> RetainSectionClassStyle(sLONG sectionIndex, ePageSection pageKind) const;
  // Whether the section's pages are numbered anew from its first number.
  bool RestartsPageNumbers(sLONG sectionIndex) const;

  // ---- Bookmarks (Bookmarks.cpp) ----
  void ReadBookmarks();
  void CollectParagraphBookmarks(const VDocNode& paragraph, sLONG start, sLONG end, BookmarkMarks& outStarts,
                                 BookmarkMarks& outEnds);
  static bool HasBookmarkAt(const BookmarkMarks& marks, sLONG position);
  // Writes the starts (or ends) at the position and takes them out of the list, so that no
  // mark is written twice.
  void WriteBookmarks(stXMLWriter& writer, BookmarkMarks& marks, sLONG position, bool starts);

  // ---- Tables (Tables.cpp) ----
  void WriteTable(stXMLWriter& writer, VDocNode* table, stXMLWriter& partRels, sLONG* relCounter, void* hostContext,
                  bool topLevelBody, SectionState& sections);
  static bool HasEqualTopBottomBorders(const VDocNode& style);
  static bool HasEqualLeftRightBorders(const VDocNode& style);
  static sLONG GetBorderSymmetry(const VDocNode& style);

  // ---- Headers and footers (HeaderFooter.cpp, TextBoxes.cpp) ----
  // Makes sure the part of the section and page kind exists and writes its references into
  // the w:sectPr being written; the part's distance from the page edge goes to outDistance.
  void WriteHeaderFooterPart(eHeaderFooter which, stXMLWriter& writer, VDocNode* sectionStyle, sLONG sectionIndex,
                             ePageSection pageKind, stXMLWriter& documentRels, sLONG* relCounter, sLONG* outDistance,
                             void* hostContext, bool evenPages);
  // Writes a new header or footer part (and its relationships part) and gives the id of its
  // relationship from the document.
  VString WriteHeaderFooterPart(eHeaderFooter which, VDocNode* sectionStyle, VDocNode* container, bool textBox,
                                const std::vector<const sWordExportBox*>& boxes, stXMLWriter& documentRels,
                                sLONG* relCounter, void* hostContext);
  // The header or footer that pages of the kind show, as our layout picks it: the section's
  // for the kind, for all its pages, then those every section shares. With `exactKind`, only
  // one for that page kind itself.
  VDocNode* FindHeaderFooter(eHeaderFooter which, sLONG sectionIndex, ePageSection pageKind, bool allKinds) const;
  // Whether pictures or text boxes lie on the section's first page alone.
  bool HasFirstPageFloats(sLONG sectionIndex) const;
  // The kind of pages (left or right) whose side the section's first page is on.
  ePageSection FirstPageSide(sLONG sectionIndex) const;
  bool NeedsTextBoxForm(const VDocNode& sectionStyle, const VDocNode& container) const;
  // The room our pages leave between the paper's edge and a header's (or footer's) box.
  static sLONG GapToPaperEdge(const VDocNode& container, const VDocNode& sectionStyle, bool header);
  void WriteTextBox(stXMLWriter& writer, VDocNode* sectionStyle, VDocNode* container, stXMLWriter& partRels,
                    sLONG* relCounter, void* hostContext, bool header);

  // ---- Styles (StyleRegistry.cpp, StyleConversion.cpp, StylesPart.cpp) ----
  // What GetStyleIDForNode reports besides the style id.
  struct StyleRequest {
    VDocClassStyle* baseStyle = nullptr;                  // compare with this class style
    VRefPtr<VDocClassStyle>* directFormatting = nullptr;  // receives what is written inline
    sLONG* numberingID = nullptr;                         // paragraphs: their list level's numbering
    bool* listSwitchedOff = nullptr;                      // paragraphs: a class style's list turned off
    bool useClassStyle = true;
    eDocNodeType classStyleKind = kDOC_NODE_TYPE_CLASS_STYLE;  // the kind a class-style node stands for
    VString basedOnName;                                       // class name recorded as based-on instead
  };
  // True when the node has properties of its own to export; the automatic style's id then
  // goes to outStyleID.
  bool GetStyleIDForNode(VDocNode* node, VString* outStyleID, const StyleRequest& request);
  void FindOrAddClassStyle(eDocNodeType kind, VDocClassStyle* style, VString& outStyleID, const VString& basedOnName);
  void MakeStyleID(eDocNodeType kind, VString& outStyleID);
  // A class style of the document by kind and name; with `clone`, paragraph styles come as the
  // export's own copies.
  VRefPtr<VDocClassStyle> RetainClassStyle(eDocNodeType kind, const VString& className, bool clone);
  // The style id under which a class style of the document is written: its class name, unless
  // a style of another kind already has it.
  VString GetClassStyleID(eDocNodeType kind, const VString& className) const;
  static bool IsNumberedListOfClass(const VDocNode& node, const VString& className);
  // The first numbering id above `after` that no list level has.
  sLONG GetNextNumberingID(sLONG after);
  // Gives the list level of a paragraph or paragraph class style its numbering id. Equal
  // levels share one, except that each numbered list that starts again gets its own, or Word
  // would count on from the list before.
  sLONG RegisterListLevel(const VDocNode& source, bool fromClassStyle);

  VRefPtr<VDocClassStyle> CreateNodeClassStyle(VDocNode& node, VDocClassStyle* base,
                                               VRefPtr<VDocClassStyle>* directFormatting, sLONG* numberingID,
                                               bool* listSwitchedOff, eDocNodeType classStyleKind,
                                               bool explicitBasedOn);
  VRefPtr<VDocClassStyle> CreateAdaptedClassStyle(VDocClassStyle& style, eDocNodeType kind);
  static void ClampBorderSpacing(sRectDimensionCSS& ioSpacing);
  static void ClampBorderWidths(sRectDimensionCSS& ioWidths);
  void WriteStylesPart(stXMLWriter& writer);

  // ---- Properties (Properties.cpp, TabsBorders.cpp, FontNames.cpp) ----
  struct PropertyOptions {
    const std::vector<eDocProperty>* explicitSet = nullptr;  // exactly these, without tests
    uLONG flags = 0;
    sLONG pictureBulletID = -1;
    sLONG numberingID = -1;  // paragraph mode: a w:numPr at its place, 0 and up
    bool noProof = false;    // run mode: a w:noProof at its place
    bool runFonts = false;   // run mode: w:rFonts even where the flags leave fonts out
    bool fontFace = true;    // run mode: bold and italic from the face that the font's name gives
  };
  // Writes the node's properties (null: the defaults) as children of a w:rPr or w:pPr, in the
  // order the schema gives; true when anything was written.
  bool WriteNodeProperties(stXMLWriter& writer, const VDocNode* node, ePropsMode mode, const PropertyOptions& options);
  void WriteProperty(stXMLWriter& writer, const VDocNode& node, eDocProperty property, ePropsMode mode, uLONG flags);
  void WriteSpacing(stXMLWriter& writer, const VDocNode& node, bool margins, bool lineHeight);
  void WriteIndentation(stXMLWriter& writer, const VDocNode& node, bool margins, bool textIndent);
  void WriteUnderline(stXMLWriter& writer, const VDocNode& node);
  void WriteStrike(stXMLWriter& writer, const VDocNode& node, uLONG flags);
  static VString ColorToHex(uLONG color, bool darken);

  void WriteTabs(stXMLWriter& writer, const VDocNode& node, sLONG maxTabsPerLine);
  static sLONG GetMaxTabsPerLine(const VString& text);
  static UniChar GetTabLeaderChar(sLONG character);
  static void WriteBorderAttributes(stXMLWriter& writer, sLONG style, uLONG color, const VDimensionCSS& width,
                                    const VDimensionCSS& spacing, bool darken);

  struct ResolvedFont {
    VString family;
    sLONG face = 0;  // kFaceItalic | kFaceBold
  };
  static constexpr sLONG kFaceItalic = 1;
  static constexpr sLONG kFaceBold = 2;
  const ResolvedFont& ResolveFontName(const VString& fullName);
  static void ParseFontFaceName(const VString& fullName, VString& outFamily, sLONG& ioItalic, sLONG& ioWeight);
  static bool ParseItalicWord(const VString& word, sLONG& outItalic);
  static bool ParseWeightWord(const VString& word, sLONG& outWeight);

  // ---- Numbering (Numbering.cpp) ----
  void WriteNumberingPart(stXMLWriter& writer);
  static void ConvertListTextFormat(VString& ioText, bool zeroPadded);
  static VString GetDefaultListFormat(sLONG listStyleType);

  // ---- Pictures (Media.cpp, Drawings.cpp, DrawingGeometry.cpp) ----
  void CollectImage(VDocNode* node, const VString& source, stXMLWriter& partRels, sLONG* relCounter,
                    VImageInfo& outInfo, bool reencodeAtHeight, bool addToPackage);
  VString MakeMediaName(const VString& prefix, const VString& extension);
  static double RasterizeToPNG(VRefPtr<VPictureData>& ioData, double scale);
  static void ReencodeAsJPEG(VRefPtr<VPictureData>& ioData, double scale, const VString* uniqueID);
  // False, with nothing written, for a picture whose source cannot be had (but a bullet's,
  // which gets a transparent stand-in).
  bool WriteDrawing(stXMLWriter& writer, VDocImage* image, stXMLWriter& partRels, sLONG* relCounter,
                    const VString* link, sLONG relativeHeight, bool pictureBullet);
  static void WriteColorWithAlpha(stXMLWriter& writer, uLONG color, bool darken);
  // a:prstGeom of a box: rounded corners where its border is drawn round.
  static void WritePresetGeometry(stXMLWriter& writer, const VDocNode& node, sLONG8 cx, sLONG8 cy);
  // A text box that floats on the page, as a shape anchored where the page shows it.
  void WriteFloatingBox(stXMLWriter& writer, const sWordExportBox& box, stXMLWriter& partRels, sLONG* relCounter);
  // Where a text box's shape lies on its page and what tells it apart in the drawing.
  struct TextBoxAnchor {
    sLONG8 left = 0;  // twips from the page's left and top edges
    sLONG8 top = 0;
    sLONG8 cx = 0;  // its size in EMU
    sLONG8 cy = 0;
    sLONG8 relativeHeight = 0;
    bool behindText = false;
    sLONG id = 0;
    VString name;
  };
  // Opens a text box's shape, from wp:anchor to the a:xfrm in its open wps:spPr.
  static void OpenTextBoxShape(stXMLWriter& writer, const TextBoxAnchor& anchor);
  // a:graphic holding the a:graphicData of the kind `uri`, and their end tags.
  static void OpenGraphic(stXMLWriter& writer, const char* uri);
  static void CloseGraphic(stXMLWriter& writer);
  // The a:xfrm of a shape at its drawing's origin, cx by cy EMU.
  static void WriteShapeTransform(stXMLWriter& writer, sLONG8 cx, sLONG8 cy);
  // Opens `element` (pic:blipFill or a:blipFill) with the embedded picture and no cropping.
  static void OpenBlipFill(stXMLWriter& writer, const char* element, const VString& relationshipID);
  struct DrawingExtent;
  void WriteAnchorPosition(stXMLWriter& writer, const VDocNode& image, const DrawingExtent& extent);
  void WriteBoxFill(stXMLWriter& writer, VDocNode& node, sLONG8 cx, sLONG8 cy, stXMLWriter& partRels,
                    sLONG* relCounter);
  void WriteOutline(stXMLWriter& writer, const VDocNode& node);

  struct DrawingExtent {
    sLONG8 cx = 0;
    sLONG8 cy = 0;
    sLONG8 left = 0, top = 0, right = 0, bottom = 0;  // where the picture lies, EMU
  };
  DrawingExtent ComputeDrawingExtent(const VDocNode& node, const VPicture* picture, const VPictureData* vectorData,
                                     bool pictureBullet) const;
  struct BlipFill {
    bool tile = false;
    sLONG8 left = 0, top = 0, right = 0, bottom = 0;  // stretched into this rectangle, EMU
    VString alignment;
    sLONG8 scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;  // tiles
  };
  BlipFill ComputeBlipFill(const VDocNode& node, const VPicture* picture, const VPictureData* vectorData,
                           sLONG boxWidth, sLONG boxHeight) const;

  // Whether the component asked for reproducible output.
  bool IsDeterministic() const { return fDeterministic; }

 private:
  struct ParagraphContext;
  struct RunContext;
  void WriteParagraph(stXMLWriter& writer, VDocParagraph& paragraph, ParagraphContext& context);
  void WriteStyledRuns(stXMLWriter& writer, VDocParagraph& paragraph, ParagraphContext& context);
  void WriteReferenceRun(stXMLWriter& writer, const VTextStyle& run, RunContext& runContext, ParagraphContext& context);
  void WriteParagraphMarkProperties(stXMLWriter& writer, VDocParagraph& paragraph, VDocClassStyle* paragraphStyle);
  void WriteAnchoredPictureRun(stXMLWriter& writer, const std::vector<VDocImage*>& images, stXMLWriter& partRels,
                               sLONG* relCounter);
  void WriteAnchoredPictureRun(stXMLWriter& writer, const VDocImageList& images, stXMLWriter& partRels,
                               sLONG* relCounter);
  void WritePendingHeaderImages(stXMLWriter& writer, stXMLWriter& partRels, sLONG* relCounter);
  static void WriteSpacerParagraphStart(stXMLWriter& writer, sLONG spaceBefore);
  void WriteBreakParagraph(stXMLWriter& writer, const char* breakType);
  void WriteSectionParagraph(stXMLWriter& writer, SectionState& sections, stXMLWriter& partRels, sLONG* relCounter,
                             void* hostContext);
  void WriteTableHead(stXMLWriter& writer, VDocNode* table, VDocClassStyle* tableStyle,
                      const std::vector<sLONG>& columnWidths);
  void AppendPart(const VString& name, const VString& contents);
  // Writes a whole part, its root element around what `write` puts in it, and appends it.
  void AppendWrittenPart(ePart part, const char* name, void (stWriteDocx::*write)(stXMLWriter&));
  void WriteSettingsPart(stXMLWriter& writer);
  void WriteCoreProperties(stXMLWriter& writer);
  void WriteAppProperties(stXMLWriter& writer);
  void WriteClassStyle(stXMLWriter& writer, eDocNodeType kind, const char* typeName, const VString& className,
                       bool automatic);
  void WriteNormalStyle(stXMLWriter& writer);
  void ReserveDocumentStyleIDs();
  // The start of a list item that continues its list, and the list's first item.
  sLONG ComputeContinuedListStart(const VDocNode& paragraph, const VDocNode** outFirstItem);
  // The number the item shows in our layout.
  sLONG GetListNumber(const VDocNode& paragraph);
  void CollectImageData(VDocNode* node, const VString& source, stXMLWriter& partRels, sLONG* relCounter,
                        VImageInfo& outInfo, bool addToPackage);
  void CollectReencodedImage(VDocNode* node, const VString& source, stXMLWriter& partRels, sLONG* relCounter,
                             VImageInfo& outInfo);
  bool RegisterMediaExtension(const VPictureData& data);
  VString AddImageRelationship(const VString& mediaName, stXMLWriter& partRels, sLONG* relCounter);
  void WritePictureBullet(stXMLWriter& writer, sLONG id, VDocClassStyle& listStyle, stXMLWriter& rels,
                          sLONG* relCounter);

  // The layout's data of the document; null without one.
  const sWordExportComputedData* fComputedData = nullptr;
  // The start of each section (from 1) in the layout's data.
  std::vector<sLONG> fSectionStartPositions;
  const VDocImageList* FindAnchoredImages(sLONG position) const;
  bool HasPageBackground() const;
  // Whether the left pages of a section mirror the margins of its right pages, as the
  // document's page sections set them.
  bool LeftPagesMirrorMargins() const;
  // The first section's page colour: the layout's when it laid the document out, else what
  // the document and its sections set.
  uLONG PageBackgroundColor() const;

  // Options
  bool fPrettyPrint = false;
  bool fDeterministic = false;
  VDocText* fDocument = nullptr;  // the prepared copy; no reference held
  bool fHeaderFooterAutoFit = false;
  // Layout settings of the whole document that Word keeps in its settings.
  bool fMirrorMargins = false;
  bool fEvenAndOddHeaders = false;
  void* fHostContext = nullptr;

  // Styles
  VRefPtr<VDocClassStyleManager> fExportStyles;                       // automatic styles, by style id
  std::set<VString> fUsedTableStyles;                                 // table styles that tables refer to
  std::map<VString, VRefPtr<VDocClassStyle>> fClonedParagraphStyles;  // the export's copies of paragraph styles
  std::unordered_map<VString, VString> fStyleBasedOn;                 // automatic style id to class name
  bool fWritingRunStyle = false;
  bool fInStyledTable = false;  // writing the cells of a table (or of one inside it) that has a table style
  struct NumberingEntry {
    VRefPtr<VDocClassStyle> style;
    const VDocNode* firstItem = nullptr;  // the list's first paragraph; null for a class style
  };
  std::map<sLONG, NumberingEntry> fNumberingStyles;  // numbering id to its list level
  VRefPtr<VDocClassStyle> fSectionStyle;             // "section0", or an empty style
  VRefPtr<VDocCacheOstrelExp> fExpressionCache;
  // Style ids of the document's class styles, by kind and class name, and every id taken.
  std::map<std::pair<eDocNodeType, VString>, VString> fClassStyleIDs;
  std::set<VString> fReservedStyleIDs;
  std::map<eDocNodeType, sLONG> fNextStyleNumber;
  // Automatic styles by kind, based-on name and a fingerprint of their properties.
  std::map<std::tuple<eDocNodeType, VString, size_t>, std::vector<VRefPtr<VDocClassStyle>>> fAutomaticStyleIndex;
  std::map<std::pair<eDocNodeType, VString>, VRefPtr<VDocClassStyle>> fAutomaticStyles;  // by kind and id
  // An automatic style by kind and id, or null.
  VDocClassStyle* FindAutomaticStyle(eDocNodeType kind, const VString& id) const {
    auto found = fAutomaticStyles.find({kind, id});
    return found != fAutomaticStyles.end() ? found->second.Get() : nullptr;
  }
  // List levels by class and first item; list numbers and first items of the paragraphs seen.
  std::map<std::pair<VString, const VDocNode*>, std::vector<sLONG>> fNumberingIndex;
  std::map<sLONG, sLONG> fNextNumberingIDs;  // by block start
  std::unordered_map<const VDocNode*, sLONG> fListNumbers;
  std::unordered_map<const VDocNode*, const VDocNode*> fListFirstItems;
  std::unordered_map<VString, sLONG> fUserParagraphStylePositions;

  // Per-part maps of the part being written (they live on the stack of its writer).
  LinksByTarget* fPartLinks = nullptr;
  ImagesBySource* fPartImagesBySource = nullptr;
  ImagesByData* fPartImagesByData = nullptr;
  ImagesBySource* fPartResizedImages = nullptr;

  // Package
  stXMLWriter* fContentTypes = nullptr;
  std::vector<VString> fPartNames;
  std::vector<VString> fPartContents;
  std::vector<bool> fPartCompressed;
  std::vector<VString> fMediaNames;
  std::vector<VPicture*> fMediaPictures;  // owned
  std::set<VString> fMediaFileNames;
  std::map<VString, sLONG> fNextMediaNumber;  // by extension: names are never reused
  ImagesByData fPackageImagesByData;
  std::set<VString> fMediaExtensions;
  sLONG fNextImageKey = 1;
  std::unordered_map<VString, sLONG> fImageKeys;
  sLONG fNextDrawingID = 1;
  bool fAfterSectionBreak = false;
  sLONG fCurrentSection = 1;  // the section whose pages the blocks and pictures being written lie on

  // Headers and footers
  // Pictures anchored to the pages of the section being written, which the next header part
  // written for their page kind carries; none are shared with another section.
  std::vector<VDocImage*> PageImagesFor(sLONG sectionIndex, ePageSection pageKind) const;
  // The text boxes on the section's pages of the kind, which its header carries.
  std::vector<const sWordExportBox*> PageBoxesFor(sLONG sectionIndex, ePageSection pageKind) const;
  std::vector<VDocImage*> fPendingHeaderImages;
  // The part already written for a header or footer container (null: an empty one).
  std::map<std::pair<eHeaderFooter, const VDocNode*>, VString> fHeaderFooterPartIDs;
  sLONG fNextHeaderNumber = 1;
  sLONG fNextFooterNumber = 1;

  // Bookmarks
  std::map<sLONG, VString> fBookmarkNames;
  std::map<sLONG, sLONG> fBookmarkEnds;
  std::map<sLONG, sLONG> fBookmarkStarts;
  BookmarkMarks fBookmarkStartOrder;
  BookmarkMarks fBookmarkEndOrder;
  size_t fBookmarkStartCursor = 0;
  size_t fBookmarkEndCursor = 0;
  std::set<sLONG> fBookmarksStarted;
  BookmarkMarks fDeferredBookmarkEnds;  // ends whose start comes in a later paragraph
  sLONG fParagraphStart = 0;

  std::unordered_map<VString, ResolvedFont> fFontCache;

  // The styles lately given to runs, by the paragraph style they lie on, their character
  // style and their properties.
  struct RunStyleAnswer {
    const VDocClassStyle* paragraphStyle;
    VString className;
    std::vector<std::pair<eDocProperty, VDocProperty>> properties;
    VString styleID;
    VRefPtr<VDocClassStyle> direct;
    bool styled;
    VString basedOn;
  };
  std::vector<RunStyleAnswer> fRunStyleAnswers;
};

// Gives the export a private copy of the document: dates stamped (the fixed date with
// deterministic output), pictures whose ids are generated renamed "_id" and a number that no
// node uses. The caller owns the copy.
// With `outData`, the layout's data for the export goes there when the export needs it (see
// HasPicturesOnLaidOutPages: pictures or text boxes on one page); it stays empty otherwise, and the export then places
// sections, headers and pictures from the nodes alone.
bool HasPicturesOnLaidOutPages(const VDocText& document);
VRefPtr<VDocText> PrepareDocxCopy(const VDocText& document, bool deterministic,
                                  sWordExportComputedData* outData = nullptr);
// The same on a copy the caller already owns alone.
void PrepareDocxCopyInPlace(VDocText& copy, bool deterministic, sWordExportComputedData* outData = nullptr);

}  // namespace nubo
