#include "toolbox/gui/RTFReader.h"

#include <array>
#include <cctype>
#include <map>
#include <vector>

#include "toolbox/graphics/VFont.h"

namespace nubo {

namespace {

constexpr std::string_view kRTFHeader = "{\\rtf";
constexpr UniChar kParagraphEndChar = 13;
constexpr UniChar kNoBreakSpace = 0xA0;
// A control word's number stops growing here, so that a long run of digits cannot overflow.
constexpr long kMaxControlValue = 1000000;
// The control word u takes a signed 16-bit number: a negative one stands for a code unit above 0x7FFF.
constexpr long kCodeUnitCount = 0x10000;
// Destinations whose content is no text of the document. The font table is read on its own.
constexpr std::array<std::string_view, 11> kSkippedDestinations{
    "colortbl",  "stylesheet",        "info",     "pict", "object", "header", "footer", "footnote",
    "listtable", "listoverridetable", "themedata"};
// Font sizes count half points; what lies outside what a document can hold is left out.
constexpr long kMaxHalfPoints = 2000;
constexpr double kHalfPointsPerPoint = 2;
// The size that \plain gives, 12 points.
constexpr long kPlainHalfPoints = 24;
constexpr long kNoFont = -1;

// What a group carries: its formatting and whether its content is skipped.
struct GroupState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool skip = false;
  bool fontTable = false;  // the group lists fonts: its text names them
  long font = kNoFont;     // the number of a font of the table
  long halfPoints = 0;     // the font size; 0 for none given
  int unicodeSkip = 1;     // characters after \uN that stand in for it
};

class RTFParser {
 public:
  explicit RTFParser(std::string_view rtf) : fIn(rtf) {}

  bool Parse(RTFText& out) {
    if (fIn.substr(0, kRTFHeader.size()) != kRTFHeader) return false;
    std::vector<GroupState> groups;
    GroupState state;
    bool closedOuter = false;
    while (fPos < fIn.size()) {
      const char c = fIn[fPos++];
      if (closedOuter && !std::isspace(static_cast<unsigned char>(c)) && c != '\0') return false;
      if (c == '{') {
        if (static_cast<int>(groups.size()) >= kMaxRTFGroupDepth) return false;
        groups.push_back(state);
        if (fIn.substr(fPos, 2) == "\\*") state.skip = true;
      } else if (c == '}') {
        if (groups.empty()) return false;
        state = groups.back();
        groups.pop_back();
        closedOuter = groups.empty();
      } else if (c == '\\') {
        ReadControl(state);
      } else if (c != '\r' && c != '\n') {
        Append(state, static_cast<unsigned char>(c));
      }
    }
    if (!closedOuter) return false;
    Finish(out);
    return true;
  }

 private:
  void ReadControl(GroupState& state) {
    if (fPos >= fIn.size()) return;
    const char c = fIn[fPos];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++fPos;
      ReadSymbol(state, c);
      return;
    }
    const size_t wordStart = fPos;
    while (fPos < fIn.size() && std::isalpha(static_cast<unsigned char>(fIn[fPos]))) ++fPos;
    const std::string_view word = fIn.substr(wordStart, fPos - wordStart);
    bool hasValue = false;
    long value = 0;
    bool negative = false;
    if (fPos < fIn.size() && fIn[fPos] == '-') {
      negative = true;
      ++fPos;
    }
    while (fPos < fIn.size() && std::isdigit(static_cast<unsigned char>(fIn[fPos]))) {
      hasValue = true;
      if (value < kMaxControlValue) value = value * 10 + (fIn[fPos] - '0');
      ++fPos;
    }
    if (negative) value = -value;
    if (fPos < fIn.size() && fIn[fPos] == ' ') ++fPos;
    ApplyWord(state, word, hasValue, value);
  }

