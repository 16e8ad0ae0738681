// The stand-in host's side of expressions and links. It looks things up and never runs
// code: the page variables, the values the user passed with --variables (the key is the
// whole expression text; a data:image value is a picture), ":C10(expression;format)" (the
// inner expression's value) and, only when the component asks the user for a value,
// Request("prompt";"default"). Any other expression shows its own source.
#pragma once

#include <functional>
#include <map>

#include "toolbox/core/VString.h"
#include "toolbox/document/ISpanTextRefDelegate.h"

namespace nubo::host {

class HostExpressions final : public ISpanTextRefDelegate {
 public:
  // Answers a request for a value: true with the answer, false when the user cancelled.
  using RequestHandler = std::function<bool(const VString& prompt, const VString& defaultValue, VString& answer)>;
  // Opens a link outside the program.
  using LinkOpener = std::function<void(const VString& url)>;

  HostExpressions() = default;

  // Reads the variables from a JSON object's text; false, with the variables unchanged, when
  // the text is not a JSON object.
  bool LoadVariables(const VString& json, VString& outError);
  void SetVariable(const VString& expression, const VString& value) { fVariables[expression] = value; }
  void SetRequestHandler(RequestHandler handler) { fRequest = std::move(handler); }
  void SetLinkOpener(LinkOpener opener) { fOpenLink = std::move(opener); }

  // Whether a clicked link may be opened: http, https and mailto only.
  static bool IsOpenableLink(const VString& url);

  void NormalizeExpression(VString& expression, void* hostContext, bool forDisplay, bool isDateTime) override;
  bool EvaluateExpression(VSpanTextRef* reference, const VString& expression, VString& outResult, const VString& format,
                          void* hostContext, VCacheOstrelVariables* variables, VObject** outObject) override;
  bool FollowLink(bool byUser, const VString& url, void* hostContext, VCacheOstrelVariables* variables) override;
  bool TokenizedCodeToText(const void* bytes, VSize count, VString& outText) override;
  bool GetWordField(VString& expression, void* hostContext) override;
  bool ConvertLegacyText(const char* bytes, VSize count, VString& outText) override;

 private:
  bool Evaluate(const VString& expression, bool askedByComponent, VCacheOstrelVariables* variables, VString& outResult,
                VObject** outObject, int depth);
  bool EvaluateRequest(const VString& arguments, VString& outResult);

  std::map<VString, VString> fVariables;
  RequestHandler fRequest;
  LinkOpener fOpenLink;
};

}  // namespace nubo::host
