// A tiny notation for styled text in tests: "ab[b:cd]e" is the text "abcde" with "cd" bold.
// Flags before the colon: b bold, B not bold, i italic, u underline, s strikeout, r red text,
// l a link to "http://l", * a host expression "x" (one character, the reference's).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolbox/document/VTreeTextStyle.h"

namespace nubo::testing {

constexpr uLONG kRed = 0xFFFF0000;
inline const char* kTestLink = "http://l";

// An unknown letter records a failure but does not stop the test, and the style stays as it was.
inline void ApplyFlag(VTextStyle& style, char flag) {
  switch (flag) {
    case 'b':
      style.SetBold(1);
      break;
    case 'B':
      style.SetBold(0);
      break;
    case 'i':
      style.SetItalic(1);
      break;
    case 'u':
      style.SetUnderline(1);
      break;
    case 's':
      style.SetStrikeout(1);
      break;
    case 'r':
      style.SetHasForeColor(true);
      style.SetColor(kRed);
      break;
    case 'l':
      style.GetStylesExtAndCreate()->SetURLLink(VString(kTestLink), false);
      break;
    case '*':
      style.SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, VString("x"), VString(" ")));
      break;
    default:
      ADD_FAILURE() << "unknown flag " << flag;
  }
}

// Flags are applied from left to right, so with both b and B the later one wins.
inline VTextStyle StyleOf(const std::string& flags) {
  VTextStyle style;
  for (char flag : flags) ApplyFlag(style, flag);
  return style;
}

struct StyledText {
  VString text;
  VRefPtr<VTreeTextStyle> runs;
};

// Expects each bracket to be closed and to contain a colon; runs do not nest. Ranges count
// characters of the resulting text: "ab[b:cd]e" gives one run from 2 to 4, with the end not
// included.
inline StyledText Parse(const std::string& notation) {
  StyledText result;
  std::vector<VTextStyle> runs;
  for (size_t i = 0; i < notation.size(); ++i) {
    if (notation[i] != '[') {
      // Plain char may be signed, so the byte goes through unsigned char first to keep high values
      // from turning into large character codes.
      result.text.AppendUniChar(static_cast<UniChar>(static_cast<unsigned char>(notation[i])));
      continue;
    }
    size_t colon = notation.find(':', i), close = notation.find(']', i);
    VTextStyle run = StyleOf(notation.substr(i + 1, colon - i - 1));
    sLONG start = result.text.GetLength();
    result.text.AppendString(VString(notation.substr(colon + 1, close - colon - 1).c_str()));
    run.SetRange(start, result.text.GetLength());
    runs.push_back(std::move(run));
    // The loop's own increment then steps past the closing bracket.
    i = close;
  }
  result.runs = MakeRef<VTreeTextStyle>(result.text.GetLength());
  result.runs->BuildCascadingStylesFromSequentialStyles(runs, true);
  return result;
}

// Letters come out in a fixed order whatever order the notation used, so "[ib:x]" is dumped as
// "[bi:x]". Only bold shows an explicit off; other attributes that are off leave no letter.
inline std::string FlagsOf(const VTextStyle& style) {
  std::string flags;
  if (style.GetBold() == 1) flags += 'b';
  if (style.GetBold() == 0) flags += 'B';
  if (style.GetItalic() == 1) flags += 'i';
  if (style.GetUnderline() == 1) flags += 'u';
  if (style.GetStrikeout() == 1) flags += 's';
  if (style.GetHasForeColor() && style.GetColor() == kRed) flags += 'r';
  if (style.GetStylesExt() && style.GetStylesExt()->HasURLLink()) flags += 'l';
  if (style.GetSpanRef()) flags += '*';
  return flags;
}

// The runs as notation (the root is not shown), and checks the invariants of a run list.
inline std::string Dump(const VString& text, const VTreeTextStyle& runs) {
  std::string out;
  // End of the last run written, which is also where the next unformatted stretch begins.
  sLONG position = 0;
  auto plain = [&](sLONG start, sLONG end) { out += text.SubString(start, end - start).ToUTF8(); };
  for (sLONG i = 0; i < runs.GetChildCount(); ++i) {
    const VTextStyle& run = runs.GetNthChild(i);
    EXPECT_LE(position, run.GetStart()) << "runs overlap or are out of order";
    EXPECT_LT(run.GetStart(), run.GetEnd()) << "empty run";
    EXPECT_LE(run.GetEnd(), runs.GetLength()) << "run past the text";
    // A run without formatting should not be in the list at all, as it would print as "[:...]".
    EXPECT_FALSE(run.IsUndefined(false, false)) << "run that sets nothing";
    if (run.GetSpanRef()) {
      EXPECT_EQ(run.GetEnd() - run.GetStart(), 1) << "reference over more than one character";
    }
    // Two touching runs with equal formatting should have been joined into one. References are
    // exempt, since each stands for its own single character.
    if (i > 0 && !run.GetSpanRef()) {
      const VTextStyle& before = runs.GetNthChild(i - 1);
      EXPECT_FALSE(before.GetEnd() == run.GetStart() && !before.GetSpanRef() && before.IsSameFormat(run))
          << "touching runs of one formatting";
    }
    // Writes the unformatted text between the previous run and this one, which is empty when they
    // touch.
    plain(position, run.GetStart());
    out += "[" + FlagsOf(run) + ":";
    plain(run.GetStart(), run.GetEnd());
    out += "]";
    position = run.GetEnd();
  }
  // Adds the tail after the last run and stops at the shorter of the two lengths, so that text not
  // covered by the run list shows up as missing.
  plain(position, std::min(text.GetLength(), runs.GetLength()));
  return out;
}

}  // namespace nubo::testing
