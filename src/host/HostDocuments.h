// What the command-line host does with documents, through the component's operations only:
// opening one from a file, saving it by the extension of the target, drawing a page, and
// reporting the component's errors.
#pragma once

#include <string>
#include <vector>

#include "component/CTesk.h"
#include "objects/ITeskIntf.h"
#include "toolbox/core/json/VJSONObject.h"

namespace nubo::host {

// A document the host holds: the host JSON object and the scripting object behind it.
struct HostDocument {
  VRefPtr<VJSONObject> object;
  ITeskIntf* document = nullptr;  // owned by `object`
  explicit operator bool() const { return document != nullptr; }
};

// The kind of file to open, by its name first and then by its content: HTML is named .html or
// .htm, a package .tesk or starts like a zip archive, and anything else is taken for a legacy
// document. A .docx (which Tesk writes but does not read) and a folder are refused.
enum class eInputKind { kPackage, kHTML, kLegacy, kDocx };
eInputKind GetInputKind(const VString& path, std::string_view firstBytes);

HostDocument NewDocument(CTesk& tesk, void* hostContext);
HostDocument WrapDocument(CTesk& tesk, VJSONObject* object);
// Opens a file; on failure the component's errors are on the task's stack. `outWarnings`
// (when given) receives what the import could not take in: each linked picture or style
// sheet that was not read, with the reason.
HostDocument OpenDocument(CTesk& tesk, const VString& path, void* hostContext,
                          std::vector<VString>* outWarnings = nullptr);
// The folders, beside each opened file's own, from which linked pictures and style sheets
// may be read, handed to the toolbox for every document of the process. False, with the
// folder in `outBad`, when one is no folder.
bool SetResourceFolders(const std::vector<std::string>& folders, std::string& outBad);
// Saves by the target's extension: .tesk, .html or .docx. False for another extension. The
// exports show the values of expressions, as the host's delegate gives them for the context;
// `pretty` indents the XML of a .docx.
bool SaveDocument(ITeskIntf& document, const VString& path, void* hostContext, bool pretty = false);
bool HasKnownOutputExtension(const VString& path);
// Whether a picture path is named .png, in any case.
bool IsPNGPath(const VString& path);
// Draws one page (from 1) at the dpi into a PNG file and tells the page count.
bool RenderPage(ITeskIntf& document, sLONG page, double dpi, const VString& pngPath, void* hostContext,
                sLONG& outPageCount, VString& outMessage);

// The errors on the task's stack, localized, one line each, oldest first; then cleared.
VString TakeErrorMessages();
// Why a file did not open, in one line: what it was taken for and why, the errors on the
// task's stack (then cleared) and what to do.
VString TakeOpenFailureMessage(const VString& path);
// Whether a file is one Tesk writes: a package, or HTML in our own dialect. Saving over any
// other file loses what it held that the document does not.
bool IsWrittenByTesk(const VString& path);
// Why a file could not be written to a path, in one line, when its folder is missing; empty
// when the folder is there.
VString MissingFolderMessage(const VString& path);

}  // namespace nubo::host
