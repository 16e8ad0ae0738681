// A tiny notation for documents in tests, and the checks an edit must pass.
//   "ab¶cd"              two paragraphs; "↵" is a line break inside a paragraph
//   "{h1}ab"             a paragraph of class h1; "{!}" at its end: a page break after it
//   "ab¶[t: a | b ; c ]" a paragraph, then a table of two rows (cells split by |, rows by ;)
// A table that ends a text has no paragraph after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo::testing {

// These marks take several bytes in UTF-8, so the parser compares whole strings and advances by
// their size instead of testing single characters.
inline const std::string kMark = "¶";
inline const std::string kBreak = "↵";

// Strips spaces from both ends; a text of nothing but spaces becomes empty.
inline std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Yields one part more than there are separators, so empty parts are kept: "a||b" gives three, and
// an empty text gives one.
inline std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Collects characters into a pending paragraph and adds it to the container at a mark, before a
// table or at the end. While open is true, a paragraph is still due at the end: an empty notation
// gives one empty paragraph, and "ab¶" gives two.
inline void ParseInto(const std::string& notation, VDocNode& container) {
  VRefPtr<VDocParagraph> pending = MakeRef<VDocParagraph>();
  VString text;
  bool open = true;
  auto flush = [&] {
    pending->SetText(text);
    container.AddChild(pending.Get());
    pending = MakeRef<VDocParagraph>();
    text = VString();
  };
  for (size_t i = 0; i < notation.size();) {
    if (notation.compare(i, kMark.size(), kMark) == 0) {
      flush();
      open = true;
      i += kMark.size();
    } else if (notation.compare(i, kBreak.size(), kBreak) == 0) {
      text.AppendUniChar(kLineBreak);
      open = true;
      i += kBreak.size();
    } else if (notation.compare(i, 3, "[t:") == 0) {
      // Text directly before a table becomes a paragraph of its own. After a mark the pending
      // paragraph is empty and is not added, so "ab¶[t:" puts nothing between ab and the table.
      if (!text.IsEmpty() || !pending->GetClass().IsEmpty()) flush();
      // The first closing bracket ends the table, so a cell can't hold another table in parsed
      // input, although Dump can write one.
      size_t close = notation.find(']', i);
      auto table = MakeRef<VDocTable>();
      for (const std::string& rowText : SplitOn(notation.substr(i + 3, close - i - 3), ';')) {
        auto row = MakeRef<VDocTableRow>();
        for (const std::string& cellText : SplitOn(rowText, '|')) {
          auto cell = MakeRef<VDocTableCell>();
          // The same parser fills the cell, so an empty cell still gets its one empty paragraph.
          ParseInto(Trim(cellText), *cell);
          row->AddChild(cell.Get());
        }
        table->AddChild(row.Get());
      }
      container.AddChild(table.Get());
      open = false;
      i = close + 1;
    } else if (notation[i] == '{') {
      size_t close = notation.find('}', i);
      std::string name = notation.substr(i + 1, close - i - 1);
      if (name == "!") {
        pending->SetPageBreakAfter(1);
      } else {
        pending->SetClass(VString(name.c_str()));
      }
      open = true;
      i = close + 1;
    } else {
      // Each byte becomes one character, so plain text must be ASCII. Going through unsigned char
      // avoids sign extension.
      text.AppendUniChar(static_cast<UniChar>(static_cast<unsigned char>(notation[i])));
      open = true;
      ++i;
    }
  }
  if (open) flush();
}

inline VRefPtr<VDocText> Doc(const std::string& notation) {
  auto document = MakeRef<VDocText>();
  ParseInto(notation, *document);
  return document;
}

// Writes the notation back, calling itself for the cells. The mark follows a paragraph only if a
// sibling comes after it, and a table gets none, as in "]cd".
inline std::string Dump(const VDocNode& container) {
  std::string out;
  for (sLONG i = 0; i < container.GetChildCount(); ++i) {
    const VDocNode& child = *container.GetChild(i);
    if (child.GetType() == kDOC_NODE_TYPE_PARAGRAPH) {
      const auto& paragraph = static_cast<const VDocParagraph&>(child);
      if (!paragraph.GetClass().IsEmpty()) out += "{" + paragraph.GetClass().ToUTF8() + "}";
      for (sLONG k = 0; k < paragraph.GetText().GetLength(); ++k) {
        UniChar c = paragraph.GetText()[k];
        out += c == kLineBreak ? kBreak : std::string(1, static_cast<char>(c));
      }
      if (paragraph.GetPageBreakAfter() == 1) out += "{!}";
      if (i + 1 < container.GetChildCount()) out += kMark;
    } else if (child.GetType() == kDOC_NODE_TYPE_TABLE) {
      out += "[t:";
      for (sLONG r = 0; r < child.GetChildCount(); ++r) {
        const VDocNode& row = *child.GetChild(r);
        if (r > 0) out += " ;";
        for (sLONG c = 0; c < row.GetChildCount(); ++c)
          out += std::string(c > 0 ? " | " : " ") + Dump(*row.GetChild(c));
      }
      out += " ]";
    }
  }
  return out;
}

// The length every node must cache, from the structure alone.
inline sLONG ExpectedLength(const VDocNode& node) {
  sLONG sum = 0;
  for (sLONG i = 0; i < node.GetChildCount(); ++i) sum += ExpectedLength(*node.GetChild(i));
  switch (node.GetType()) {
    case kDOC_NODE_TYPE_PARAGRAPH: {
      // Each paragraph counts one extra for its end mark, except the last one directly under the
      // text root. In "ab¶[t: x | y ; z | w ]cd", ab counts 3, each cell 2, each row 2 + 2 + 1 =
      // 5, and cd 2: 15 in all.
      bool last = node.GetParent() && node.GetParent()->IsTextRoot() && node.IsLastChild();
      return static_cast<const VDocParagraph&>(node).GetText().GetLength() + (last ? 0 : 1);
    }
    case kDOC_NODE_TYPE_TABLECELL:
      return std::max<sLONG>(sum, 1);
    case kDOC_NODE_TYPE_TABLEROW:
      return sum + 1;
    case kDOC_NODE_TYPE_TABLE:
      return node.GetChildCount() ? sum : 1;
    default:
      return sum;
  }
}

// Lengths agree with the parts and containers are not left empty.
inline void ExpectInvariants(const VDocNode& node) {
  EXPECT_EQ(node.GetTextLength(), ExpectedLength(node));
  if (node.IsTextRoot() || node.GetType() == kDOC_NODE_TYPE_TABLECELL || node.GetType() == kDOC_NODE_TYPE_TABLEROW) {
    EXPECT_GT(node.GetChildCount(), 0);
  }
  for (sLONG i = 0; i < node.GetChildCount(); ++i) ExpectInvariants(*node.GetChild(i));
}

}  // namespace nubo::testing
