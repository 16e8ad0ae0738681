// The document's HTML: importing HTML text, the package's body with its pictures, and exporting
// a copy of the document, with the host's expressions evaluated when asked.
#include "objects/DocumentHTML.h"

#include <functional>

#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskObject.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

const char* const kQzNamespaceDeclaration = "xmlns:qz=";
// A pixel of the HTML that a document imports is a point; references read keep their mode.
constexpr Real kImportPixelDPI = 72;
constexpr uLONG kDefaultSpanRefMode = 0;

}  // namespace

VError VTeskObject::ImportHTMLText(const VString& html, const std::vector<VString>& pictureNames,
                                   const std::vector<VPicture*>& pictures, const VFilePath* pictureFolder) {
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  VRefPtr<VDocText> parsed =
      parser ? parser->Parse(html, kHTMLInputDocument, kImportPixelDPI, kDefaultSpanRefMode, true, pictureFolder,
                             kHTMLParseDocument | kHTMLParsePackage, &pictureNames, &pictures)
             : nullptr;
  if (!parsed) {
    _ThrowError(kErrorImport);
    return kErrorImport;
  }
  parsed->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
  // What the package's HTML could not take in (pictures it links that cannot be had) is its
  // import's log.
  VString log;
  for (const VString& warning : parsed->GetImportWarnings())
    log.AppendString(log.IsEmpty() ? VString("\n\n") : VString("\n")).AppendString(warning);
  StLocker lock(fLock);
  CheckTask();
  if (!fView && fOpenAccesses == 0) {
    // No access holds an interface of the old content: the parsed document becomes the
    // content as it is, without a copy. Elements find their nodes again by id.
    fLayout = MakeRef<VDocTextLayout>(parsed.Get());
    ShowImportLog(log);
    return VE_OK;
  }
  IDocText* text = GetDocumentInterface();
  if (!text) {
    _ThrowError(kErrorImport);
    return kErrorImport;
  }
  text->SetDocument(parsed.Get(), nullptr, false);
  ShowImportLog(log);
  return VE_OK;
}

bool VTeskObject::ImportHTML(const VString& html) {
  StLocker lock(fLock);
  CheckTask();
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  if (!parser) return false;
  bool ours = html.Find(VString(kQzNamespaceDeclaration)) >= 0;
  VError parseError = VE_OK;
  VRefPtr<VDocText> parsed =
      parser->Parse(html, kHTMLInputFragment, kImportPixelDPI, kDefaultSpanRefMode, false, nullptr,
                    ours ? kHTMLParseDocument : kHTMLParseDocument | kHTMLParseForeign, nullptr, nullptr, &parseError);
  if (!parsed) {
    if (parseError != VE_OK) _ThrowError(parseError);
    return RaiseFailure(kErrorImport);
  }
  parsed->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
  IDocText* text = GetDocumentInterface();
  if (!text) return RaiseFailure(kErrorImport);
  text->SetDocument(parsed.Get(), nullptr, false);
  return true;
}

VRefPtr<VDocCacheOstrelExp> VTeskObject::NewExpressionCache(VDBLanguageContext* context, VDocText& copy) {
  auto cache = MakeRef<VDocCacheOstrelExp>(context, VDocCacheOstrelExp::kDefaultCapacity);
  // The host reads the variables of the document it evaluates for.
  auto variables = MakeRef<VCacheOstrelVariables>();
  variables->SyncFromDoc(&copy, nullptr);
  cache->SetAndRetainUserData(variables.Get());
  return cache;
}

void VTeskObject::EvaluateHostExpressions(VDBLanguageContext* context, VDocText& copy, VDocCacheOstrelExp& cache) {
  // The copy is evaluated in a layout of its own: the document itself is not changed.
  auto layout = MakeRef<VDocTextLayout>(&copy);
  if (IDocText* text = layout->GetDocumentInterface()) text->EvalExpressions(context, 0, -1, &cache);
  layout->ComputeImageExpressions(context, &cache);
}

namespace {

bool ExportHTMLOf(VTeskObject& document, const IDocHTMLParserSerializer& serializer, uLONG version, sLONG flags,
                  VDBLanguageContext* context, const std::function<VError(const VDocText&)>& serialize) {
  constexpr sLONG kEvaluateExpressions = 0x2;
  StLocker lock(document.GetLock());
  document.CheckTask();
  stNoFocusTextArea noFocus(document.GetView(), true);
  document.SyncDateModified();
  IDocText* text = document.GetDocumentInterface();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return RaiseFailure(kErrorExport);
  copy->SetVersion(static_cast<sLONG>(version));
  if ((flags & kEvaluateExpressions) && context)
    VTeskObject::EvaluateHostExpressions(context, *copy, *VTeskObject::NewExpressionCache(context, *copy));
  if (serialize(*copy) != VE_OK) return RaiseFailure(kErrorExport);
  return true;
}

}  // namespace

bool ExportDocumentHTML(VTeskObject& document, const IDocHTMLParserSerializer& serializer, VStream& output,
                        uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) {
  return ExportHTMLOf(document, serializer, version, flags, context, [&](const VDocText& copy) {
    return serializer.Serialize(copy, output, 0, static_cast<uLONG>(flags), option);
  });
}

bool ExportDocumentHTML(VTeskObject& document, const IDocHTMLParserSerializer& serializer, VString& outHTML,
                        uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) {
  return ExportHTMLOf(document, serializer, version, flags, context, [&](const VDocText& copy) {
    return serializer.Serialize(copy, outHTML, 0, static_cast<uLONG>(flags), option, nullptr, nullptr, nullptr);
  });
}

bool VTeskObject::ExportHTML(VStream* output, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) {
  if (!output) return RaiseFailure(kErrorExport);
  const IDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer) return false;
  return ExportDocumentHTML(*this, *serializer, *output, version, flags, context, option);
}

bool VTeskObject::ExportHTML(VString& outHTML, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) {
  const IDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer) return false;
  return ExportDocumentHTML(*this, *serializer, outHTML, version, flags, context, option);
}

}  // namespace nubo
