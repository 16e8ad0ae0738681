/*
 * Runs imports one at a time and manages what the shared importer remembers. Import takes the
 * lock, clears the log, lets ReadDocument build the document and then calls Reset, so that no
 * style, picture or page flag reaches the next import. ImportFromMemory wraps a block of bytes in
 * a stream and takes the same path. The log is left alone by Reset and can be read until the next
 * import. Class styles go through a manager that is created on first use.
 */
#include "legacy/VTeskLegacyImport.h"

#include <atomic>

namespace nubo {

namespace {

constexpr const char* kLogHeading = "\n\nErrors & warnings (English only):\n";

std::atomic<VTeskLegacyImport*> sLegacyImporter{nullptr};
std::mutex sLegacyImporterCreation;

}  // namespace

std::recursive_mutex VTeskLegacyImport::sLegacyImportLock;

VTeskLegacyImport::VTeskLegacyImport() = default;
VTeskLegacyImport::~VTeskLegacyImport() = default;

// The first load avoids the mutex once the importer exists. The second, under the mutex, keeps two
// threads that both saw null from creating two.
VTeskLegacyImport* VTeskLegacyImport::Get() {
  if (VTeskLegacyImport* importer = sLegacyImporter.load()) return importer;
  std::lock_guard<std::mutex> creation(sLegacyImporterCreation);
  if (!sLegacyImporter.load()) sLegacyImporter.store(new VTeskLegacyImport());
  return sLegacyImporter.load();
}

// Pointers handed out by Get are invalid after this, so no import may be running. A later Get
// makes a new importer.
void VTeskLegacyImport::DeleteInstance() {
  std::lock_guard<std::mutex> creation(sLegacyImporterCreation);
  delete sLegacyImporter.exchange(nullptr);
}

VError VTeskLegacyImport::Import(VStream& stream, VRefPtr<VDocText>* outDocument, void* hostContext, bool* outFlag,
                                 VString* outLog, bool convertHTMLExpressions) {
  std::lock_guard<std::recursive_mutex> lock(sLegacyImportLock);
  fLog.clear();
  fLogCount = 0;
  VRefPtr<VDocText> document;
  VError result = ReadDocument(stream, &document, hostContext, outFlag, convertHTMLExpressions);
  Reset();
  // A document begun before an error is not handed out: outDocument becomes null.
  if (result != VE_OK) document = nullptr;
  if (outDocument) *outDocument = std::move(document);
  if (outLog) *outLog = GetLogText();
  return result;
}

VError VTeskLegacyImport::ImportFromMemory(const void* data, VSize size, VRefPtr<VDocText>* outDocument,
                                           void* hostContext, bool* outFlag, VString* outLog,
                                           bool convertHTMLExpressions) {
  if (!data || size < 0) return kToolboxErrorBadData;
  VBlobWithPtr blob(data, size);
  VBlobStream stream(&blob);
  return Import(stream, outDocument, hostContext, outFlag, outLog, convertHTMLExpressions);
}

VString VTeskLegacyImport::GetLogText() const {
  if (fLog.empty()) return VString();
  VString text(kLogHeading);
  // The newest message comes first.
  for (auto message = fLog.rbegin(); message != fLog.rend(); ++message) text += *message;
  return text;
}

void VTeskLegacyImport::LogMessage(const VString& message) {
  // A full log loses its oldest message, while fLogCount goes on counting the lost ones.
  if (fLog.size() >= kMaxLogMessages) fLog.pop_front();
  fLog.push_back(message);
  ++fLogCount;
}

// A new member that holds something of one import has to be cleared here as well.
void VTeskLegacyImport::Reset() {
  fImportFlag = false;
  fConvertHTMLExpressions = false;
  fFontNames.clear();
  fPictureURLs.clear();
  fFirstPageNumber = 1;
  fPageImages.clear();
  fExpressions.clear();
  fDefaultTabWidth = 0;
  fDocInfoStyle = nullptr;
  fClassStyles = nullptr;
  fStyleClassStyles.clear();
  fStyleIsParagraph.clear();
  fStyleNames.clear();
  fStyleAttr43.clear();
  fStyleAttr44.clear();
  fStylePadding.clear();
  fStyleTextStyles.clear();
  for (VRefPtr<VDocText>* slot :
       {&fHeader, &fFooter, &fFirstHeader, &fFirstFooter, &fLeftHeader, &fLeftFooter, &fRightHeader, &fRightFooter})
    *slot = nullptr;
  for (int i = 0; i < kSubTextCount; ++i) {
    fSubTexts[i].Clear();
    fSubTextSwap[i] = false;
  }
  fPage = PageFlags();
}

// The pointer is borrowed: the map holds the style until the id is replaced or Reset runs.
VDocClassStyle* VTeskLegacyImport::GetStyleClassStyle(sLONG id) const {
  auto found = fStyleClassStyles.find(id);
  return found != fStyleClassStyles.end() ? found->second.Get() : nullptr;
}

VRefPtr<VDocClassStyleManager>& VTeskLegacyImport::ClassStyles() {
  if (!fClassStyles) fClassStyles = MakeRef<VDocClassStyleManager>();
  return fClassStyles;
}

// A style made here is not in the manager yet; StoreClassStyle puts it there.
VRefPtr<VDocClassStyle> VTeskLegacyImport::RetainOrMakeClassStyle(const VString& name, bool* outIsNew) {
  VRefPtr<VDocClassStyle> style;
  if (fClassStyles) style = std::as_const(*fClassStyles).RetainClassStyle(kDOC_NODE_TYPE_DIV, name);
  if (outIsNew) *outIsNew = !style;
  if (!style) style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, name);
  return style;
}

void VTeskLegacyImport::StoreClassStyle(const VString& name, VDocClassStyle* style) {
  ClassStyles()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_DIV, name, style);
}

}  // namespace nubo
