/*
 * Reads the strings and error texts of an XLIFF 1.x file into a VXliffContent. ReadXliff checks
 * the size, lets ScreenMarkup scan the raw bytes, then has SaxReader feed them to libxml2 in
 * pieces. The callbacks keep one Frame per open element and gather the key, source and target of
 * the current unit; when the unit closes, EndUnit files it as a string or, inside an error group,
 * as a numbered error. The first failure is kept and stops the parse, and content is handed out
 * only after a complete, successful one.
 */
#include "toolbox/core/VXliffReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace nubo {
namespace {

constexpr char kXliffNamespace[] = "urn:oasis:names:tc:xliff:document:1.2";
// Compared as a prefix: "1.0" and "1.2" pass, "2.0" does not.
constexpr char kSupportedMajorVersion[] = "1.";
// libxml2 is fed in pieces so that a stop requested from a callback takes effect soon.
constexpr size_t kChunkBytes = size_t(64) << 10;
// libxml2 detects the encoding from the first four bytes; it gets them when it is created.
constexpr size_t kEncodingProbeBytes = 4;
constexpr size_t kSignatureLength = 4;
// Index of each field in libxml2's five-pointer attribute records.
constexpr int kAttributeFields = 5;
constexpr int kAttributeLocalName = 0;
constexpr int kAttributeValue = 3;
// The value is not NUL-terminated; this pointer marks its end.
constexpr int kAttributeValueEnd = 4;

sLONG LineAt(std::string_view bytes, size_t offset) {
  offset = std::min(offset, bytes.size());
  return 1 + static_cast<sLONG>(std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(offset), '\n'));
}

VXliffProblem MakeProblem(VError error, sLONG line, std::string_view message) {
  return VXliffProblem{error, line, VString::FromUTF8(message)};
}

// A look at the raw markup before libxml2 gets it. libxml2 reads all of a tag's attributes
// before its first callback and spends quadratic time on them, so their count is checked
// here; document type declarations are refused here, before any of them is parsed.
bool ScreenMarkup(std::string_view bytes, VXliffProblem& problem) {
  // Plain char may be signed, and then a byte such as 0xFE would compare as negative.
  auto byteAt = [&](size_t i) { return static_cast<uBYTE>(bytes[i]); };
  // Tested before the NUL search, which UTF-16 markup would also trip, so that the message names
  // the real cause.
  if (bytes.size() >= 2 && ((byteAt(0) == 0xFE && byteAt(1) == 0xFF) || (byteAt(0) == 0xFF && byteAt(1) == 0xFE))) {
    problem = MakeProblem(kToolboxErrorBadFormat, 1, "the file is UTF-16; localization files are UTF-8");
    return false;
  }
  if (size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    problem =
        MakeProblem(kToolboxErrorBadFormat, LineAt(bytes, nul), "the file holds a NUL byte: it is not UTF-8 text");
    return false;
  }
  // Returns the offset after the closer, or npos once the problem is filled in. The search starts
  // behind the opener, so the dashes of "<!-->" cannot both open and close a comment.
  auto skipPast = [&](size_t from, std::string_view opener, std::string_view closer, const char* what) {
    size_t end = bytes.find(closer, from + opener.size());
    if (end == std::string_view::npos) {
      problem = MakeProblem(kToolboxErrorBadFormat, LineAt(bytes, from), std::string(what) + " is not closed");
      return std::string_view::npos;
    }
    return end + closer.size();
  };
  size_t i = 0;
  while ((i = bytes.find('<', i)) != std::string_view::npos) {
    std::string_view rest = bytes.substr(i);
    // Comments and CDATA sections also begin with "<!", so they must be tested before the
    // declaration branch. Skipping them whole keeps any '<' or quote inside from being taken for
    // markup.
    if (rest.starts_with("<!--")) {
      i = skipPast(i, "<!--", "-->", "a comment");
    } else if (rest.starts_with("<![CDATA[")) {
      i = skipPast(i, "<![CDATA[", "]]>", "a CDATA section");
    } else if (rest.starts_with("<?")) {
      i = skipPast(i, "<?", "?>", "a processing instruction");
    } else if (rest.starts_with("<!")) {
      problem = MakeProblem(kToolboxErrorBadFormat, LineAt(bytes, i), "document type declarations are not accepted");
      return false;
    } else {
      // A tag: every attribute has one quoted value. Anything malformed is left to libxml2.
      sLONG values = 0;
      size_t j = i + 1;
      // Jumps from quote to matching quote, so a '>' inside a value does not end the tag: <a b="1"
      // c='x>y'> counts two values. A stray '<' ends the scan and is looked at next as the start
      // of another tag.
      while (j < bytes.size() && bytes[j] != '>' && bytes[j] != '<') {
        char c = bytes[j];
        if (c != '"' && c != '\'') {
          ++j;
          continue;
        }
        size_t close = bytes.find(c, j + 1);
        if (close == std::string_view::npos) break;
        if (++values > kXliffMaxAttributes) {
          problem = MakeProblem(kToolboxErrorLimit, LineAt(bytes, i),
                                "an element has more than " + std::to_string(kXliffMaxAttributes) + " attributes");
          return false;
        }
        j = close + 1;
      }
      i = j;
    }
    // Only skipPast can leave npos here, and it has already described the problem.
    if (i == std::string_view::npos) return false;
  }
  return true;
}

