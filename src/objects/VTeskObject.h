// VTeskObject: the scripting object of a whole document.
//
// A document object either owns a stand-alone layout that holds the document, or is attached
// to an editing view and shares the view's document (ViewAttachment.cpp). Ranges, elements and
// style sheets made from it hold a counted reference to it and share its recursive lock: every
// scripting operation holds that lock while it touches the document, and reaches the content
// only through the document interface (IDocText) between BeginDocumentAccess and
// EndDocumentAccess.
//
// Custom properties of a document are kept in its user attributes, so they travel with its
// copies, its package and its HTML.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "objects/ITeskIntf.h"
#include "objects/TeskPackage.h"
#include "toolbox/core/VCriticalSection.h"
#include "toolbox/core/VTime.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONStamp.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

class CComponent;
class VNoAutoScrollStyledTextEdit;
class VDocCacheOstrelExp;
struct sWordExportComputedData;

class VTeskObject : public VObject, public ITeskIntf {
 public:
  // A stand-alone document over `document` (retained; the layout holds it), or over a new
  // empty document with an opaque white background when it is null.
  explicit VTeskObject(VDocText* document);
  // A document attached to `view` from the start: the view's document is the document, with
  // no copy made. It belongs to the task the view is registered with, or to the calling one.
  explicit VTeskObject(VTeskView& view);
  ~VTeskObject() override;
  VTeskObject(const VTeskObject&) = delete;
  VTeskObject& operator=(const VTeskObject&) = delete;

  // The way to the document, in this order after the VObject operations.
  virtual IDocText* GetDocumentInterface();
  virtual IDocText* GetDocumentInterfaceForRead();
  virtual VDocTextLayout* GetTextLayout();
  virtual VDocTextLayout* GetDocTextLayout();
  virtual sLONG GetViewTaskID() const { return fViewTaskID; }
  // A new stand-alone document object over a copy of the whole content.
  virtual VTeskObject* Clone();
  virtual sLONG GetStart() { return 0; }
  virtual sLONG GetEnd();
  // Before the document is touched: a document attached to the view of another task is
  // detached first, with its content. False only when a thread that is no cooperative task
  // waited kViewTurnWaitMs in vain for the view's task to let it in: the document then left
  // the view empty (the view keeps what it shows) and kToolboxErrorTurnNotGiven is pushed.
  virtual bool CheckTask();
  // How long a thread of the host waits for the turn of the view's task before giving up.
  static constexpr sLONG kViewTurnWaitMs = 3000;

  // The document the layout holds; null without a layout. Reads only: changes go through
  // the document interface.
  VDocText* GetDocText();
  VCriticalSection& GetLock() { return fLock; }
  // Opens a document access of any of the document's objects: the lock is held until
  // EndDocumentAccess, and the content is not replaced in place meanwhile.
  void LockForAccess();
  // Makes the attached view edit another area: a header, footer or text box on a page (-1:
  // wherever it shows), or the body (null). Nothing when stand-alone or when from is to.
  void SwitchViewFocusLayout(VDocNode* from, VDocNode* to, sLONG pageIndex);
  // For the rest of the open document access, the attached view edits `area` (null: the
  // body) without scrolling; the access's end puts it back where the user left it.
  void SwitchViewAreaForAccess(VDocNode* area);
  // Whether the attached view edits `area` (null: the body).
  bool IsViewEditing(const VDocNode* area);
  // The node with the id in the document (pictures in the text included), found through an
  // index of the document's ids that is built again when it misses; null for none.
  VRefPtr<VDocNode> RetainNodeByID(const VString& id);
  // The 'tes1' component, retained on first use, through which texts are localized.
  CComponent* GetComponent();
  void LocalizeString(VString& ioText);

  // Marks a change made through the scripting objects: the modification time moves.
  void StampModified() { fModificationTime = VTime::Now(); }
  const VTime& GetModificationTime() const { return fModificationTime; }
  // A modification date that the host wrote: the document keeps it rather than the time of
  // the write.
  void SetModificationTime(const VTime& time) { fModificationTime = time; }
  // Reconciles the modification time with the document settings' date: the later one wins.
  void SyncDateModified();
  // True when the value is, or holds at any depth, a scripting object of any document.
  static bool ContainsScriptingObject(const VJSONValue& value);

  // The user attributes that hold the custom properties; null when there are none.
  VRefPtr<VJSONObject> RetainUserAttributes();
  void SetAndRetainUserAttributes(VJSONObject* attributes);

  // The property batch, shared by every scripting object of the document.
  sLONG GetBatchDepth() const { return fBatchDepth; }
  void QueueBatchValue(uLONG id, const VJSONValue& value);
  // Ends one level of the batch; true with the queued entries (taken out) when the end
  // closed the outermost level.
  bool EndBatch(std::vector<uLONG>& outIDs, std::vector<VJSONValue>& outValues);

  bool IsLoading() const { return fLoading; }

  // The default paragraph style that attribute resets read, kept between two writes.
  VRefPtr<VDocClassStyle>& GetResetStyleCache() { return fResetStyle; }

