#include "host/HostDocuments.h"

#include <cmath>
#include <filesystem>

#include "objects/TeskErrors.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VLinkedFile.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::host {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
// The fastest level: a package's body is markup, which deflates well at any level.
constexpr sLONG kPackageLevel = 1;
// The export flag that has the host evaluate the expressions of the exported copy.
constexpr sLONG kExportEvaluatesExpressions = 0x2;
// The .docx export's option that indents the XML of its parts.
constexpr sLONG kDocxExportPrettyPrint = 0x4;

bool HasExtension(const VString& path, const char* extension) { return path.EndsWith(VString(extension)); }

}  // namespace

eInputKind GetInputKind(const VString& path, std::string_view firstBytes) {
  if (firstBytes.substr(0, kZipSignature.size()) == kZipSignature) return eInputKind::kPackage;
  if (HasExtension(path, ".html") || HasExtension(path, ".htm")) return eInputKind::kHTML;
  return eInputKind::kLegacy;
}

HostDocument WrapDocument(CTesk& tesk, VJSONObject* object) {
  HostDocument result;
  result.object = VRefPtr<VJSONObject>::Adopt(object);
  result.document = object ? tesk.GetTeskIntf(object) : nullptr;
  return result;
}

HostDocument NewDocument(CTesk& tesk, void* hostContext) {
  return WrapDocument(tesk, tesk.CreateDocumentObjectFromDocText(nullptr, hostContext));
}

HostDocument OpenDocument(CTesk& tesk, const VString& path, void* hostContext, std::vector<VString>* outWarnings) {
  VFile file{VFilePath(path)};
  std::string bytes;
  if (VError error = file.ReadAll(bytes); error != VE_OK) {
    _ThrowError(error, path);
    return {};
  }
  switch (GetInputKind(path, bytes)) {
    case eInputKind::kHTML: {
      // Linked pictures are read from the opened file's folder and the resource folders only.
      std::error_code ignored;
      VFilePath folder =
          VFilePath(VString::FromUTF8(std::filesystem::absolute(path.ToUTF8(), ignored).string())).GetParent();
      VRefPtr<VDocText> parsed =
          VDocHTMLParserSerializer::Get()->Parse(VDocHTMLParserSerializer::DecodeHTMLBytes(bytes), kHTMLInputFragment,
                                                 kCSSDefaultDPI, 0, true, &folder, kHTMLParseDocument);
      if (parsed) parsed->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
      if (parsed && outWarnings) *outWarnings = parsed->GetImportWarnings();
      HostDocument opened =
          parsed ? WrapDocument(tesk, tesk.CreateDocumentObjectFromDocText(parsed.Get(), hostContext)) : HostDocument();
      if (!opened) _ThrowError(kErrorImport, path);
      return opened;
    }
    case eInputKind::kPackage: {
      // Opened as a file, so that the pictures it links are read from its folder.
      std::error_code ignored;
      VFile absolute{VFilePath(VString::FromUTF8(std::filesystem::absolute(path.ToUTF8(), ignored).string()))};
      HostDocument opened = NewDocument(tesk, hostContext);
      VError error = VE_OK;
      if (!opened || !opened.document->LoadPackage(&absolute, &error)) return {};
      return opened;
    }
    case eInputKind::kLegacy: {
      HostDocument opened = NewDocument(tesk, hostContext);
      if (!opened || !opened.document->ImportLegacy(bytes.data(), static_cast<VSize>(bytes.size()),
                                                    static_cast<VDBLanguageContext*>(hostContext), false))
        return {};
      return opened;
    }
  }
  return {};
}

bool SetResourceFolders(const std::vector<std::string>& folders, std::string& outBad) {
  std::vector<VFilePath> paths;
  for (const std::string& folder : folders) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
      outBad = folder;
      return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    paths.push_back(VFilePath::Folder(VString::FromUTF8((error ? folder : absolute.string()))));
  }
  SetLinkedFileFolders(paths);
  return true;
}

bool HasKnownOutputExtension(const VString& path) {
  return HasExtension(path, ".tesk") || HasExtension(path, ".html") || HasExtension(path, ".htm") ||
         HasExtension(path, ".docx");
}

bool SaveDocument(ITeskIntf& document, const VString& path, void* hostContext, bool pretty) {
  auto* context = static_cast<VDBLanguageContext*>(hostContext);
  VFile file{VFilePath(path)};
  if (HasExtension(path, ".tesk")) return document.SavePackage(&file, kPackageLevel, 0);
  if (HasExtension(path, ".docx"))
    return document.ExportDocx(&file, kPackageLevel, pretty ? kDocxExportPrettyPrint : 0, context);
  if (HasExtension(path, ".html") || HasExtension(path, ".htm")) {
    VString html;
    if (!document.ExportHTML(html, 0, kExportEvaluatesExpressions, context, 0)) return false;
    if (VError error = file.WriteAll(html.ToUTF8()); error != VE_OK) {
      _ThrowError(error, path);
      return false;
    }
    return true;
  }
  return false;
}

bool RenderPage(ITeskIntf& document, sLONG page, double dpi, const VString& pngPath, void* hostContext,
                sLONG& outPageCount, VString& outMessage) {
  auto layout = VRefPtr<VDocTextLayout>::Adopt(document.CopyAsLayout());
  if (!layout) {
    outMessage = "the document could not be copied for drawing";
    return false;
  }
  // The copy shows what its expressions give; the document itself keeps them as they are.
  if (IDocText* text = layout->GetDocumentInterface())
    text->EvalExpressions(static_cast<VDBLanguageContext*>(hostContext), 0, -1, nullptr);
  layout->ComputeImageExpressions(hostContext, nullptr);
  layout->Layout();
  outPageCount = layout->GetPageCount();
  if (page < 1 || page > outPageCount) {
    outMessage = VString("there is no page ") + VString::FromLong(page);
    return false;
  }
  const VPageLayout& sheet = layout->GetPage(page - 1);
  GReal scale = static_cast<GReal>(dpi / kPointsPerInch);
  auto width = static_cast<sLONG>(std::lround(sheet.paper.GetWidth() * scale));
  auto height = static_cast<sLONG>(std::lround(sheet.paper.GetHeight() * scale));
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(width, height, 1.0);
  if (!gc) {
    outMessage = "no picture of that size can be made";
    return false;
  }
  layout->DrawPage(*gc, page - 1, VPoint(0, 0), scale);
  if (gc->SaveAsPNG(pngPath) != VE_OK) {
    outMessage = TakeErrorMessages();
    return false;
  }
  return true;
}

VString TakeErrorMessages() {
  VString text;
  for (const VRefPtr<VErrorBase>& error : VErrorTaskContext::GetErrors()) {
    if (!text.IsEmpty()) text += VString("\n");
    text += error->GetLocalizedMessage();
  }
  VErrorTaskContext::ClearErrors();
  return text;
}

}  // namespace nubo::host
