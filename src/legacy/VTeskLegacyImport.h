// The reader of the host's older binary word-processor documents.
//
// A legacy document is an optional prefix, start and byte-order markers, an engine header, a
// block of typed resources (fonts, style sheets, page parameters, pictures, expressions,
// header and footer texts, document information) and the tagged body text that fills the rest.
// Either byte order is read: the byte-order marker tells which, and every four-letter code that
// reads reversed switches the reading of its stream.
//
// One importer serves the whole library; imports run one at a time under its lock. The record
// below is the working memory of one import: the resource readers fill it, the body reader uses
// it, and it is reset before and after every import, so nothing of one document reaches the
// next except the log of the last import.
//
// Every size and count read from a file is checked against the bytes that remain before it is
// followed or allocated; damaged input gives a toolbox error (signature 'nubo': 100 memory, 207
// not recognised, 212 unsupported version, 215 malformed) and never a partial document.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VObject.h"
#include "toolbox/core/VStream.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/document/VTextStyle.h"

namespace nubo {

// Codes of the body text's tag records.
enum eLegacyTag : uWORD {
  kLegacyTagLastCharacterAttribute = 13,
  kLegacyTagNoEffect14 = 14,  // 14, 16 and 17 are character attributes without an effect
  kLegacyTagStyleSheet = 15,
  kLegacyTagNoEffect16 = 16,
  kLegacyTagNoEffect17 = 17,
  kLegacyTagTopBorder = 43,  // paragraph attributes that also set the border flags
  kLegacyTagBottomBorder = 44,
  kLegacyTagTabStop = 64,
  kLegacyTagFirstLongRecord = 16000,  // codes from here on carry a payload
  kLegacyTagTab = 16000,
  kLegacyTagPicture = 16001,
  kLegacyTagPageNumber = 24000,
  kLegacyTagExpression = 24001,
  kLegacyTagSoftHyphen = 24002,
  kLegacyTagColumnBreak = 24003,
  kLegacyTagPageBreak = 24004,
  kLegacyTagDateTime = 24005,
  kLegacyTagHyperlink = 24006,
  kLegacyTagHTMLExpression = 24007,
};

// One picture placed on pages rather than in the text, as the page-pictures resource lists it.
struct VTeskLegacyImageInPage {
  sLONG fHOffset = 0;  // twips
  sLONG fVOffset = 0;
  sLONG fExpressionWidth = 0;
  sLONG fExpressionHeight = 0;
  sLONG fDisplayWidth = 0;  // after the size choice: the size the picture node gets
  sLONG fDisplayHeight = 0;
  bool fOldAnchorCodes = false;  // the list predates the current special-page codes
  sLONG fAnchorPage = 0;         // 0 or more: a page index from the first page number
  uBYTE fSpareFlag = 0;
  uBYTE fLayoutFlag = 0;  // non-zero: behind the text
  sWORD fDisplayMode = 0;
  sWORD fKeepSizeWord = 0;
  sWORD fResourceID = 0;
  bool fIsExpression = false;  // shows the expression resource of the id, not a picture
};

// Tab stops of a node: parallel lists whose last entry is the default interval.
struct VLegacyTabList {
  std::vector<sLONG> types;
  std::vector<VDimensionCSS> offsets;
  std::vector<sLONG> leadings;
};

// Tab stops collected from the body's tags for the open paragraph, sorted by offset.
struct VLegacyTabRecords {
  std::vector<sLONG> kinds;
  std::vector<VDimensionCSS> offsets;  // twips
  std::vector<sLONG> leaders;
};

class VTeskLegacyImport : public VObject {
 public:
  static constexpr size_t kMaxLogMessages = 10;
  static constexpr int kSubTextCount = 6;
  // Style sheets hold the values of attributes 0 to this one.
  static constexpr sLONG kLastStyleAttribute = 64;
  // The most live tab stops the body's tags give one paragraph. Every later paragraph carries
  // them all, so without a bound a short run of tags would multiply through the whole document.
  static constexpr size_t kMaxParagraphTabStops = 64;

  VTeskLegacyImport();
  ~VTeskLegacyImport() override;
  VTeskLegacyImport(const VTeskLegacyImport&) = delete;
  VTeskLegacyImport& operator=(const VTeskLegacyImport&) = delete;

  // ---- Entry ----

  // The shared importer, made on first use.
  static VTeskLegacyImport* Get();
  // Deletes the shared importer; it must not run while an import runs.
  static void DeleteInstance();

  // Reads one document from the stream (opened and closed here) into a new document, which
  // `outDocument` receives with the caller's reference; it is null after a failure. `outFlag`
  // (may be null) receives the document's import flag on success; `outLog` (may be null) the
  // log text, on success and failure alike. Returns 0 or a toolbox error code.
  VError Import(VStream& stream, VRefPtr<VDocText>* outDocument, void* hostContext, bool* outFlag, VString* outLog,
                bool convertHTMLExpressions);
  // The same over a block of memory; a null block is kToolboxErrorBadData at once, with the
  // log of the last import untouched.
  VError ImportFromMemory(const void* data, VSize size, VRefPtr<VDocText>* outDocument, void* hostContext,
                          bool* outFlag, VString* outLog, bool convertHTMLExpressions);