  // Document input and output, with the component's errors raised.
  // Replaces the content by the parsed HTML of a package and its pictures; the pictures it
  // links are read from `pictureFolder` (null: from nowhere).
  VError ImportHTMLText(const VString& html, const std::vector<VString>& pictureNames,
                        const std::vector<VPicture*>& pictures, const VFilePath* pictureFolder = nullptr);
  // Shows an import's log (which begins with a blank line) in an alert, when the host asked
  // for it with TESK_OPTION_SHOW_IMPORT_LOG and the log is not empty.
  void ShowImportLog(const VString& log);
  // Fills a new, empty document object from the bytes that the host stored; properties of
  // the host's object that are no attribute names become custom properties.
  VError LoadFromStoredObject(VJSONObject* stored, const void* data, VSize size);
  // The private copy a .docx export writes from, with the layout's data of it and the
  // expression cache of the export; false when the document gives no copy.
  bool PrepareDocxCopy(VRefPtr<VDocText>& outCopy, sWordExportComputedData& outData,
                       VRefPtr<VDocCacheOstrelExp>& ioCache, VDBLanguageContext* context);
  // A new expression cache for the host's context, holding the host variables of `copy`.
  static VRefPtr<VDocCacheOstrelExp> NewExpressionCache(VDBLanguageContext* context, VDocText& copy);
  // Has the host evaluate every expression of a copy; the values go into `cache`.
  static void EvaluateHostExpressions(VDBLanguageContext* context, VDocText& copy, VDocCacheOstrelExp& cache);

  // The undo group of a change of a document attached to a view; nothing when stand-alone.
  class stGroupUndo {
   public:
    explicit stGroupUndo(VTeskObject* document);
    virtual ~stGroupUndo();
    stGroupUndo(const stGroupUndo&) = delete;
    stGroupUndo& operator=(const stGroupUndo&) = delete;

   private:
    VTeskView* fView;  // the document's view when the group opened; null when stand-alone
  };

