// Links that call a host method: "qzmethod:" + the method name + "?" + the parameter as
// JSON, both percent-encoded, so that the link stays one URL whatever they hold.
#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

bool IDocText::IsURLScriptMethodOstrel(const VString& url) { return url.BeginsWith(VString(kScriptMethodScheme)); }

bool IDocText::MethodOstrelToURL(const VString& method, VString& outURL, const VJSONValue& parameter) {
  outURL.Clear();
  VString name = method;
  name.TrimSpaces();
  if (name.IsEmpty()) return false;
  for (VIndex i = 0; i < name.GetLength(); ++i) {
    const UniChar c = name[i];
    if (c < 32 || c == 127 || c == u'/' || c == u'?' || c == u'#') return false;
  }
  VString json;
  if (parameter.Stringify(json) != VE_OK) return false;
  outURL = VString(kScriptMethodScheme) + VURL::Encode(name, true, true, true) + VString("?") +
           VURL::Encode(json, true, true, true);
  return true;
}

}  // namespace nubo