  void ReadSymbol(GroupState& state, char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Append(state, static_cast<unsigned char>(c));
        break;
      case '~':
        Append(state, kNoBreakSpace);
        break;
      case '\'':
        if (fPos + 2 <= fIn.size()) {
          const std::string hex(fIn.substr(fPos, 2));
          fPos += 2;
          if (std::isxdigit(static_cast<unsigned char>(hex[0])) && std::isxdigit(static_cast<unsigned char>(hex[1])))
            Append(state, static_cast<UniChar>(std::stoi(hex, nullptr, 16)));
        }
        break;
      case '\r':
      case '\n':
        Append(state, kParagraphEndChar);
        break;
      default:  // \* and the optional hyphen, among others, add nothing
        break;
    }
  }

  void ApplyWord(GroupState& state, std::string_view word, bool hasValue, long value) {
    const bool on = !hasValue || value != 0;
    for (std::string_view skipped : kSkippedDestinations)
      if (word == skipped) state.skip = true;
    if (word == "fonttbl") {
      state.fontTable = true;
    } else if (word == "f" && hasValue) {
      if (state.fontTable) {
        fTableFont = value;
        fFontName.Clear();
      } else {
        state.font = value;
      }
    } else if (word == "deff" && hasValue) {
      fDefaultFont = value;
    } else if (word == "fs" && hasValue) {
      if (value > 0 && value <= kMaxHalfPoints) state.halfPoints = value;
    } else if (word == "par" || word == "line" || word == "row") {
      Append(state, kParagraphEndChar);
    } else if (word == "tab" || word == "cell") {
      Append(state, '\t');
    } else if (word == "b") {
      state.bold = on;
    } else if (word == "i") {
      state.italic = on;
    } else if (word == "ul") {
      state.underline = on;
    } else if (word == "ulnone") {
      state.underline = false;
    } else if (word == "plain") {
      state.bold = state.italic = state.underline = false;
      state.font = fDefaultFont;
      state.halfPoints = kPlainHalfPoints;
    } else if (word == "uc" && hasValue) {
      state.unicodeSkip = static_cast<int>(value < 0 ? 0 : value);
    } else if (word == "u" && hasValue) {
      Append(state, static_cast<UniChar>(value < 0 ? value + kCodeUnitCount : value));
      SkipFallback(state.unicodeSkip);
    }
  }

  // The characters after \uN that readers without Unicode would show.
  void SkipFallback(int count) {
    for (int i = 0; i < count && fPos < fIn.size(); ++i) {
      if (fIn[fPos] == '{' || fIn[fPos] == '}') return;
      if (fIn[fPos] == '\\' && fPos + 1 < fIn.size() && fIn[fPos + 1] == '\'') {
        fPos += 4;
      } else {
        ++fPos;
      }
    }
  }

  void Append(const GroupState& state, UniChar c) {
    if (state.skip) return;
    if (state.fontTable) {
      AppendToFontName(c);
      return;
    }
    const sLONG position = fText.GetLength();
    fText.AppendUniChar(c);
    VTextStyle run = StyleOf(state);
    if (!fRuns.empty() && fRuns.back().GetEnd() == position && fRuns.back().IsSameFormat(run)) {
      fRuns.back().SetRange(fRuns.back().GetStart(), position + 1);
      return;
    }
    run.SetRange(position, position + 1);
    fRuns.push_back(std::move(run));
  }

  // An entry of the font table ends with ';'; its number came before its name.
  void AppendToFontName(UniChar c) {
    if (c != ';') {
      fFontName.AppendUniChar(c);
      return;
    }
    fFontName.TrimSpaces();
    if (fTableFont != kNoFont && !fFontName.IsEmpty()) fFonts[fTableFont] = fFontName;
    fFontName.Clear();
    fTableFont = kNoFont;
  }

  // A run's formatting: its face, and the font and size where the rich text gives them. The
  // font is named by the full name of the face.
  VTextStyle StyleOf(const GroupState& state) const {
    VTextStyle run;
    run.SetBold(state.bold);
    run.SetItalic(state.italic);
    run.SetUnderline(state.underline);
    if (auto font = fFonts.find(state.font); font != fFonts.end())
      run.SetFontName(VFont::DeriveFullName(font->second, state.bold ? 1 : -1, state.italic ? 1 : -1));
    if (state.halfPoints > 0) run.SetFontSize(static_cast<double>(state.halfPoints) / kHalfPointsPerPoint);
    return run;
  }

  void Finish(RTFText& out) {
    // A final paragraph end belongs to the last paragraph, which documents leave unended.
    if (fText.GetLength() > 0 && fText[fText.GetLength() - 1] == kParagraphEndChar) {
      fText.Truncate(fText.GetLength() - 1);
      if (!fRuns.empty() && fRuns.back().GetEnd() > fText.GetLength()) {
        if (fRuns.back().GetStart() >= fText.GetLength()) {
          fRuns.pop_back();
        } else {
          fRuns.back().SetRange(fRuns.back().GetStart(), fText.GetLength());
        }
      }
    }
    out.text = fText;
    out.styles = MakeRef<VTreeTextStyle>(fText.GetLength());
    out.styles->BuildCascadingStylesFromSequentialStyles(fRuns, true);
  }

  std::string_view fIn;
  size_t fPos = 0;
  VString fText;
  std::vector<VTextStyle> fRuns;
  std::map<long, VString> fFonts;  // the font table, by number
  long fTableFont = kNoFont;       // the entry of the table being read
  VString fFontName;
  long fDefaultFont = kNoFont;
};

}  // namespace

bool ReadRTF(std::string_view rtf, RTFText& out) {
  RTFText read;
  if (!RTFParser(rtf).Parse(read)) return false;
  out = std::move(read);
  return true;
}

}  // namespace nubo
