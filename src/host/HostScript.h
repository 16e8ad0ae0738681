// `tesk script`: stands in for the host's language. Each line of input is one JSON request,
// each answer one JSON line, flushed at once; a bad request gets "ok": false and the run
// goes on.
//
//   {"call":"Open","args":["letter.html"],"as":"doc"}
//   {"on":"doc","call":"CreateRange","args":[0,5,9],"as":"word"}
//   {"ok":true,"value":{"$class":"QVRange"}}
#pragma once

#include <iosfwd>
#include <map>

#include "host/HostDocuments.h"

namespace nubo::host {

class HostScript {
 public:
  HostScript(CTesk& tesk, void* hostContext) : fTesk(tesk), fHostContext(hostContext) {}

  // Answers every line of the input; returns when it ends.
  void Run(std::istream& input, std::ostream& output);
  // One request's answer, as JSON text.
  VString Answer(const VString& request);

 private:
  struct Result;
  Result Call(const VString& call, VJSONObject* target, const std::vector<VJSONValue>& args);
  Result CallOnNothing(const VString& call, const std::vector<VJSONValue>& args);
  Result CallAsJSONObject(const VString& call, VJSONObject& target, const std::vector<VJSONValue>& args, bool& handled);
  Result CallOnObject(const VString& call, ITeskIntf& target, const std::vector<VJSONValue>& args, bool& handled);
  Result CallOnText(const VString& call, ITeskIntf& target, const std::vector<VJSONValue>& args, bool& handled);
  VJSONValue ResolveArgument(const VJSONValue& argument) const;

  CTesk& fTesk;
  void* fHostContext;
  std::map<VString, VRefPtr<VJSONObject>> fNames;
};

}  // namespace nubo::host