// kOther covers whatever has no role here, including inline markup within a source or target.
enum class Element { kOther, kRoot, kGroup, kUnit, kSource, kTarget };

// StartElement copies the parent's frame and then sets the element, so the signature and
// insideUnit pass down to all descendants.
struct Frame {
  Element element = Element::kOther;
  OsType errorSignature = 0;  // of the innermost error group around, 0 outside any
  bool insideUnit = false;
};

// Good for one Read: the state is not reset, and the bytes are only viewed, so they must outlive
// the call.
class SaxReader {
 public:
  explicit SaxReader(std::string_view bytes) : fBytes(bytes) {}

  VError Read(VXliffContent& outContent, VXliffProblem& outProblem);

 private:
  static SaxReader& From(void* context) { return *static_cast<SaxReader*>(context); }
  // Runs a callback's body; C frames lie between here and the caller, so nothing may escape.
  template <class Body>
  static void Guarded(void* context, Body body) {
    SaxReader& reader = From(context);
    // After a failure, callbacks that libxml2 still delivers do nothing, so the first problem
    // stands.
    if (reader.Failed()) return;
    try {
      body(reader);
    } catch (const std::bad_alloc&) {
      reader.Fail(kToolboxErrorMemory, "out of memory");
    } catch (...) {
      reader.Fail(kToolboxErrorBadData, "unexpected failure");
    }
  }

  static void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                             const xmlChar** attributes) {
    Guarded(context, [&](SaxReader& reader) {
      reader.StartElement(reinterpret_cast<const char*>(localName), reinterpret_cast<const char*>(uri), namespaceCount,
                          attributeCount, attributes);
    });
  }
  static void OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(context, [](SaxReader& reader) { reader.EndElement(); });
  }
  // Called for CDATA too. One text may arrive in several calls, so the pieces are appended; the
  // characters are not NUL-terminated.
  static void OnCharacters(void* context, const xmlChar* chars, int length) {
    Guarded(context, [&](SaxReader& reader) {
      reader.AddText(std::string_view(reinterpret_cast<const char*>(chars), static_cast<size_t>(length)));
    });
  }
  // Backs up ScreenMarkup, which looks for declarations in the raw bytes, with what the parser
  // itself recognises.
  static void OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(context, [](SaxReader& reader) {
      reader.Fail(kToolboxErrorBadFormat, "document type declarations are not accepted");
    });
  }
  static void OnEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    Guarded(context,
            [](SaxReader& reader) { reader.Fail(kToolboxErrorBadFormat, "entity declarations are not accepted"); });
  }
  // Only the predefined entities exist; libxml2 resolves those itself.
  static xmlEntityPtr OnGetEntity(void*, const xmlChar*) { return nullptr; }
  static void OnError(void* context, xmlErrorPtr error) {
    // Warnings pass; errors that libxml2 could recover from still fail the file.
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    Guarded(context, [&](SaxReader& reader) {
      std::string message = error->message ? error->message : "the file is not well-formed XML";
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
      reader.Fail(kToolboxErrorBadFormat, message, error->line);
    });
  }

  bool Failed() const { return fProblem.error != VE_OK; }
  void Fail(VError error, std::string_view message, sLONG line = 0);
  void StartElement(const char* localName, const char* uri, int namespaceCount, int attributeCount,
                    const xmlChar** attributes);
  void EndElement();
  void AddText(std::string_view text);
  void EndUnit();

  std::string_view fBytes;
  xmlParserCtxtPtr fContext = nullptr;
  // Filled during the parse and moved out only at the end, so a failed read hands out nothing
  // partial.
  VXliffContent fContent;
  VXliffProblem fProblem;
  std::vector<Frame> fStack;
  // The unit being read.
  std::string fKey;
  std::string fSource;
  std::string fTarget;
  // Kept apart from the texts because an empty <source/> or <target/> still counts as present.
  bool fHasSource = false;
  bool fHasTarget = false;
  std::string* fText = nullptr;  // where character data goes; null outside a source or target
  size_t fTextDepth = 0;         // stack depth of the element that fText belongs to
};

