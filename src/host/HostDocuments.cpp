/*
 * Opens, saves and draws documents for the host, and puts failures into words. The name and first
 * bytes of a file decide its kind, and the kind decides which of the component's readers gets it;
 * saving goes by the target's name alone. Opening reports its errors on the task's error stack,
 * which the message functions empty as they read it, so a caller has to fetch the message before
 * anything else clears the stack. The failure message reads the file again and repeats the same
 * test of its kind, so both must go on using GetInputKind.
 */
#include "host/HostDocuments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "objects/TeskErrors.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VLinkedFile.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/HTMLDialect.h"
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

// The extension of a file name in lower case, with its dot; empty without one.
std::string LowerExtension(const VString& path) {
  // A name that is nothing but a dot and letters, such as ".html", has no extension by the rules
  // of std::filesystem and gives an empty string.
  std::string extension = std::filesystem::path(path.ToUTF8()).extension().string();
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes; hence the unsigned step.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool StartsLikeZip(std::string_view bytes) { return bytes.substr(0, kZipSignature.size()) == kZipSignature; }

bool IsFolder(const VString& path) {
  // With an error code the test does not throw for a path that is missing or cannot be reached; it
  // answers false.
  std::error_code ignored;
  return std::filesystem::is_directory(path.ToUTF8(), ignored);
}

// The first bytes of a file, as many as tell its kind; empty when it cannot be read.
constexpr std::streamsize kSniffBytes = 512;
std::string ReadFirstBytes(const VString& path, std::streamsize count = kSniffBytes) {
  std::ifstream file(path.ToUTF8(), std::ios::binary);
  std::string bytes(static_cast<size_t>(count), '\0');
  file.read(bytes.data(), count);
  // Cuts the buffer to what was read. A file that did not open gives a count of 0 and so an empty
  // string, and a short file gives just its own bytes.
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return bytes;
}

// What a file that was no legacy document looks like, for the message that says so; empty
// when nothing is recognised.
struct Signature {
  // Made from a literal in the table below, so its length ends at the first zero byte; a signature
  // containing one would need an explicit length.
  std::string_view bytes;
  const char* looksLike;
};
constexpr Signature kForeignSignatures[] = {
    {"\x89PNG", "It is a PNG picture, not a document."},
    {"\xFF\xD8\xFF", "It is a JPEG picture, not a document."},
    {"GIF8", "It is a GIF picture, not a document."},
    {"%PDF", "It is a PDF file, which Tesk does not read."},
};

bool IsPlainText(std::string_view bytes) {
  // Bytes from 0x80 up count as text, so UTF-8 and Latin-1 both pass. A zero byte or another
  // control character fails the test, and so does empty input.
  return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
  });
}

std::string DescribeForeignContent(std::string_view bytes) {
  for (const Signature& signature : kForeignSignatures)
    if (bytes.substr(0, signature.bytes.size()) == signature.bytes) return signature.looksLike;
  constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
  // A leading UTF-8 mark is skipped, as it would hide the "<" from the next test. That test comes
  // before the one for plain text because HTML would pass both.
  std::string_view text = bytes.substr(0, kUTF8Mark.size()) == kUTF8Mark ? bytes.substr(kUTF8Mark.size()) : bytes;
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '<') return "It looks like HTML: name it .html to open it.";
  if (IsPlainText(text)) return "It is plain text, which Tesk does not open as a document.";
  return {};
}

}  // namespace

eInputKind GetInputKind(const VString& path, std::string_view firstBytes) {
  // The name outranks the content. A .docx is itself a zip archive and has to be caught before the
  // signature test, or it would be taken for a package. With empty bytes the answer rests on the
  // name alone, which DescribeKind makes use of.
  const std::string extension = LowerExtension(path);
  if (extension == ".html" || extension == ".htm") return eInputKind::kHTML;
  if (extension == ".tesk") return eInputKind::kPackage;
  if (extension == ".docx") return eInputKind::kDocx;
  if (StartsLikeZip(firstBytes)) return eInputKind::kPackage;
  return eInputKind::kLegacy;
}

HostDocument WrapDocument(CTesk& tesk, VJSONObject* object) {
  HostDocument result;
  result.object = VRefPtr<VJSONObject>::Adopt(object);
  // With a null object, or one without a scripting object behind it, the result tests false, which
  // is how callers notice a failure.
  result.document = object ? tesk.GetTeskIntf(object) : nullptr;
  return result;
}

