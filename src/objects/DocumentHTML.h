// A document's HTML through a given parser and serializer: what the document object's exports
// do with the process-wide one.
#pragma once

#include "toolbox/core/VString.h"

namespace nubo {

class IDocHTMLParserSerializer;
class VDBLanguageContext;
class VStream;
class VTeskObject;

// A copy of the document written as HTML, with the host's expressions evaluated first when
// flag 0x2 and a language context are given. The flags and the option reach the serializer
// unchanged. False after raising the export error.
bool ExportDocumentHTML(VTeskObject& document, const IDocHTMLParserSerializer& serializer, VStream& output,
                        uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option);
bool ExportDocumentHTML(VTeskObject& document, const IDocHTMLParserSerializer& serializer, VString& outHTML,
                        uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option);

}  // namespace nubo