// A line of 0 means unknown and is looked up in the parser while there is one. The problem is
// stored before the parser is stopped, so that Guarded already ignores whatever follows.
void SaxReader::Fail(VError error, std::string_view message, sLONG line) {
  if (Failed()) return;
  if (line <= 0 && fContext != nullptr) line = xmlSAX2GetLineNumber(fContext);
  fProblem = MakeProblem(error, line, message);
  if (fContext != nullptr) xmlStopParser(fContext);
}

// Returns the first attribute with this local name, whatever its prefix. An absent attribute and
// an empty one both give an empty view. The view points into libxml2's memory and is valid only
// during the callback, so what must last is copied.
std::string_view AttributeValue(int attributeCount, const xmlChar** attributes, std::string_view name) {
  for (int i = 0; i < attributeCount; ++i) {
    const xmlChar** attribute = attributes + static_cast<ptrdiff_t>(i) * kAttributeFields;
    if (name == reinterpret_cast<const char*>(attribute[kAttributeLocalName])) {
      const char* begin = reinterpret_cast<const char*>(attribute[kAttributeValue]);
      const char* end = reinterpret_cast<const char*>(attribute[kAttributeValueEnd]);
      return std::string_view(begin, static_cast<size_t>(end - begin));
    }
  }
  return {};
}

// Accepts space to '~'. Bytes beyond ASCII fail whether char is signed or not.
bool IsSignature(std::string_view text) {
  return text.size() == kSignatureLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The first character ends up in the highest byte: "abcd" gives 0x61626364.
OsType SignatureOf(std::string_view text) {
  OsType signature = 0;
  for (char c : text) signature = (signature << 8) | static_cast<uBYTE>(c);
  return signature;
}

// Digits only, without sign or spaces; leading zeros are accepted, so "007" is 7. Checking the
// limit after each digit keeps the 64-bit sum from overflowing however long the text is.
// 4294967295 passes, 4294967296 does not, and outNumber is written only on success.
bool ParseErrorNumber(std::string_view text, uint32_t& outNumber) {
  if (text.empty()) return false;
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
    if (number > std::numeric_limits<uint32_t>::max()) return false;
  }
  outNumber = static_cast<uint32_t>(number);
  return true;
}

