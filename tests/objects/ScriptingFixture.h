// Documents for the scripting objects' tests: a small one with every kind of node the tests
// reach (paragraphs with ids, a table, a picture in the text) and the ways to make objects.
#pragma once

#include <gtest/gtest.h>

#include "objects/VTeskElement.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"

namespace nubo::testing {

// The deflate level of the packages and .docx files the tests write.
inline constexpr sLONG kZipLevel = 6;

// A 1x1 PNG.
inline constexpr const char* kDotPNG =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==";

inline std::string VBase64Decode(std::string_view text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    size_t value = kAlphabet.find(c);
    if (value == std::string::npos) break;
    bits = (bits << 6) | static_cast<unsigned>(value);
    if ((count += 6) >= 8) bytes.push_back(static_cast<char>((bits >> (count -= 8)) & 0xFF));
  }
  return bytes;
}

inline VString SampleHTML() {
  return VString(
             "<html><head><title>Tour</title><style>p.note{color:#336699}</style></head><body>"
             "<p id=\"first\">Hello world</p>"
             "<table id=\"grid\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
             "<tr><td>e</td><td>f</td></tr></table>"
             "<p class=\"note\" id=\"pic\">A <img src=\"data:image/png;base64,") +
         VString(kDotPNG) + VString("\" alt=\"dot\"> here</p><p id=\"last\">The end</p></body></html>");
}

inline VRefPtr<VDocText> ParseHTML(const VString& html) {
  return VDocHTMLParserSerializer::Get()->Parse(html, kHTMLInputFragment, kCSSDefaultDPI, 0, true, nullptr,
                                                kHTMLParseDocument);
}

// Other HTML keeps no ids or classes of its own: the sample's nodes get them here, in the order
// of the body, with a paragraph style "note" for the picture's paragraph.
inline void NameSampleNodes(VDocText& document) {
  const char* const ids[] = {"first", "grid", "pic", "last"};
  for (sLONG i = 0; i < document.GetChildCount() && i < 4; ++i) document.GetChild(i)->SetID(VString(ids[i]));
  auto note = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("note"));
  note->SetColor(0x336699);
  document.GetClassStyleManager()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("note"), note.Get());
  if (document.GetChildCount() > 2) document.GetChild(2)->SetClass(VString("note"));
}

// The component fills the attribute maps when it is made; these tests make no component.
inline VRefPtr<VTeskObject> MakeDocument(const VString& html = SampleHTML()) {
  InitAttributeMaps();
  VRefPtr<VDocText> parsed = ParseHTML(html);
  EXPECT_TRUE(parsed);
  if (parsed && html == SampleHTML()) NameSampleNodes(*parsed);
  return VRefPtr<VTeskObject>::Adopt(new VTeskObject(parsed.Get()));
}

template <class T = ITeskIntf>
VRefPtr<T> Adopt(ITeskIntf* object) {
  return VRefPtr<T>::Adopt(static_cast<T*>(object));
}

inline VString TextOf(ITeskIntf& target, sLONG start = 0, sLONG end = -1) {
  VString text;
  IDocText* access = target.BeginDocumentAccess(true, false);
  if (access) access->GetText(text, start, end);
  target.EndDocumentAccess();
  return text;
}

inline std::vector<VError> TakeErrors() {
  std::vector<VError> codes;
  for (const auto& error : VErrorTaskContext::GetErrors()) codes.push_back(error->GetError());
  VErrorTaskContext::ClearErrors();
  return codes;
}

}  // namespace nubo::testing
