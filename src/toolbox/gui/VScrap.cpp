/*
 * Stores what a copy leaves as a map from kind to raw bytes, with a picture held beside it, and
 * reads it back as text, file paths or a document. Text and markup pass through PutUTF16 and
 * GetUTF16, which turn strings into bytes and back on top of PutData and GetData. The mutex is not
 * recursive, so methods built from other methods take no lock of their own. Each put and each
 * Clear raises the change count. GetDocument picks one kind and hands it to the HTML parser or the
 * RTF reader.
 */
#include "toolbox/gui/VScrap.h"

#include <cstring>

#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/gui/RTFReader.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// Pixels in markup from other programs are CSS pixels.
constexpr Real kHTMLPixelDpi = 96;
constexpr const char* kSpanMarkupOpen = "<span style=\"white-space:pre-wrap\">";
constexpr const char* kSpanMarkupClose = "</span>";

// The bytes are the UTF-16 units in the machine's own byte order, with no mark or terminator:
// three units give six bytes. Empty text skips memcpy, which may not be given a null pointer even
// for zero bytes.
std::string ToBytes(const VString& text) {
  std::string bytes(static_cast<size_t>(text.GetLength()) * sizeof(UniChar), '\0');
  if (!bytes.empty()) std::memcpy(bytes.data(), text.GetCPointer(), bytes.size());
  return bytes;
}

// Integer division drops a trailing odd byte (5 bytes would give 2 units), so GetUTF16 refuses odd
// counts before calling this.
VString FromBytes(const std::string& bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return VString(std::move(text));
}

// Every line end (CR, LF or CRLF) as the one character 13, which documents use.
VString NormalizeLineEnds(const VString& text) {
  VString out;
  out.Reserve(text.GetLength());
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    UniChar c = text[i];
    if (c == '\r' && text.GetUniChar(i + 1) == '\n') ++i;
    // A CR is already character 13 and passes through; only an LF has to be replaced.
    out.AppendUniChar(c == '\n' ? kParagraphEnd : c);
  }
  return out;
}

// Documents end paragraphs with CR already, so eCRM_NONE and eCRM_CR need no rewriting. With
// eCRM_CRLF each paragraph end grows to two characters, so the reserved length is only a starting
// size.
VString WriteLineEnds(const VString& text, ECarriageReturnMode mode) {
  if (mode == eCRM_NONE || mode == eCRM_CR) return text;
  VString out;
  out.Reserve(text.GetLength());
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    if (text[i] != kParagraphEnd) {
      out.AppendUniChar(text[i]);
    } else if (mode == eCRM_CRLF) {
      out.AppendUniChar('\r').AppendUniChar('\n');
    } else {
      out.AppendUniChar('\n');
    }
  }
  return out;
}

// The characters and basic formatting of rich text, as a document; null when it is damaged.
VRefPtr<VDocText> DocumentFromRTF(const std::string& bytes) {
  RTFText rich;
  // Rich text that reads well but holds no characters also gives null, so a caller cannot tell it
  // from damaged input.
  if (!ReadRTF(bytes, rich) || rich.text.IsEmpty()) return nullptr;
  auto document = MakeRef<VDocText>();
  VDocTextLayout layout(document.Get(), kLayoutPageModeEmbedded);
  if (!layout.GetDocumentInterface()->SetText(rich.text, rich.styles.Get(), 0, -1, true, false, false)) return nullptr;
  return document;
}

}  // namespace

// Built at the first call and kept until the program ends; callers borrow the reference and never
// delete it.
VScrap& VScrap::GetPublicScrap() {
  static VScrap scrap;
  return scrap;
}

// Bytes, picture and drag mark go under one lock. The count rises even if the scrap was already
// empty.
void VScrap::Clear() {
  std::lock_guard lock(fMutex);
  fData.clear();
  fPicture = nullptr;
  fTeskDrag = false;
  ++fChangeCount;
}

uLONG8 VScrap::GetChangeCount() const {
  std::lock_guard lock(fMutex);
  return fChangeCount;
}

void VScrap::PutText(const VString& text, ECarriageReturnMode mode) {
  PutUTF16(SCRAP_KIND_TEXT, WriteLineEnds(text, mode));
}

// On failure outText keeps its old value.
bool VScrap::GetText(VString& outText) const {
  VString text;
  if (!GetUTF16(SCRAP_KIND_TEXT, text)) return false;
  outText = NormalizeLineEnds(text);
  return true;
}

// Replaces what this kind held and leaves the other kinds alone. The count rises even when the
// bytes are the same as before.
void VScrap::PutData(const VString& kind, std::string bytes) {
  std::lock_guard lock(fMutex);
  fData[kind] = std::move(bytes);
  ++fChangeCount;
}

