// The package: entry points, the parts every package has, the content types and the
// relationships.
#include "component/CTesk.h"
#include "component/VTesk.h"
#include "docx/PackageParts.h"
#include "docx/WriteDocx.h"
#include "objects/TeskPackage.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/VDocProperty.h"

namespace nubo {

using namespace docx;

namespace {

// A page colour of white, or none at all, writes no page background.
constexpr uLONG kNoPageBackground = 0xFFFFFFFF;

bool ReadDeterministicOption() { return (GetTeskOptionFlags() & TESK_OPTION_DETERMINISTIC_OUTPUT) != 0; }

void AddNamespace(stXMLWriter& writer, const char* prefix, const char* uri) { writer.AddAttribute(prefix, uri); }

void AddWordNamespaces(stXMLWriter& writer, bool withDrawing, bool withVML) {
  AddNamespace(writer, "xmlns:w", kNamespaceW);
  if (withDrawing) AddNamespace(writer, "xmlns:wp", kNamespaceWP);
  AddNamespace(writer, "xmlns:r", kNamespaceR);
  if (withVML) AddNamespace(writer, "xmlns:v", kNamespaceV);
}

// OpenPart and ClosePart both take the name from here, which keeps the two root tags of a part
// equal.
const char* RootName(stWriteDocx::ePart part) {
  switch (part) {
    case stWriteDocx::ePart::kContentTypes:
      return "Types";
    case stWriteDocx::ePart::kRelationships:
      return "Relationships";
    case stWriteDocx::ePart::kDocument:
      return "w:document";
    case stWriteDocx::ePart::kHeader:
      return "w:hdr";
    case stWriteDocx::ePart::kFooter:
      return "w:ftr";
    case stWriteDocx::ePart::kNumbering:
      return "w:numbering";
    case stWriteDocx::ePart::kSettings:
      return "w:settings";
    case stWriteDocx::ePart::kStyles:
      return "w:styles";
    case stWriteDocx::ePart::kCoreProperties:
      return "cp:coreProperties";
    case stWriteDocx::ePart::kAppProperties:
      break;
  }
  return "Properties";
}

}  // namespace

// The colour in the computed layout data wins without a look at the document. With neither at
// hand, the answer is the value for no background.
uLONG stWriteDocx::PageBackgroundColor() const {
  if (fComputedData) return fComputedData->fPageBackgroundColor;
  if (!fDocument) return kNoPageBackground;
  return PropertyAs<uLONG>(fDocument->GetPageSectionProperty(kDOC_PROP_BACKGROUND_COLOR, 1, kPAGE_SECTION_ALL));
}

// The last test reads the alpha bits: a colour with zero alpha would not be seen, so it counts as
// no background.
bool stWriteDocx::HasPageBackground() const {
  const uLONG color = PageBackgroundColor();
  return color != 0 && color != kNoPageBackground && (color >> kAlphaShift) != 0;
}

// Word has one mirror setting for the whole document, so a single mirrored section is enough for
// true. BuildPackage asks this only when there is no computed layout data.
bool stWriteDocx::LeftPagesMirrorMargins() const {
  sLONG sections = 1;
  // The last child is left out, since a break after it opens no further section: five children
  // with breaks after the second and the fifth make two sections.
  for (sLONG i = 0; i + 1 < fDocument->GetChildCount(); ++i)
    if (fDocument->GetChild(i)->GetSectionBreakAfter()) ++sections;
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  for (sLONG section = 1; section <= sections; ++section) {
    if (!manager->RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_LEFT, section)))
      continue;
    const sRectDimensionCSS left = RetainSectionClassStyle(section, kPAGE_SECTION_LEFT)->GetPageMargin();
    const sRectDimensionCSS right = RetainSectionClassStyle(section, kPAGE_SECTION_RIGHT)->GetPageMargin();
    // A left page with 20 and 30 beside a right page with 30 and 20 is mirrored. Margins of 20 on
    // all sides would pass the first two tests but look the same mirrored or not, so the third one
    // rules them out.
    if (left.left == right.right && left.right == right.left && !(left.left == left.right)) return true;
  }
  return false;
}

// The pointer leads into the caller's computed data, so it must not be kept beyond the export. A
// position without an entry and an empty list both give null.
const VDocImageList* stWriteDocx::FindAnchoredImages(sLONG position) const {
  if (!fComputedData) return nullptr;
  auto found = fComputedData->fAnchoredImagesByParagraph.find(position);
  return found != fComputedData->fAnchoredImagesByParagraph.end() && !found->second.empty() ? &found->second : nullptr;
}