void SaxReader::StartElement(const char* localName, const char* uri, int namespaceCount, int attributeCount,
                             const xmlChar** attributes) {
  if (fStack.size() >= static_cast<size_t>(kXliffMaxDepth)) {
    Fail(kToolboxErrorLimit, "elements nest deeper than " + std::to_string(kXliffMaxDepth) + " levels");
    return;
  }
  // libxml2 reports namespace declarations apart from attributes; both count towards the limit.
  if (namespaceCount + attributeCount > kXliffMaxAttributes) {
    Fail(kToolboxErrorLimit, "an element has more than " + std::to_string(kXliffMaxAttributes) + " attributes");
    return;
  }
  std::string_view name(localName);
  // Elements without a namespace are accepted as XLIFF; those of a foreign namespace become
  // kOther.
  bool isXliff = uri == nullptr || std::strcmp(uri, kXliffNamespace) == 0;
  Frame frame;
  if (!fStack.empty()) frame = fStack.back();
  frame.element = Element::kOther;
  auto attribute = [&](std::string_view key) { return AttributeValue(attributeCount, attributes, key); };

  if (fStack.empty()) {
    if (!isXliff || name != "xliff") {
      Fail(kToolboxErrorBadFormat, "the root element is not <xliff>");
      return;
    }
    std::string_view version = attribute("version");
    // A missing version is accepted.
    if (!version.empty() && !version.starts_with(kSupportedMajorVersion)) {
      Fail(kToolboxErrorUnsupportedVersion, "XLIFF version " + std::string(version) + " is not supported");
      return;
    }
    frame.element = Element::kRoot;
  } else if (isXliff && name == "group" && !frame.insideUnit) {
    frame.element = Element::kGroup;
    // A group of another type keeps the signature inherited from around it, while a nested error
    // group replaces it.
    if (attribute("restype") == kXliffErrorGroupType) {
      std::string_view signature = attribute("resname");
      if (!IsSignature(signature)) {
        Fail(kToolboxErrorBadFormat, "the resname of an error group must be a four-character signature");
        return;
      }
      frame.errorSignature = SignatureOf(signature);
    }
  } else if (isXliff && name == "trans-unit") {
    // The flag is inherited, so a unit is found inside another however many elements lie between
    // them. The single set of buffers below depends on units never nesting.
    if (frame.insideUnit) {
      Fail(kToolboxErrorBadFormat, "a <trans-unit> lies inside another");
      return;
    }
    // The resname is preferred; the id serves only when it is missing or empty.
    std::string_view key = attribute("resname");
    if (key.empty()) key = attribute("id");
    if (key.empty()) {
      Fail(kToolboxErrorBadFormat, "a <trans-unit> has neither resname nor id");
      return;
    }
    if (key.size() > kXliffMaxKeyBytes) {
      Fail(kToolboxErrorLimit, "a key is longer than " + std::to_string(kXliffMaxKeyBytes) + " bytes");
      return;
    }
    frame.element = Element::kUnit;
    frame.insideUnit = true;
    fKey.assign(key);
    fSource.clear();
    fTarget.clear();
    fHasSource = fHasTarget = false;
  } else if (isXliff && (name == "source" || name == "target") && fStack.back().element == Element::kUnit) {
    bool isSource = name == "source";
    // Without this check the second element's text would be appended to the first's.
    if (isSource ? fHasSource : fHasTarget) {
      Fail(kToolboxErrorBadFormat, "the <trans-unit> “" + fKey + "” has two <" + std::string(name) + "> elements");
      return;
    }
    (isSource ? fHasSource : fHasTarget) = true;
    // Only direct children of the unit get here. A <source> or <target> deeper down, as within an
    // <alt-trans>, stays kOther and its text is dropped.
    frame.element = isSource ? Element::kSource : Element::kTarget;
    fText = isSource ? &fSource : &fTarget;
    // One more than the present size because this element's frame is pushed below. With the root
    // and the unit open, the size is 2 and the source's depth is 3.
    fTextDepth = fStack.size() + 1;
  }
  fStack.push_back(frame);
}

void SaxReader::EndElement() {
  if (fStack.empty()) return;
  // Compared before the pop, while the closing element still counts. Inline elements inside a
  // source sit deeper and leave fText set, so <source>Save <g>all</g></source> reads as "Save
  // all".
  if (fText != nullptr && fStack.size() == fTextDepth) fText = nullptr;
  Element element = fStack.back().element;
  // Popped before EndUnit, which then finds the unit's parent on top of the stack.
  fStack.pop_back();
  if (element == Element::kUnit) EndUnit();
}

void SaxReader::AddText(std::string_view text) {
  if (fText == nullptr) return;
  // Checked before appending, so the buffer never grows past the limit however many pieces arrive.
  if (fText->size() + text.size() > kXliffMaxTextBytes) {
    Fail(kToolboxErrorLimit,
         "the text of “" + fKey + "” is longer than " + std::to_string(kXliffMaxTextBytes) + " bytes");
    return;
  }
  fText->append(text);
}

