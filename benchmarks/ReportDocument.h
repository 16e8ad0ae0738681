// The reports of MakeReport.h as documents of the toolbox, read as the host's HTML import
// reads them, and what a benchmark says when it has none.
#pragma once

#include <string>

#include "toolbox/document/VDocText.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo::bench {

inline constexpr const char* kNoReport = "no report: set TESK_MAKE_REPORT to the make-report tool";

// UTF-8 HTML read as a whole document, its head included, at CSS's pixel size.
inline VRefPtr<VDocText> ParseReport(const std::string& html) {
  return VDocHTMLParserSerializer::Get()->Parse(VString::FromUTF8(html), kHTMLInputFragment, kCSSDefaultDPI, 0, true,
                                                nullptr, kHTMLParseDocument);
}

}  // namespace nubo::bench