  // The log text: empty without messages, else a heading and the kept messages, newest first.
  VString GetLogText() const;
  void LogMessage(const VString& message);
  sLONG GetLogCount() const { return fLogCount; }

  // Sets the per-document fields to their starting values.
  void Reset();

  // ---- Container ----

  VError ReadDocument(VStream& stream, VRefPtr<VDocText>* outDocument, void* hostContext, bool* outFlag,
                      bool convertHTMLExpressions);
  // Id -1 is the document's own header, whose values are kept; any other id only checks it.
  VError ReadEngineHeader(VStream& stream, sLONG id);
  VError ReadResources(VStream& stream);
  VError ReadSubText(VStream& stream, sLONG id, sLONG size);
  // A counted UTF-16 string in the stream's byte order.
  static VError ReadUniString(VStream& stream, VString& outText);

  // ---- Resources ----

  VError ReadDocInfo(VStream& stream);
  VError ReadFontTable(VStream& stream);
  VError ReadPrintRecord(VStream& stream, sLONG size);
  VError ReadPageParams(VStream& stream);
  VError ReadStyleSheet(VStream& stream, sLONG id, const VString& name);
  // Id -1 hands the text back through outText only (expressions of the body).
  VError ReadExpression(VStream& stream, sLONG id, VString* outText);
  // Id -1 registers the picture without keeping it under an id (pictures of the body).
  VError ReadPicture(VStream& stream, sLONG id, VString* outURLID = nullptr, VString* outMimeType = nullptr,
                     sLONG* outWidth = nullptr, sLONG* outHeight = nullptr);
  VError ReadPageImages(VStream& stream);

  // ---- Pictures ----

  // A new picture node with a legacy display mode; sizes in twips. A size whose longer side
  // passes that of the largest picture the toolbox decodes is scaled down to it.
  static VRefPtr<VDocImage> CreateImage(const VString& urlID, const VString& altText, sLONG width, sLONG height,
                                        sWORD displayMode);
  void BuildPageImages(VDocText& document);

  // ---- Attributes ----

  // Checks one legacy attribute and applies it to a node and/or a run style (either may be
  // null). kToolboxErrorBadData, with nothing changed, for a refused number or value.
  VError ApplyAttribute(sLONG number, sLONG value, VDocNode* node, VTextStyle* runStyle, uLONG* outShadowColor,
                        sLONG* outBorderKind, bool zeroMeansNone) const;
  static uLONG LegacyColorToRGBA(sLONG legacyColor);
  static UniChar SymbolCharToUnicode(uWORD code);
  static void NormalizeDecorations(VDocNode* node, VTextStyle* runStyle, uLONG shadowColor);
  static void NormalizeParagraphBorders(VDocNode& node, sLONG borderStyle, sLONG topFlag, sLONG bottomFlag);
  static void InheritMarginsAndBorders(const VDocNode& source, VDocNode& target);
  static void MakeCSSIdentifier(VString& ioName);

  // ---- Paragraphs ----

  static void FlushStyleRun(sLONG start, sLONG end, std::vector<VTextStyle>& runs,
                            std::unique_ptr<VTextStyle>& runStyle, uLONG shadowColor, bool continueStyle);
  void ApplyTabStops(VDocNode& node, const VLegacyTabRecords& records) const;
  void MergeTabStop(VLegacyTabList& tabs, sLONG offset, sWORD legacyKind, sLONG leader) const;
  // Adds or replaces one record. A removal where `base` (the paragraphs' base style, null for
  // none) has no stop takes back the record at that offset, if any, and adds none. A new stop
  // beyond kMaxParagraphTabStops live stops is dropped.
  static void InsertTabStop(VLegacyTabRecords& records, sLONG offset, sWORD kind, sLONG leader,
                            const VDocNode* base = nullptr);
  // True when the node's tab stops, its default interval aside, hold one at the offset.
  static bool HasTabStopAt(const VDocNode* base, sLONG offset);
  static sLONG RoundToMillimetres(sLONG twips);
  // MergeTabStop for stops that ascend: the entries before `from` are not looked at. Gives the
  // index to look from for the next, greater, offset.
  size_t MergeTabStopFrom(VLegacyTabList& tabs, size_t from, sLONG offset, sWORD legacyKind, sLONG leader) const;
  void BuildParagraph(VDocText& document, VString& text, sLONG styleID, VRefPtr<VDocClassStyle>& attributes,
                      std::vector<VTextStyle>& runs, sLONG borderStyle, sLONG topFlag, sLONG bottomFlag,
                      bool continueAttributes);

  // ---- Body text ----