// After an export Reset has deleted the pictures and emptied the list, so none is deleted twice;
// this takes what is left when no Reset followed.
stWriteDocx::~stWriteDocx() {
  for (VPicture* picture : fMediaPictures) delete picture;
}

// ---- Entry points ----

namespace {

// The three steps depend on their order: `write` reads the lists that BuildPackage fills, and
// Reset empties them. Reset comes before the error is raised, so the record can be used again
// after a failed write as well.
template <class Write>
bool ExportWith(stWriteDocx& record, VDocText* document, const sWordExportComputedData* computedData, uLONG options,
                void* hostContext, VDocCacheOstrelExp* cache, Write write) {
  record.BuildPackage(document, computedData, options, hostContext, cache);
  VError error = write();
  record.Reset();
  if (error != VE_OK) {
    _ThrowError(kErrorExport);
    return false;
  }
  return true;
}

}  // namespace

// The lists hold pointers to the vectors of the record, not copies, so the macro has to expand
// after BuildPackage and before Reset, as it does in the lambdas below. The last semicolon is left
// to the place of use.
#define NUBO_DOCX_ENTRY_LISTS                                                                        \
  ZipEntryLists lists{&fPartNames, &fPartContents, &fPartCompressed, &fMediaNames, &fMediaPictures}; \
  lists.deterministic = fDeterministic

// The three exports differ in their target alone. The lambda may capture by reference because
// ExportWith calls it before returning.
bool stWriteDocx::ExportToFile(VDocText* document, VFile* file, const sWordExportComputedData* computedData,
                               sLONG level, uLONG options, void* hostContext, VDocCacheOstrelExp* cache) {
  return ExportWith(*this, document, computedData, options, hostContext, cache, [&] {
    NUBO_DOCX_ENTRY_LISTS;
    return WriteZipToFile(file, lists, level);
  });
}

bool stWriteDocx::ExportToStream(VDocText* document, VStream* stream, const sWordExportComputedData* computedData,
                                 sLONG level, uLONG options, void* hostContext, VDocCacheOstrelExp* cache) {
  return ExportWith(*this, document, computedData, options, hostContext, cache, [&] {
    NUBO_DOCX_ENTRY_LISTS;
    return WriteZipToStream(stream, lists, level);
  });
}

bool stWriteDocx::ExportToMemory(VDocText* document, VMemoryBuffer* memory, const sWordExportComputedData* computedData,
                                 sLONG level, uLONG options, void* hostContext, VDocCacheOstrelExp* cache) {
  return ExportWith(*this, document, computedData, options, hostContext, cache, [&] {
    NUBO_DOCX_ENTRY_LISTS;
    return WriteZipToMemory(memory, lists, level);
  });
}

#undef NUBO_DOCX_ENTRY_LISTS

// `fDeterministic`, `fHeaderFooterAutoFit`, `fAfterSectionBreak`, `fEvenAndOddHeaders` and
// `fMirrorMargins` are not touched here, as BuildPackage sets them anew. A new field that lasts
// for one export needs a place here or there: BuildPackage does not itself empty lists such as
// `fMediaNames` or `fNumberingStyles`.
void stWriteDocx::Reset() {
  fPrettyPrint = false;
  fComputedData = nullptr;
  fSectionStartPositions.clear();
  fWritingRunStyle = false;
  fDocument = nullptr;
  fHostContext = nullptr;
  fExportStyles.Clear();
  fClonedParagraphStyles.clear();
  fSectionStyle.Clear();
  fExpressionCache.Clear();
  fUsedTableStyles.clear();
  fNumberingStyles.clear();
  fStyleBasedOn.clear();
  fClassStyleIDs.clear();
  fReservedStyleIDs.clear();
  fNextStyleNumber.clear();
  fAutomaticStyleIndex.clear();
  fAutomaticStyles.clear();
  fNumberingIndex.clear();
  fNextNumberingIDs.clear();
  fListNumbers.clear();
  fListFirstItems.clear();
  fUserParagraphStylePositions.clear();
  fImageKeys.clear();
  fFontCache.clear();
  fRunStyleAnswers.clear();
  fPartLinks = nullptr;
  fPartImagesBySource = nullptr;
  fPartImagesByData = nullptr;
  fPartResizedImages = nullptr;
  fContentTypes = nullptr;
  fPartNames.clear();
  fPartContents.clear();
  fPartCompressed.clear();
  fMediaNames.clear();
  for (VPicture* picture : fMediaPictures) delete picture;
  fMediaPictures.clear();
  fMediaFileNames.clear();
  fNextMediaNumber.clear();
  // The keys are addresses of data that the deleted pictures kept alive. A later export could get
  // new data at the same address and would then find a stale entry.
  fPackageImagesByData.clear();
  fMediaExtensions.clear();
  // The counters start at 1 again, so the names and IDs of the next export do not depend on this
  // one.
  fNextImageKey = 1;
  fNextDrawingID = 1;
  fCurrentSection = 1;
  fNextHeaderNumber = 1;
  fNextFooterNumber = 1;
  fHeaderFooterPartIDs.clear();
  fBookmarkNames.clear();
  fBookmarkEnds.clear();
  fBookmarkStarts.clear();
  fBookmarkStartOrder.clear();
  fBookmarkEndOrder.clear();
  fBookmarksStarted.clear();
  fDeferredBookmarkEnds.clear();
  fBookmarkStartCursor = 0;
  fBookmarkEndCursor = 0;
  fParagraphStart = 0;
}

