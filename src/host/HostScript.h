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
#include <memory>
#include <vector>

#include "host/HostDocuments.h"
#include "toolbox/gui/VFrame.h"

namespace nubo::host {

class HostScript {
 public:
  HostScript(CTesk& tesk, void* hostContext);
  ~HostScript();
  HostScript(const HostScript&) = delete;
  HostScript& operator=(const HostScript&) = delete;

  // Answers every line of the input; returns when it ends.
  void Run(std::istream& input, std::ostream& output);
  // One request's answer, as JSON text. A request that is no JSON object, or names no object,
  // is answered with why, and with its line when one (from 1) is given.
  VString Answer(const VString& request, sLONG line = 0);

 private:
  struct Result;
  Result Call(const VString& call, VJSONObject* target, const std::vector<VJSONValue>& args);
  Result CallOnNothing(const VString& call, const std::vector<VJSONValue>& args);
  Result CallAsJSONObject(const VString& call, VJSONObject& target, const std::vector<VJSONValue>& args, bool& handled);
  Result CallOnObject(const VString& call, ITeskIntf& target, const std::vector<VJSONValue>& args, bool& handled);
  Result CallOnText(const VString& call, ITeskIntf& target, const std::vector<VJSONValue>& args, bool& handled);
  Result CallOnDocumentView(const VString& call, ITeskIntf& document, bool& handled);
  VJSONValue ResolveArgument(const VJSONValue& argument) const;

  CTesk& fTesk;
  void* fHostContext;
  // The off-screen window that holds the views documents are attached to, and those views.
  // Declared after the names so that the views go first: each detaches its documents, with
  // their content, before the documents are released.
  std::map<VString, VRefPtr<VJSONObject>> fNames;
  VFrame fWindow{nullptr, VRect(0, 0, kViewWidth, kViewHeight)};
  std::vector<std::unique_ptr<VTeskView>> fViews;

 public:
  // An A4 page at 96 dpi, and a little more.
  static constexpr GReal kViewWidth = 840;
  static constexpr GReal kViewHeight = 1180;
};

}  // namespace nubo::host