  // IJSONObject
  EJSONStatus IJSON_GetProperty(const VJSONObject* wrapper, const VString& name, VJSONValue& outValue) override;
  EJSONStatus IJSON_BeginChangeProperties() override;
  EJSONStatus IJSON_EndChangeProperties() override;
  EJSONStatus IJSON_SetProperty(VJSONObject* wrapper, const VString& name, const VJSONValue& value) override;
  EJSONStatus IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name) override;
  bool IJSON_Clear(VJSONObject* wrapper) override;
  bool IJSON_IsEmpty(const VJSONObject* wrapper) const override;
  EJSONStatus IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                              VError* outError) override;
  EJSONStatus IJSON_Clone(const VJSONObject* wrapper, VJSONCloner& cloner, VJSONValue& outValue,
                          VError* outError) override;
  uLONG IJSON_GetBinarySignature() const override;
  EJSONStatus IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError* outError) override;
  EJSONStatus IJSON_GetPropertyNames(std::vector<VString>& outNames) override;
  EJSONStatus IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) override;
  EJSONStatus IJSON_TouchPropertyStamp(const VString& name) override;
  EJSONStatus IJSON_GetDescription(const VJSONObject* wrapper, VString& outText) override;
  EJSONStatus IJSON_TypeOf(const VJSONObject* wrapper, const VString& className, bool& outIs) override;
  EJSONStatus IJSON_GetClassName(const VJSONObject* wrapper, VString& outName) override;
  EJSONStatus IJSON_SetJSONStamp(VJSONStamp* stamp) override;

  // ITeskIntf
  void* GetHostContext() override { return fHostContext; }
  void SetHostContext(void* context) override { fHostContext = context; }
  void TouchStamp() override;
  ITeskIntf* GetOwner() override { return this; }
  bool ImportHTML(const VString& html) override;
  bool ExportHTML(VStream* output, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) override;
  bool ExportHTML(VString& outHTML, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) override;
  bool SavePackage(VFile* file, sLONG level, sLONG flags) override;
  bool SavePackage(VMemoryBuffer* memory, sLONG level, sLONG flags) override;
  bool SavePackage(VStream* stream, sLONG level, sLONG flags) override;
  bool ExportDocx(VFile* file, sLONG level, sLONG flags, VDBLanguageContext* context) override;
  bool ExportDocx(VMemoryBuffer* memory, sLONG level, sLONG flags, VDBLanguageContext* context) override;
  bool ExportDocx(VStream* stream, sLONG level, sLONG flags, VDBLanguageContext* context) override;
  bool LoadPackage(VStream* stream, VError* outError) override;
  bool LoadPackage(VFile* file, VError* outError) override;
  bool LoadPackage(const void* data, VSize size, VError* outError) override;
  bool ImportLegacy(VStream* stream, VDBLanguageContext* context, bool option) override;
  bool ImportLegacy(const void* data, VSize size, VDBLanguageContext* context, bool option) override;
  void SetBounds(sLONG start, sLONG end) override {}
  void GetBounds(sLONG& outStart, sLONG& outEnd) override;
  eObjectKind GetKind() override { return kKindDocument; }
  bool IsDocument() override { return true; }
  bool SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values,
                     bool applyToSelection) override;
  bool GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                     std::vector<VJSONValue>& outValues) override;
  bool IsAttributeAvailable(uLONG id) override;
  bool ResetAttributes(const std::vector<uLONG>& ids) override;
  uLONG GetAttributeNumberFromName(const VString& name) override;
  const VString& GetAttributeNameFromNumber(uLONG id) override;
  bool IsLengthAttribute(uLONG id) override;
  eValueFormat GetAttributeDefaultFormat(uLONG id) override;
  bool IsAttributeApplicable(eObjectKind kind, uLONG id) override;
  void PushAttributeIDError(VError error, uLONG id) override;
  bool IsAttachedToView() override { return fView != nullptr; }
  VTeskView* GetView() override { return fView; }
  bool AttachToView(void* unused, VStyledTextEditView* view) override;
  bool ShowInView(void* unused, VStyledTextEditView* view) override;
  void DetachFromView() override;
  // DetachFromView; false when the document had to leave the view without its content.
  bool DetachWithContent();
  ITeskIntf* CreateRange(sLONG start, sLONG end, eObjectKind kind, bool inFocusedContainer) override;
  VDocTextLayout* CopyAsLayout() override;
  ITeskIntf* CreateElement(const VString& id, eObjectKind kind, sLONG column, sLONG row, sLONG columnCount,
                           sLONG rowCount) override;
  ITeskIntf* GetNthElement(eObjectKind kind, sLONG index) override;
  uLONG CountElements(eObjectKind kind) override;
  bool GetHeaderID(VString& outID, sLONG section, sLONG pageKind) override;
  bool GetFooterID(VString& outID, sLONG section, sLONG pageKind) override;
  ITeskIntf* CreateStyleSheet(const VString& name, eObjectKind kind) override;
  IDocText* BeginDocumentAccess(bool readOnly, bool keepEditedArea) override;
  void EndDocumentAccess() override;
  void PushValueError(VError error, const VJSONValue& value) override;

 private:
  // The attributes that the document's JSON text shows.
  std::vector<uLONG> CollectDocumentAttributes();
  bool GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind);

  CComponent* fComponent = nullptr;  // one reference, retained on first use
  VRefPtr<VDocTextLayout> fLayout;   // the document while stand-alone
  VTeskView* fView = nullptr;        // not retained; null while stand-alone
  sLONG fViewTaskID = 0;
  VCriticalSection fLock;
  sLONG fBatchDepth = 0;
  std::unique_ptr<std::vector<uLONG>> fBatchIDs;
  std::unique_ptr<std::vector<VJSONValue>> fBatchValues;
  VTime fModificationTime;
  // The last JSON text of the document, and the object and writer options it was made from:
  // the text is given again only while both are the same.
  VString fStringifyText;
  uLONG fStringifyOptions = 0;
  VRefPtr<VJSONObject> fStringifyObject;
  bool fLoading = false;
  VRefPtr<VDocClassStyle> fResetStyle;
  sLONG fOpenAccesses = 0;  // document accesses now open, on the task holding the lock
  // Where each open access found the attached view when it switched it, innermost last: every
  // access puts back what it switched, so that nested accesses restore the user's area.
  struct SwitchedArea {
    SwitchedArea();
    SwitchedArea(SwitchedArea&& other) noexcept;
    ~SwitchedArea();
    bool switched = false;
    VRefPtr<VDocNode> area;  // null: the body
    sLONG pageIndex = -1;
    std::unique_ptr<VNoAutoScrollStyledTextEdit> noScroll;
  };
  std::vector<SwitchedArea> fSwitchedAreas;
  void* fHostContext = nullptr;
  VRefPtr<VJSONStamp> fStamp;
  // Ids of the document's nodes, as they were when the index was last built.
  const VDocText* fIndexedDocument = nullptr;
  std::unordered_map<VString, VRefPtr<VDocNode>> fNodesByID;
};

// The scripting object behind a host JSON object, when it is one of this component's.
ITeskIntf* GetScriptingObject(const VJSONObject* object);
// A new host JSON object over a scripting object (which it retains), stamped with the tick
// count when `stamped`.
VRefPtr<VJSONObject> WrapScriptingObject(ITeskIntf* object, bool stamped);
// Answers a JSON clone: a new host object over `copy` (a fresh scripting object for the same
// content) with the wrapper's own properties cloned onto it.
EJSONStatus AnswerClonedScriptingObject(ITeskIntf* copy, const VJSONObject* wrapper, VJSONCloner& cloner,
                                        VJSONValue& outValue, VError* outError);

// The binary signature of a stored document object.
constexpr uLONG kStoredDocumentSignature = FourCC("OQVX");

// A document that sets no background of its own is given an opaque white one.
void GiveOwnBackground(VDocText& document);
// A new empty document, as a document object without content starts.
VRefPtr<VDocText> NewEmptyDocument();

}  // namespace nubo