// ---- Package items ----

void stWriteDocx::OpenPart(stXMLWriter& writer, ePart part) {
  writer.Output().AppendCString(kXMLDeclaration);
  // Attributes can be added only while the start tag is open, so the namespaces go in before
  // CloseStartTag. What the caller writes next lies inside the root until it calls ClosePart with
  // the same part.
  writer.OpenElement(RootName(part));
  switch (part) {
    case ePart::kContentTypes:
      AddNamespace(writer, "xmlns", kNamespaceContentTypes);
      break;
    case ePart::kRelationships:
      AddNamespace(writer, "xmlns", kNamespaceRelationships);
      break;
    case ePart::kDocument:
      AddWordNamespaces(writer, true, true);
      break;
    case ePart::kHeader:
    case ePart::kFooter:
      AddWordNamespaces(writer, true, true);
      AddNamespace(writer, "xmlns:mc", kNamespaceMC);
      AddNamespace(writer, "xmlns:wps", kNamespaceWPS);
      AddNamespace(writer, "xmlns:wne", kNamespaceWNE);
      break;
    case ePart::kNumbering:
      // Picture bullets are pictures in VML.
      AddWordNamespaces(writer, true, true);
      break;
    case ePart::kSettings:
      AddNamespace(writer, "xmlns:w", kNamespaceW);
      break;
    case ePart::kStyles:
      AddNamespace(writer, "xmlns:mc", kNamespaceMC);
      AddNamespace(writer, "xmlns:r", kNamespaceR);
      AddNamespace(writer, "xmlns:w", kNamespaceW);
      break;
    case ePart::kCoreProperties:
      AddNamespace(writer, "xmlns:cp", kNamespaceCP);
      AddNamespace(writer, "xmlns:dc", kNamespaceDC);
      AddNamespace(writer, "xmlns:dcterms", kNamespaceDCTerms);
      AddNamespace(writer, "xmlns:dcmitype", kNamespaceDCMIType);
      AddNamespace(writer, "xmlns:xsi", kNamespaceXSI);
      break;
    case ePart::kAppProperties:
      AddNamespace(writer, "xmlns", kNamespaceExtended);
      AddNamespace(writer, "xmlns:vt", kNamespaceVT);
      break;
  }
  writer.CloseStartTag();
  // Relationships parts get no override, so they take their type from the `rels` default. Defaults
  // for pictures follow as RegisterMediaExtension meets new extensions.
  if (part == ePart::kContentTypes) {
    AddDefault(writer, "rels", kContentTypeRelationships);
    AddDefault(writer, "xml", kContentTypeXML);
  }
}

void stWriteDocx::ClosePart(stXMLWriter& writer, ePart part) { writer.CloseElement(RootName(part)); }

void stWriteDocx::AddDefault(stXMLWriter& writer, const VString& extension, const VString& contentType) {
  writer.OpenElement("Default");
  writer.AddAttribute("Extension", extension);
  writer.AddAttribute("ContentType", contentType);
  writer.CloseEmptyElement();
}

// Part names start with a slash here, as in /word/styles.xml, while AppendPart takes the same name
// without it.
void stWriteDocx::AddOverride(stXMLWriter& writer, const VString& partName, const VString& contentType) {
  writer.OpenElement("Override");
  writer.AddAttribute("PartName", partName);
  writer.AddAttribute("ContentType", contentType);
  writer.CloseEmptyElement();
}

// The counter moves on after use: starting from 1, the first ID is rId1 and the counter is left at
// 2.
VString stWriteDocx::MakeRelationshipID(sLONG* counter) {
  VString id("rId");
  id.AppendLong((*counter)++);
  return id;
}