HostDocument NewDocument(CTesk& tesk, void* hostContext) {
  return WrapDocument(tesk, tesk.CreateDocumentObjectFromDocText(nullptr, hostContext));
}

HostDocument OpenDocument(CTesk& tesk, const VString& path, void* hostContext, std::vector<VString>* outWarnings) {
  // Checked before reading, so that a folder gives a read error naming the path and never reaches
  // the test of its kind.
  if (IsFolder(path)) {
    _ThrowError(kToolboxErrorRead, path);
    return {};
  }
  VFile file{VFilePath(path)};
  std::string bytes;
  // The whole file is read first. HTML and legacy input are parsed from these bytes, while a
  // package needs them just for the test of its kind and is then loaded from the file itself.
  if (VError error = file.ReadAll(bytes); error != VE_OK) {
    _ThrowError(error, path);
    return {};
  }
  switch (GetInputKind(path, bytes)) {
    case eInputKind::kDocx:
      _ThrowError(kToolboxErrorBadFormat, path);
      return {};
    case eInputKind::kHTML: {
      // Linked pictures are read from the opened file's folder and the resource folders only.
      std::error_code ignored;
      // The path is made absolute before its parent is taken, as a bare name has no folder in it:
      // "letter.html" opened in /work gives /work.
      VFilePath folder =
          VFilePath(VString::FromUTF8(std::filesystem::absolute(path.ToUTF8(), ignored).string())).GetParent();
      VRefPtr<VDocText> parsed =
          VDocHTMLParserSerializer::Get()->Parse(VDocHTMLParserSerializer::DecodeHTMLBytes(bytes), kHTMLInputFragment,
                                                 kCSSDefaultDPI, 0, true, &folder, kHTMLParseDocument);
      if (parsed) parsed->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
      // Replaces what the caller's list held. It is left untouched for the other kinds and when
      // parsing fails.
      if (parsed && outWarnings) *outWarnings = parsed->GetImportWarnings();
      HostDocument opened =
          parsed ? WrapDocument(tesk, tesk.CreateDocumentObjectFromDocText(parsed.Get(), hostContext)) : HostDocument();
      // Covers both a failed parse and a document object that could not be made, so that either
      // leaves an error on the stack.
      if (!opened) _ThrowError(kErrorImport, path);
      return opened;
    }
    case eInputKind::kPackage: {
      // Opened as a file, so that the pictures it links are read from its folder.
      std::error_code ignored;
      VFile absolute{VFilePath(VString::FromUTF8(std::filesystem::absolute(path.ToUTF8(), ignored).string()))};
      HostDocument opened = NewDocument(tesk, hostContext);
      VError error = VE_OK;
      // On failure the new document goes away with `opened`, and the caller gets an empty result
      // instead of a half-loaded document.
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
    // Stops at the first bad entry. The toolbox is told after the loop, so a failure leaves the
    // folders set earlier in force.
    if (!std::filesystem::is_directory(folder, error)) {
      outBad = folder;
      return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // Absolute paths keep their meaning if the working directory changes later. If one cannot be
    // worked out, the folder is used as it was given.
    paths.push_back(VFilePath::Folder(VString::FromUTF8((error ? folder : absolute.string()))));
  }
  SetLinkedFileFolders(paths);
  return true;
}

bool IsPNGPath(const VString& path) { return LowerExtension(path) == ".png"; }

bool HasKnownOutputExtension(const VString& path) {
  // These extensions must match the branches of SaveDocument: one that is accepted here but has no
  // branch there would fail without an error on the stack.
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
    // The HTML is completed in memory before the file is written, so a failed export leaves an
    // existing target as it was.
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
  // Has to follow both evaluations: their results change the length of the text and the pictures,
  // and with them the page breaks and the page count.
  layout->Layout();
  // Set before the page number is checked, so the caller learns the count even when the page is
  // refused.
  outPageCount = layout->GetPageCount();
  if (page < 1 || page > outPageCount) {
    outMessage = VString("There is no page ") + VString::FromLong(page) + VString(": the document has ") +
                 VString::FromLong(outPageCount) + VString(outPageCount == 1 ? " page." : " pages.") +
                 VString(" Give --page a number from 1 to ") + VString::FromLong(outPageCount) + VString(".");
    return false;
  }
  const VPageLayout& sheet = layout->GetPage(page - 1);
  // Turns points into pixels. At a dpi of twice kPointsPerInch the scale is 2, and a sheet of 595
  // by 842 points becomes 1190 by 1684 pixels. The same scale goes to DrawPage, so that the
  // drawing fills the bitmap.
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
  // Cleared after the loop, which still reads the errors. A second call in a row therefore gives
  // an empty text.
  VErrorTaskContext::ClearErrors();
  return text;
}

namespace {

// The errors on the stack in one line; then cleared.
VString TakeErrorLine() {
  VString text = TakeErrorMessages();
  text.ExchangeUniChar(u'\n', u' ');
  return text;
}

// What a file was taken for, and why.
const char* DescribeKind(eInputKind kind, const VString& path) {
  // Asks again without the content. For "data.bin" starting with the zip signature the name alone
  // gives kLegacy, not kPackage, so the content must have decided.
  const bool byName = GetInputKind(path, {}) == kind;
  switch (kind) {
    case eInputKind::kHTML:
      return "It was read as HTML, by its name.";
    case eInputKind::kPackage:
      return byName ? "It was read as a Tesk package, by its name."
                    : "It was read as a Tesk package, as it starts like a zip archive.";
    default:
      return "It was read as a legacy document, as neither its name nor its content says it is another kind.";
  }
}

}  // namespace

VString TakeOpenFailureMessage(const VString& path) {
  // The tests go from the most basic cause to the most specific: a folder, no regular file, a kind
  // that is not read, then damaged or foreign content. Each way out empties the error stack, so no
  // old error shows up in a later message.
  if (IsFolder(path)) {
    VErrorTaskContext::ClearErrors();
    return "It is a folder, not a document: name a file in it.";
  }
  const std::string bytes = ReadFirstBytes(path);
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path.ToUTF8(), ignored))
    return TakeErrorLine() + VString(" Check the file's name and folder.");
  // Agrees with OpenDocument, which passes all the bytes, because the test looks no further than
  // the signature at the start.
  const eInputKind kind = GetInputKind(path, bytes);
  if (kind == eInputKind::kDocx) {
    // The general format error is dropped in favour of a message that says what to open instead.
    VErrorTaskContext::ClearErrors();
    return "Tesk writes .docx documents but does not read them: open the .html or .tesk document it was made from.";
  }
  VString message = TakeErrorLine() + VString(" ") + VString(DescribeKind(kind, path));
  // Reached by name alone, for example by a text file renamed to .tesk; a file taken for a package
  // by its content has the signature.
  if (kind == eInputKind::kPackage && !StartsLikeZip(bytes)) {
    message += VString(" It is not a zip archive, as a Tesk package is: the file is damaged or is another kind.");
  } else if (kind == eInputKind::kPackage) {
    message += VString(" The package is damaged: open a copy saved before, or the document it was made from.");
  } else if (kind == eInputKind::kLegacy) {
    const std::string looksLike = DescribeForeignContent(bytes);
    message += VString(" ") + VString::FromUTF8(looksLike.empty()
                                                    ? "Tesk opens .html, .htm and .tesk files and legacy documents."
                                                    : looksLike);
  }
  return message;
}

