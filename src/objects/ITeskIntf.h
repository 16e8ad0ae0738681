// ITeskIntf: the interface of the component's scripting objects, the document, a range of
// its text, an element (paragraph, picture, table, row, cell, block of rows, columns or
// cells, header, footer, text box, body) and a style sheet or page section.
//
// The host holds each object as the implementation of a host JSON object and reads and writes
// its properties through the inherited IJSONObject operations; it calls the operations below
// directly, by their position after those of IJSONObject. Their order is a binary contract:
// never insert, remove or move one.
//
// Positions are uniform character positions of the text space the object lies in (the body,
// or the header, footer or text box holding it), from 0; ends are exclusive. Results that are
// new objects come with one reference, which the caller releases. GetOwner, GetView and
// BeginDocumentAccess add none.
#pragma once

#include <vector>

#include "attributes/AttributeTables.h"
#include "toolbox/core/json/IJSONObject.h"

namespace nubo {

class IDocText;
class VDBLanguageContext;
class VDocTextLayout;
class VFile;
class VMemoryBuffer;
class VStream;
class VStyledTextEditView;
class VTeskView;

// What a scripting object stands for. For elements it is the node type of the element's
// node, narrowed for a table to rows, cells or columns.
enum eObjectKind : sLONG {
  kKindDocument = 0,   // the document, or its whole body
  kKindContainer = 1,  // a header, footer or text box; for a style sheet also a page section
  kKindParagraph = 2,
  kKindImage = 3,
  kKindTable = 4,
  kKindTableRows = 5,
  kKindTableCells = 6,
  kKindCharacters = 7,  // a character style sheet
  kKindNone = 9,        // a plain text range; an element or style sheet that names nothing
  kKindTableColumns = 11,
};

class ITeskIntf : public IJSONObject {
 public:
  ~ITeskIntf() override = default;

  // The host's context, handed back to it when host expressions are evaluated.
  virtual void* GetHostContext() { return nullptr; }
  virtual void SetHostContext(void* context) {}
  // Advances the document's change stamp, so that the host sees it as changed.
  virtual void TouchStamp() = 0;
  // The document object this object belongs to (itself for a document).
  virtual ITeskIntf* GetOwner() = 0;

  // Document input and output. Only a document does them; the other objects push the error of
  // the family (import 106, export 105, legacy import 103) and answer false.
  virtual bool ImportHTML(const VString& html) = 0;
  virtual bool ExportHTML(VStream* output, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) = 0;
  virtual bool ExportHTML(VString& outHTML, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) = 0;
  virtual bool SavePackage(VFile* file, sLONG level, sLONG flags) = 0;
  virtual bool SavePackage(VMemoryBuffer* memory, sLONG level, sLONG flags) = 0;
  virtual bool SavePackage(VStream* stream, sLONG level, sLONG flags) = 0;
  virtual bool ExportDocx(VFile* file, sLONG level, sLONG flags, VDBLanguageContext* context) = 0;
  virtual bool ExportDocx(VMemoryBuffer* memory, sLONG level, sLONG flags, VDBLanguageContext* context) = 0;
  virtual bool ExportDocx(VStream* stream, sLONG level, sLONG flags, VDBLanguageContext* context) = 0;
  // outError (may be null) receives the underlying code of a failure, 0 on success.
  virtual bool LoadPackage(VStream* stream, VError* outError) = 0;
  virtual bool LoadPackage(VFile* file, VError* outError) = 0;
  virtual bool LoadPackage(const void* data, VSize size, VError* outError) = 0;
  virtual bool ImportLegacy(VStream* stream, VDBLanguageContext* context, bool option) = 0;
  virtual bool ImportLegacy(const void* data, VSize size, VDBLanguageContext* context, bool option) = 0;