// With a null `targetMode` the attribute is left out, which readers take as a target inside the
// package. `outID` may be null when the ID is not needed, as for the styles and settings parts.
void stWriteDocx::AddRelationship(stXMLWriter& writer, sLONG* counter, const VString& type, const VString& target,
                                  const char* targetMode, VString* outID) {
  VString id = MakeRelationshipID(counter);
  writer.OpenElement("Relationship");
  writer.AddAttribute("Id", id);
  writer.AddAttribute("Type", type);
  writer.AddAttribute("Target", target);
  if (targetMode) writer.AddAttribute("TargetMode", targetMode);
  writer.CloseEmptyElement();
  if (outID) *outID = id;
}

// Line ends are brought to a single `\r` first, because the exchange after it works character by
// character.
void stWriteDocx::NormalizePropertyText(VString& ioText) {
  ioText.ConvertCarriageReturns(VString(u"\r"));
  ioText.ExchangeUniChar(u'\r', u' ');
}

// The three lists run in step, one index meaning the same part in each, so a part must be added to
// all of them.
void stWriteDocx::AppendPart(const VString& name, const VString& contents) {
  fPartNames.push_back(name);
  fPartContents.push_back(contents);
  fPartCompressed.push_back(true);
}

// `write` fills only the inside of the root element. The part is appended after it returns, so a
// part that `write` appends itself, such as the relationships of the numbering, comes earlier in
// the package.
void stWriteDocx::AppendWrittenPart(ePart part, const char* name, void (stWriteDocx::*write)(stXMLWriter&)) {
  VString text;
  stXMLWriter writer(&text, fPrettyPrint);
  OpenPart(writer, part);
  (this->*write)(writer);
  ClosePart(writer, part);
  AppendPart(VString(name), text);
}

// ---- The package ----