// The bytes are copied out under the lock, so a later put or Clear cannot change what the caller
// received.
bool VScrap::GetData(const VString& kind, std::string& outBytes) const {
  std::lock_guard lock(fMutex);
  auto found = fData.find(kind);
  if (found == fData.end()) return false;
  outBytes = found->second;
  return true;
}

bool VScrap::HasKind(const VString& kind) const {
  std::lock_guard lock(fMutex);
  return fData.contains(kind);
}

void VScrap::PutUTF16(const VString& kind, const VString& text) { PutData(kind, ToBytes(text)); }

bool VScrap::GetUTF16(const VString& kind, VString& outText) const {
  std::string bytes;
  // UTF-16 comes in pairs of bytes: an odd count is damaged.
  if (!GetData(kind, bytes) || bytes.size() % sizeof(char16_t) != 0) return false;
  outText = FromBytes(bytes);
  return true;
}

void VScrap::PutHtmlFragment(const VString& html, ECarriageReturnMode mode) {
  // Our own markup keeps its paragraph ends; the mode touches only the HTML copy. These are two
  // puts, so the change count rises by two.
  PutUTF16(SCRAP_KIND_XHTMLOstrel, html);
  PutData(SCRAP_KIND_HTML, WriteLineEnds(html, mode).ToUTF8());
}

// Tells only that a kind is present, not that it reads: GetDocument may still return null.
bool VScrap::IsStyledTextAvailable() const {
  return HasKind(SCRAP_KIND_XHTMLOstrel) || HasKind(SCRAP_KIND_SPAN) || HasKind(SCRAP_KIND_SPAN_EXT) ||
         HasKind(SCRAP_KIND_TEXT_RTF) || HasKind(SCRAP_KIND_HTML);
}

void VScrap::PutPicture(const VPictureData& picture) {
  std::lock_guard lock(fMutex);
  // Keeps a counted reference to the caller's picture, not a copy; the const_cast is there because
  // the member points to a non-const picture.
  fPicture = VRefPtr<VPictureData>(const_cast<VPictureData*>(&picture));
  ++fChangeCount;
}

VRefPtr<VPictureData> VScrap::GetPicture() const {
  std::lock_guard lock(fMutex);
  return fPicture;
}

void VScrap::PutFilePaths(const std::vector<VString>& paths) {
  VString list;
  // Every path, the last included, ends with LF. An empty list still stores the kind, and
  // GetFilePaths then succeeds with no paths.
  for (const VString& path : paths) list.AppendString(path).AppendUniChar('\n');
  PutUTF16(SCRAP_KIND_FILES, list);
}

bool VScrap::GetFilePaths(std::vector<VString>& outPaths) const {
  VString list;
  if (!GetUTF16(SCRAP_KIND_FILES, list)) return false;
  // Cleared only once the list has been read, so a failed call leaves the caller's paths alone.
  outPaths.clear();
  VIndex start = 0;
  while (start < list.GetLength()) {
    VIndex end = list.FindUniChar('\n', start);
    // The last path may lack its LF. Empty lines are skipped: "a", LF, LF, "b" gives a at 0 to 1,
    // nothing at 2, then b at 3 to 4.
    if (end < 0) end = list.GetLength();
    if (end > start) outPaths.push_back(list.SubString(start, end - start));
    start = end + 1;
  }
  return true;
}

VRefPtr<VDocText> VScrap::GetDocument(uLONG spanRefMode) const {
  // Each kind came from outside: the richest one held decides, and one that does not read
  // gives no document rather than a poorer kind.
  for (const VString* kind : {&SCRAP_KIND_XHTMLOstrel, &SCRAP_KIND_SPAN_EXT, &SCRAP_KIND_SPAN}) {
    if (!HasKind(*kind)) continue;
    VString markup;
    if (!GetUTF16(*kind, markup) || markup.IsEmpty()) return nullptr;
    // Span markup is runs of text in which every blank counts.
    if (kind != &SCRAP_KIND_XHTMLOstrel) markup = VString(kSpanMarkupOpen) + markup + VString(kSpanMarkupClose);
    // No folder to read linked pictures from.
    return VDocHTMLParserSerializer::Get()->Parse(markup, kHTMLInputFragment, kHTMLPixelDpi, spanRefMode, true, nullptr,
                                                  0);
  }
  std::string bytes;
  if (GetData(SCRAP_KIND_TEXT_RTF, bytes)) return DocumentFromRTF(bytes);
  if (GetData(SCRAP_KIND_HTML, bytes)) {
    const VString html(bytes);
    if (bytes.empty() || html.ToUTF8() != bytes) return nullptr;  // not UTF-8
    return VDocHTMLParserSerializer::Get()->Parse(html, kHTMLInputFragment, kHTMLPixelDpi, spanRefMode, true, nullptr,
                                                  0);
  }
  return nullptr;
}

}  // namespace nubo
