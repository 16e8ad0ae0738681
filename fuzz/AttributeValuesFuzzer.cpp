// Any names and values, set on the objects a script reaches (the document, ranges, paragraphs,
// tables, rows, cells, pictures, style sheets) and read back in every format: each call takes
// or is refused with an error, and the document it leaves is laid out, saved and exported.
//
// An input is lines of the form `T[N] name=value&name=value`: T picks the target and N its
// index; each pair is one attribute of one call, and a name without "=" is reset. A value that
// reads as JSON is passed as that value, any other as its text.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/json/VJSONValue.h"

namespace nubo {
namespace {

constexpr const char* kDocument =
    "<html><head><title>Report</title><style>p.note{color:#336699}</style></head><body>"
    "<p style=\"margin-left:1in;text-align:center;line-height:150%\">Plain <b>bold</b> "
    "<span style=\"color:#ff0000;font-size:18pt\">red</span></p>"
    "<p class=\"note\">A <img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
    "nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==\" alt=\"dot\"> <a href=\"https://example.org/\">link</a></p>"
    "<table><tr><td style=\"padding:4pt\">a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
    "<ul><li>item</li></ul><p>Last</p></body></html>";

// Past this many calls an input is cut short.
constexpr int kMaxCalls = 200;
// A target's index stops taking digits once it has passed this one, so that it stays in range.
constexpr sLONG kMaxIndexBeforeDigit = 100000;
constexpr sLONG kDecimalBase = 10;
// A range target covers this many characters from its index.
constexpr sLONG kRangeLength = 12;
constexpr eValueFormat kFormats[] = {kValueFormatDefault,     kValueFormatText,      kValueFormatNumber,
                                     kValueFormatNumberArray, kValueFormatTextArray, kValueFormatObjectArray,
                                     kValueFormatDate,        kValueFormatObject,    kValueFormatBoolean};

// Target letters that name the index-th element of a kind.
struct ElementLetter {
  char letter;
  eObjectKind kind;
};
constexpr ElementLetter kElementLetters[] = {
    {'p', kKindParagraph}, {'t', kKindTable}, {'w', kKindTableRows}, {'c', kKindTableCells}, {'i', kKindImage},
};

// The object a line's target letter and index name; null when there is none.
VRefPtr<ITeskIntf> Target(VTeskObject& document, char letter, sLONG index) {
  for (const ElementLetter& element : kElementLetters)
    if (element.letter == letter) return VRefPtr<ITeskIntf>::Adopt(document.GetNthElement(element.kind, index));
  ITeskIntf* made = nullptr;
  switch (letter) {
    case 'd':
      return VRefPtr<ITeskIntf>(&document);
    case 'r':
      made = document.CreateRange(index, index + kRangeLength, kKindNone, false);
      break;
    case 's':
      made = document.CreateStyleSheet(VString(index % 2 ? "note" : "Normal"), kKindParagraph);
      break;
    case 'k':
      made = document.CreateStyleSheet(VString("strong"), kKindCharacters);
      break;
    default:
      break;
  }
  return VRefPtr<ITeskIntf>::Adopt(made);
}

VJSONValue ValueOf(std::string_view text) {
  VJSONValue value;
  if (VJSONValue::ParseUTF8(text, value) == VE_OK) return value;
  return VJSONValue(VString::FromUTF8(std::string(text)));
}

// One line's call: the pairs set together, then the resets, then every attribute read back in
// every format.
void Call(ITeskIntf& target, std::string_view pairs) {
  std::vector<uLONG> setIDs;
  std::vector<VJSONValue> values;
  std::vector<uLONG> resetIDs;
  while (!pairs.empty()) {
    const size_t end = std::min(pairs.find('&'), pairs.size());
    const std::string_view pair = pairs.substr(0, end);
    pairs.remove_prefix(std::min(end + 1, pairs.size()));
    const size_t equals = pair.find('=');
    const uLONG id = target.GetAttributeNumberFromName(
        VString::FromUTF8(std::string(pair.substr(0, std::min(equals, pair.size())))));
    if (equals == std::string_view::npos) {
      resetIDs.push_back(id);
    } else {
      setIDs.push_back(id);
      values.push_back(ValueOf(pair.substr(equals + 1)));
    }
  }
  if (!setIDs.empty()) target.SetAttributes(setIDs, values, false);
  if (!resetIDs.empty()) target.ResetAttributes(resetIDs);
  setIDs.insert(setIDs.end(), resetIDs.begin(), resetIDs.end());
  for (eValueFormat format : kFormats) {
    std::vector<VJSONValue> read;
    target.GetAttributes(setIDs, std::vector<eValueFormat>(setIDs.size(), format), read);
  }
  VErrorTaskContext::ClearErrors();
}

// A line: its target, then its pairs.
void RunLine(VTeskObject& document, std::string_view line) {
  if (line.empty()) return;
  const char letter = line[0];
  size_t pos = 1;
  sLONG index = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && index < kMaxIndexBeforeDigit)
    index = index * kDecimalBase + (line[pos++] - '0');
  if (pos < line.size() && line[pos] == ' ') ++pos;
  VRefPtr<ITeskIntf> target = Target(document, letter, index);
  if (target) Call(*target, line.substr(pos));
}

}  // namespace
}  // namespace nubo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  VRefPtr<VTeskObject> document = fuzz::NewDocumentObject();
  if (!document->ImportHTML(VString(kDocument))) fuzz::Fail("the starting document does not read");
  std::string_view lines = fuzz::Bytes(data, size);
  for (int calls = 0; calls < kMaxCalls && !lines.empty(); ++calls) {
    const size_t end = std::min(lines.find('\n'), lines.size());
    RunLine(*document, lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  fuzz::ExerciseDocument(*document);
  return 0;
}