void stWriteDocx::BuildPackage(VDocText* document, const sWordExportComputedData* computedData, uLONG options,
                               void* hostContext, VDocCacheOstrelExp* cache) {
  // Set-up
  fDocument = document;
  // Data of a layout has one section at least; empty data stands for none.
  fComputedData = computedData && !computedData->fSectionStarts.empty() ? computedData : nullptr;
  // The parameter follows the field, so that the tests below treat empty data as none too.
  computedData = fComputedData;
  fSectionStartPositions.clear();
  if (computedData)
    for (const auto& [start, section] : computedData->fSectionStarts) fSectionStartPositions.push_back(start);
  fHostContext = hostContext;
  fPrettyPrint = (options & kDocxOptionPrettyPrint) != 0;
  fDeterministic = ReadDeterministicOption();
  fWritingRunStyle = false;
  fHeaderFooterAutoFit = document->GetHeaderFooterAutoFit() != 0;
  fExportStyles = MakeRef<VDocClassStyleManager>();
  fClonedParagraphStyles.clear();
  fSectionStyle = RetainSectionClassStyle(0, kPAGE_SECTION_ALL);
  fExpressionCache = cache ? VRefPtr<VDocCacheOstrelExp>(cache) : MakeRef<VDocCacheOstrelExp>(hostContext);
  fNextDrawingID = 1;
  fCurrentSection = 1;
  fNextImageKey = 1;
  fAfterSectionBreak = false;
  fHeaderFooterPartIDs.clear();
  fNextHeaderNumber = fNextFooterNumber = 1;
  ReserveDocumentStyleIDs();
  // Left and right pages with headers or footers of their own: Word then tells even pages apart.
  fEvenAndOddHeaders = false;
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& [key, container] : document->GetHeadersFooters(which))
      if (key.second == kPAGE_SECTION_LEFT || key.second == kPAGE_SECTION_RIGHT) fEvenAndOddHeaders = true;
  // The layout's answer on mirrored margins replaces the reading of the document, while its answer
  // on even and odd headers can only add to what the document says.
  fMirrorMargins = computedData ? computedData->fMirrorMargins : LeftPagesMirrorMargins();
  if (computedData) fEvenAndOddHeaders = fEvenAndOddHeaders || computedData->fEvenAndOddHeaders;
  ReadBookmarks();

  // Package-level writers
  VString contentTypesText, packageRelsText, documentRelsText;
  stXMLWriter contentTypes(&contentTypesText, fPrettyPrint);
  // This writer stays open during the whole build, because pictures add the default for their
  // extension through this pointer as they are met.
  fContentTypes = &contentTypes;
  OpenPart(contentTypes, ePart::kContentTypes);
  stXMLWriter packageRels(&packageRelsText, fPrettyPrint);
  sLONG packageCounter = 1;
  OpenPart(packageRels, ePart::kRelationships);
  stXMLWriter documentRels(&documentRelsText, fPrettyPrint);
  sLONG documentCounter = 1;
  OpenPart(documentRels, ePart::kRelationships);
  LinksByTarget links;
  ImagesBySource imagesBySource, resizedImages;
  ImagesByData imagesByData;
  fPartLinks = &links;
  fPartImagesBySource = &imagesBySource;
  fPartImagesByData = &imagesByData;
  fPartResizedImages = &resizedImages;

  // Main document
  AddRelationship(packageRels, &packageCounter, kRelTypeOfficeDocument, "word/document.xml", nullptr, nullptr);
  {
    // The body is written before the other parts because it collects what they describe, such as
    // the list levels in `fNumberingStyles`.
    VString text;
    stXMLWriter writer(&text, fPrettyPrint);
    OpenPart(writer, ePart::kDocument);
    // The schema places w:background ahead of w:body.
    if (HasPageBackground()) {
      writer.OpenElement("w:background");
      writer.AddAttribute("w:color", ColorToHex(PageBackgroundColor(), false));
      writer.CloseEmptyElement();
    }
    writer.OpenElement("w:body");
    writer.CloseStartTag();
    WriteContent(writer, document, documentRels, &documentCounter, hostContext);
    writer.CloseElement("w:body");
    ClosePart(writer, ePart::kDocument);
    AppendPart("word/document.xml", text);
  }

  // Styles
  AddRelationship(documentRels, &documentCounter, kRelTypeStyles, "styles.xml", nullptr, nullptr);
  AppendWrittenPart(ePart::kStyles, "word/styles.xml", &stWriteDocx::WriteStylesPart);

  // Numbering
  const bool hasNumbering = !fNumberingStyles.empty();
  // A document without lists gets none of the three: the relationship, the part and, further down,
  // the content type override.
  if (hasNumbering) {
    AddRelationship(documentRels, &documentCounter, kRelTypeNumbering, "numbering.xml", nullptr, nullptr);
    AppendWrittenPart(ePart::kNumbering, "word/numbering.xml", &stWriteDocx::WriteNumberingPart);
  }

  // Settings
  AddRelationship(documentRels, &documentCounter, kRelTypeSettings, "settings.xml", nullptr, nullptr);
  AppendWrittenPart(ePart::kSettings, "word/settings.xml", &stWriteDocx::WriteSettingsPart);

  ClosePart(documentRels, ePart::kRelationships);
  AppendPart("word/_rels/document.xml.rels", documentRelsText);

  // Document properties
  AddRelationship(packageRels, &packageCounter, kRelTypeCoreProperties, "docProps/core.xml", nullptr, nullptr);
  AppendWrittenPart(ePart::kCoreProperties, "docProps/core.xml", &stWriteDocx::WriteCoreProperties);
  AddRelationship(packageRels, &packageCounter, kRelTypeExtendedProperties, "docProps/app.xml", nullptr, nullptr);
  AppendWrittenPart(ePart::kAppProperties, "docProps/app.xml", &stWriteDocx::WriteAppProperties);
  ClosePart(packageRels, ePart::kRelationships);
  AppendPart("_rels/.rels", packageRelsText);

  // Content types
  AddOverride(contentTypes, "/word/document.xml", kContentTypeDocument);
  // An override takes precedence over the default for its extension, so these parts are not read
  // as plain `xml`.
  AddOverride(contentTypes, "/word/styles.xml", kContentTypeStyles);
  if (hasNumbering) AddOverride(contentTypes, "/word/numbering.xml", kContentTypeNumbering);
  AddOverride(contentTypes, "/word/settings.xml", kContentTypeSettings);
  AddOverride(contentTypes, "/docProps/core.xml", kContentTypeCoreProperties);
  AddOverride(contentTypes, "/docProps/app.xml", kContentTypeExtendedProperties);
  // Pictures can add defaults until the last part is written, so the content types are closed and
  // appended after everything else.
  ClosePart(contentTypes, ePart::kContentTypes);
  AppendPart("[Content_Types].xml", contentTypesText);

  // These pointers lead to locals of this method and would dangle after the return.
  fContentTypes = nullptr;
  fPartLinks = nullptr;
  fPartImagesBySource = nullptr;
  fPartImagesByData = nullptr;
  fPartResizedImages = nullptr;
}

}  // namespace nubo