  // Appends the paragraphs of a tagged text to the document. Main mode is the document's own
  // body: it completes the style tables first and, after the text, registers the styles, places
  // the page pictures and attaches headers and footers. Always 0: damaged records end the text
  // or become "?".
  VError ReadBodyText(const uBYTE* bytes, VSize length, bool swap, VRefPtr<VDocText>& document, bool mainMode);

  // ---- Headers and footers ----

  void BuildHeadersFooters();
  VRefPtr<VDocText> CreateDefaultSubDocument() const;
  void AttachHeadersFooters(VRefPtr<VDocText>& document);

  // ---- What an import leaves for inspection (tests) ----

  OsType GetEngineVersion() const { return fEngineVersion; }
  void SetEngineVersion(OsType version) { fEngineVersion = version; }
  const std::vector<VString>& GetFontNames() const { return fFontNames; }
  std::vector<VString>& FontNames() { return fFontNames; }
  const std::map<sLONG, VString>& GetExpressions() const { return fExpressions; }
  const std::map<sLONG, VString>& GetPictureURLs() const { return fPictureURLs; }
  const std::vector<VTeskLegacyImageInPage>& GetPageImages() const { return fPageImages; }
  VDocClassStyleManager* GetClassStyles() const { return fClassStyles.Get(); }
  VDocClassStyle* GetDocInfoStyle() const { return fDocInfoStyle.Get(); }
  VDocClassStyle* GetStyleClassStyle(sLONG id) const;
  const std::map<sLONG, VString>& GetStyleNames() const { return fStyleNames; }
  sLONG GetDefaultTabWidth() const { return fDefaultTabWidth; }
  sLONG GetFirstPageNumber() const { return fFirstPageNumber; }
  bool GetImportFlag() const { return fImportFlag; }

  struct PageFlags {
    bool leftRightSections = false;
    bool firstPageSection = false;
    bool leftRightHeadersDiffer = false;
    bool firstPageRight = true;
    bool hasHeader = true;
    bool hasFooter = true;
    bool hasFirstHeader = true;
    bool hasFirstFooter = true;
    bool addLeftRightSections = false;
    bool widowOrphanControl = true;
  };
  const PageFlags& GetPageFlags() const { return fPage; }
  PageFlags& Page() { return fPage; }

 private:
  struct BodyReader;

  VRefPtr<VDocClassStyleManager>& ClassStyles();
  VRefPtr<VDocClassStyle> RetainOrMakeClassStyle(const VString& name, bool* outIsNew = nullptr);
  void StoreClassStyle(const VString& name, VDocClassStyle* style);
  VString GetDefaultFont() const;
  void MakeDefaultStyle(sLONG id, const VString& name);
  void RegisterStyleSheets(VDocText& document, bool mainMode);
  static void ReadStyleTabs(VStream& stream, OsType version, std::vector<VDimensionCSS>& offsets,
                            std::vector<sLONG>& types, VError& outError);

  // The log.
  std::deque<VString> fLog;
  sLONG fLogCount = 0;

  // The import.
  void* fHostContext = nullptr;
  OsType fEngineVersion = 0;
  sLONG fEngineValue1 = 0;
  bool fImportFlag = false;
  bool fConvertHTMLExpressions = false;
  sLONG fEngineValue2 = 0;
  sLONG fEngineValue3 = 0;

  // Resources.
  std::vector<VString> fFontNames;
  std::map<sLONG, VString> fPictureURLs;
  sLONG fFirstPageNumber = 1;
  std::vector<VTeskLegacyImageInPage> fPageImages;
  std::map<sLONG, VString> fExpressions;
  sLONG fDefaultTabWidth = 0;  // twips; 0: the toolbox's default interval
  VRefPtr<VDocClassStyle> fDocInfoStyle;
  VRefPtr<VDocClassStyleManager> fClassStyles;

  // Style sheets by legacy id. Id -1 is the style of paragraphs that name none.
  std::map<sLONG, VRefPtr<VDocClassStyle>> fStyleClassStyles;
  std::map<sLONG, bool> fStyleIsParagraph;
  std::map<sLONG, VString> fStyleNames;
  std::map<sLONG, sLONG> fStyleAttr43;   // top border flag, -1 when the style leaves it
  std::map<sLONG, sLONG> fStyleAttr44;   // bottom border flag
  std::map<sLONG, sLONG> fStylePadding;  // twips; -1 for character styles
  std::map<sLONG, VTextStyle> fStyleTextStyles;

  // Headers and footers by page kind, and the raw sub-texts they are read from.
  VRefPtr<VDocText> fHeader, fFooter;
  VRefPtr<VDocText> fFirstHeader, fFirstFooter;
  VRefPtr<VDocText> fLeftHeader, fLeftFooter;
  VRefPtr<VDocText> fRightHeader, fRightFooter;
  VBlobWithPtr fSubTexts[kSubTextCount];
  bool fSubTextSwap[kSubTextCount] = {};

  PageFlags fPage;
  sLONG fNormalStyleID = 1;

  static std::recursive_mutex sLegacyImportLock;
};

}  // namespace nubo