  // What the object is and where it lies.
  virtual bool IsRange() { return false; }
  virtual bool IsInBody() { return true; }
  // The id of the header, footer or text box holding the object; empty in the body.
  virtual void GetContainerID(VString& outID) { outID.Clear(); }
  virtual void SetBounds(sLONG start, sLONG end) = 0;  // only a range moves
  virtual void GetBounds(sLONG& outStart, sLONG& outEnd) = 0;
  // The rows and columns of a table element; other objects leave the outputs as they are.
  virtual void GetRows(sLONG& outFirstRow, sLONG& outRowCount) {}
  virtual void GetColumns(sLONG& outFirstColumn, sLONG& outColumnCount) {}
  virtual eObjectKind GetKind() = 0;
  virtual bool IsDocument() { return false; }
  virtual bool IsElement() { return false; }
  virtual bool IsAnchoredImage() { return false; }
  virtual bool IsStyleSheet() { return false; }
  virtual bool IsSection() { return false; }
  virtual void GetName(VString& outName) { outName.Clear(); }
  virtual void GetID(VString& outID) { outID.Clear(); }

  // Attributes, by id. Values and formats run beside the ids.
  virtual bool SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values,
                             bool applyToSelection) = 0;
  virtual bool GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                             std::vector<VJSONValue>& outValues) = 0;
  virtual bool IsAttributeAvailable(uLONG id) = 0;
  virtual bool ResetAttributes(const std::vector<uLONG>& ids) = 0;
  virtual uLONG GetAttributeNumberFromName(const VString& name) = 0;
  // A text of the calling thread's own, overwritten by its next call: copy it at once.
  virtual const VString& GetAttributeNameFromNumber(uLONG id) = 0;
  virtual bool IsLengthAttribute(uLONG id) = 0;
  virtual eValueFormat GetAttributeDefaultFormat(uLONG id) = 0;
  virtual bool IsAttributeApplicable(eObjectKind kind, uLONG id) = 0;
  virtual void PushAttributeIDError(VError error, uLONG id) = 0;

  // The editing view that shows the document, when it is attached to one.
  virtual bool IsAttachedToView() = 0;
  virtual VTeskView* GetView() = 0;
  virtual bool AttachToView(void* unused, VStyledTextEditView* view) = 0;
  virtual bool ShowInView(void* unused, VStyledTextEditView* view) = 0;
  virtual void DetachFromView() = 0;

  // Making and finding other objects. Null (or 0, or false) when there is nothing to make.
  virtual ITeskIntf* CreateRange(sLONG start, sLONG end, eObjectKind kind, bool inFocusedContainer) = 0;
  // A new stand-alone layout over a copy of what the object covers; the caller owns it.
  virtual VDocTextLayout* CopyAsLayout() = 0;
  virtual ITeskIntf* CreateElement(const VString& id, eObjectKind kind, sLONG column, sLONG row, sLONG columnCount,
                                   sLONG rowCount) = 0;
  virtual ITeskIntf* GetNthElement(eObjectKind kind, sLONG index) = 0;
  virtual uLONG CountElements(eObjectKind kind) = 0;
  // The id of a section's header or footer for a page kind; a section below 1 asks for the
  // section the object lies in.
  virtual bool GetHeaderID(VString& outID, sLONG section, sLONG pageKind) = 0;
  virtual bool GetFooterID(VString& outID, sLONG section, sLONG pageKind) = 0;
  virtual ITeskIntf* CreateStyleSheet(const VString& name, eObjectKind kind) { return nullptr; }

  // Every read or change of the document's content lies between these two, which hold the
  // document's lock (recursive: accesses nest). The interface is valid until the end, and may
  // be null (an element whose node is gone); EndDocumentAccess must follow all the same.
  virtual IDocText* BeginDocumentAccess(bool readOnly, bool keepEditedArea) = 0;
  virtual void EndDocumentAccess() = 0;

  // Pushes an error whose parameter "v" is the value written as JSON text (every class with
  // the same body, PushJSONValueError). No operation of the interface has a body outside it,
  // so that a host holding the interface needs nothing of the component's library.
  virtual void PushValueError(VError error, const VJSONValue& value) = 0;
};

}  // namespace nubo
