// A small text dump of a document for tests: one line per node, with its class, its own
// properties in our attribute form, and for paragraphs the text and runs.
//   p.h1 {margin=0pt 12pt 0pt 0pt} "Title" [0,5 b]
#pragma once

#include <string>

#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/html/HTMLProperties.h"

namespace nubo::testing {

// Turns a document tree into indented text, so that two documents can be compared as strings and a
// mismatch can be read. DumpDocument writes the class styles and then hands the root to DumpNode,
// which recurses depth first and leaves properties, text and character runs to the other helpers.
// No helper keeps state between calls; DumpNode appends to a string that its caller owns.
inline std::string DumpProps(const VDocNode& node) {
  std::string out;
  for (const auto& [id, value] : node.GetProps()) {
    out += out.empty() ? "{" : " ";
    out += html::QzName(id).ToUTF8() + "=" + html::PropertyToQz(id, value).ToUTF8();
  }
  return out.empty() ? out : " " + out + "}";
}

// Covers a selection of the run attributes. Background colour, shadow or underline style leave no
// trace here, so runs that differ only in those dump alike, as do a flag that is unset and one set
// to 0.
inline std::string DumpRunStyle(const VTextStyle& run) {
  std::string flags;
  if (run.GetBold() == 1) flags += "b";
  if (run.GetItalic() == 1) flags += "i";
  if (run.GetUnderline() == 1) flags += "u";
  if (run.GetStrikeout() == 1) flags += "s";
  if (run.GetFontSize() > 0)
    flags +=
        " size=" +
        html::PropertyToQz(kDOC_PROP_FONT_SIZE, VDocProperty(VDimensionCSS(run.GetFontSize(), kCSSUnitPoint))).ToUTF8();
  if (run.HasFontName()) flags += " font=" + run.GetFontName().ToUTF8();
  if (run.GetHasForeColor())
    flags += " color=" + html::PropertyToQz(kDOC_PROP_COLOR, VDocProperty::Unsigned(run.GetColor())).ToUTF8();
  if (const VTextStyleExt* ext = run.GetStylesExt()) {
    if (ext->HasURLLink()) flags += " link=" + ext->GetURLLink().ToUTF8();
    if (ext->GetVerticalAlign() != kStyleUnset) flags += " valign=" + std::to_string(ext->GetVerticalAlign());
    if (ext->HasStyleSheet()) flags += " sheet=" + ext->GetStyleSheet().ToUTF8();
  }
  if (const VSpanTextRef* ref = run.GetSpanRef())
    flags += " ref" + std::to_string(ref->GetType()) + "=" + ref->GetRef().ToUTF8();
  return flags;
}

inline std::string DumpText(const VString& text) {
  std::string out;
  // Goes by UTF-16 unit, so a surrogate pair is converted as two separate halves.
  for (UniChar c : text.u16()) {
    if (c == kParagraphEnd)
      out += "\\r";
    else if (c == u'\t')
      out += "\\t";
    else if (c == kObjectReplacementChar)
      out += "\\o";
    else
      out += VString::FromUniChar(c).ToUTF8();
  }
  return out;
}

inline void DumpNode(const VDocNode& node, int depth, std::string& out) {
  // Indexed by the node type: the order must follow the enum values, and a new type needs its name
  // here.
  static const char* kNames[] = {"body", "div", "p", "img", "table", "tr", "td", "style"};
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + kNames[node.GetType()];
  if (!node.GetClass().IsEmpty()) out += "." + node.GetClass().ToUTF8();
  out += DumpProps(node);
  if (node.GetType() == kDOC_NODE_TYPE_PARAGRAPH) {
    // The cast relies on the type check just above.
    const auto& paragraph = static_cast<const VDocParagraph&>(node);
    out += " \"" + DumpText(paragraph.GetText()) + "\"";
    if (const VTreeTextStyle* styles = paragraph.GetStyles()) {
      for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
        const VTextStyle& run = styles->GetNthChild(i);
        out +=
            " [" + std::to_string(run.GetStart()) + "," + std::to_string(run.GetEnd()) + " " + DumpRunStyle(run) + "]";
      }
    }
  }
  out += "\n";
  for (sLONG i = 0; i < node.GetChildCount(); ++i) DumpNode(*node.GetChild(i), depth + 1, out);
}

inline std::string DumpDocument(const VDocText& document, bool withStyles = true) {
  std::string out;
  if (withStyles) {
    // Styles without properties are left out, so merely registering one doesn't change the dump.
    for (const VRefPtr<VDocClassStyle>& style : document.GetClassStyleManager()->GetClassStyles())
      if (style->HasProps())
        out += "style " + std::to_string(style->GetElementType()) + "." + style->GetClass().ToUTF8() +
               DumpProps(*style) + "\n";
  }
  DumpNode(document, 0, out);
  return out;
}

}  // namespace nubo::testing