bool IsWrittenByTesk(const VString& path) {
  // Our HTML declares its dialect on its html element, which comes first.
  constexpr std::streamsize kHeadBytes = 4096;
  // Reads more than the default, as a doctype, comments or other attributes may precede the
  // declaration. One that lies beyond these bytes is not found, and the file counts as foreign.
  const std::string bytes = ReadFirstBytes(path, kHeadBytes);
  switch (GetInputKind(path, bytes)) {
    case eInputKind::kPackage:
      // The name .tesk is not enough: a file so named without the zip signature counts as foreign.
      return StartsLikeZip(bytes);
    case eInputKind::kHTML:
      // Compared as exact text, so the prefix and the double quotes have to stay as the HTML
      // export writes them.
      return bytes.find(std::string("xmlns:qz=\"") + html::kQzNamespace + "\"") != std::string::npos;
    default:
      return false;
  }
}

VString MissingFolderMessage(const VString& path) {
  std::error_code ignored;
  // Made absolute so that a bare name such as "out.html" is checked against the current folder
  // instead of an empty parent.
  const std::filesystem::path folder = std::filesystem::absolute(path.ToUTF8(), ignored).parent_path();
  if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return {};
  return VString::FromUTF8("The data could not be written. The folder \"" + folder.string() +
                           "\" does not exist: create it, or write elsewhere.");
}

}  // namespace nubo::host