void SaxReader::EndUnit() {
  if (!fHasSource) {
    Fail(kToolboxErrorBadFormat, "the <trans-unit> “" + fKey + "” has no <source>");
    return;
  }
  // An empty target falls back to the source, so an untranslated unit still yields text.
  VString text = VString::FromUTF8(fHasTarget && !fTarget.empty() ? fTarget : fSource);
  OsType signature = fStack.empty() ? 0 : fStack.back().errorSignature;
  if (signature == 0) {
    // Entries are appended in document order; repeated keys are kept, not merged.
    fContent.strings.emplace_back(VString::FromUTF8(fKey), std::move(text));
    return;
  }
  uint32_t number = 0;
  // In an error group the key must be the error's number: key "12" under signature "abcd" gives
  // MakeError(0x61626364, 12).
  if (!ParseErrorNumber(fKey, number)) {
    Fail(kToolboxErrorBadFormat, "the error “" + fKey + "” is not numbered in decimal");
    return;
  }
  fContent.errors.emplace_back(MakeError(signature, number), std::move(text));
}

VError SaxReader::Read(VXliffContent& outContent, VXliffProblem& outProblem) {
  static std::once_flag initialized;
  // libxml2's global setup must happen once, before parsers run on several threads.
  std::call_once(initialized, [] { xmlInitParser(); });

  xmlSAXHandler handler;
  // Callbacks left null are skipped, so comments and processing instructions are dropped and no
  // tree is built.
  std::memset(&handler, 0, sizeof handler);
  // Without this mark libxml2 ignores the namespace-aware element callbacks and serror.
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = &SaxReader::OnStartElement;
  handler.endElementNs = &SaxReader::OnEndElement;
  handler.characters = &SaxReader::OnCharacters;
  handler.cdataBlock = &SaxReader::OnCharacters;
  handler.internalSubset = &SaxReader::OnDocumentType;
  handler.entityDecl = &SaxReader::OnEntityDeclaration;
  handler.getEntity = &SaxReader::OnGetEntity;
  handler.serror = &SaxReader::OnError;

  size_t probe = std::min(fBytes.size(), kEncodingProbeBytes);
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
      xmlCreatePushParserCtxt(&handler, this, fBytes.data(), static_cast<int>(probe), nullptr), &xmlFreeParserCtxt);
  if (!context) {
    outProblem = MakeProblem(kToolboxErrorMemory, 0, "out of memory");
    return outProblem.error;
  }
  // Lets Fail ask for the line and stop the parser. It is cleared again after the parse, before
  // the context is freed.
  fContext = context.get();
  // No network, no entity substitution, no DTD: whatever the file asks for.
  xmlCtxtUseOptions(fContext, XML_PARSE_NONET);

  size_t offset = probe;
  // Runs at least once, so a file of four bytes or fewer still gets the final call that tells
  // libxml2 the document has ended.
  do {
    size_t length = std::min(kChunkBytes, fBytes.size() - offset);
    bool last = offset + length == fBytes.size();
    xmlParseChunk(fContext, fBytes.data() + offset, static_cast<int>(length), last ? 1 : 0);
    offset += length;
  } while (!Failed() && offset < fBytes.size());
  // Catches a document that libxml2 found malformed without an error having reached OnError.
  if (!Failed() && !fContext->wellFormed) Fail(kToolboxErrorBadFormat, "the file is not well-formed XML");
  fContext = nullptr;

  if (Failed()) {
    outProblem = fProblem;
    return fProblem.error;
  }
  outContent = std::move(fContent);
  return VE_OK;
}

}  // namespace

// Whatever outContent held is discarded at once, and it stays empty on failure. outProblem may be
// null; otherwise it is overwritten on success too.
VError ReadXliff(std::string_view bytes, VXliffContent& outContent, VXliffProblem* outProblem) {
  outContent = VXliffContent();
  VXliffProblem problem;
  VError error = VE_OK;
  try {
    // Comes first, so an oversized file is refused without being scanned.
    if (static_cast<VSize>(bytes.size()) > kXliffMaxFileBytes) {
      problem = MakeProblem(kToolboxErrorLimit, 0,
                            "the file is larger than " + std::to_string(kXliffMaxFileBytes) + " bytes");
      error = problem.error;
    } else if (!ScreenMarkup(bytes, problem)) {
      error = problem.error;
    } else {
      SaxReader reader(bytes);
      error = reader.Read(outContent, problem);
    }
  } catch (const std::bad_alloc&) {
    outContent = VXliffContent();
    // The message stays empty, so no text has to be built when memory has run out.
    problem = VXliffProblem{kToolboxErrorMemory, 0, VString()};
    error = problem.error;
  }
  if (outProblem != nullptr) *outProblem = std::move(problem);
  return error;
}

}  // namespace nubo
