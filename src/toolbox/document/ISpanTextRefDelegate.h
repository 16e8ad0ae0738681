// The host's side of references inside text: it evaluates host-language expressions,
// follows clicked links and translates the host's code. The host installs one delegate
// for the process; without one, expressions show their source and links do nothing.
#pragma once

#include "toolbox/core/VString.h"

namespace nubo {

class VSpanTextRef;
class VCacheOstrelVariables;
class VObject;

class ISpanTextRefDelegate {
 public:
  virtual ~ISpanTextRefDelegate() = default;

  // Registers or normalises an expression text with the host (it may rewrite it in place).
  virtual void NormalizeExpression(VString& expression, void* hostContext, bool forDisplay, bool isDateTime) = 0;
  // Evaluates an expression; true when the host computed a value. `outResult` receives its
  // text; a picture or other object may come back through `outObject`, owned by the caller.
  virtual bool EvaluateExpression(VSpanTextRef* reference, const VString& expression, VString& outResult,
                                  const VString& format, void* hostContext, VCacheOstrelVariables* variables,
                                  VObject** outObject) = 0;
  // Follows a clicked link; true when the host handled it.
  virtual bool FollowLink(bool byUser, const VString& url, void* hostContext, VCacheOstrelVariables* variables) = 0;
  // Turns tokenized host code into expression text; false when it cannot.
  virtual bool TokenizedCodeToText(const void* bytes, VSize count, VString& outText) = 0;
  // True when the expression can be written as a field of a word-processing export; it may
  // replace the text by the field's instruction.
  virtual bool GetWordField(VString& expression, void* hostContext) = 0;
  // Converts legacy 8-bit text; false lets the caller widen each byte itself.
  virtual bool ConvertLegacyText(const char* bytes, VSize count, VString& outText) = 0;
};

// The process's delegate; the host sets it before it creates documents.
ISpanTextRefDelegate* GetSpanTextRefDelegate();
void SetSpanTextRefDelegate(ISpanTextRefDelegate* delegate);

}  // namespace nubo
