/*
 * Turns each non-blank input line into one call on the component and one JSON answer. Answer
 * parses the request, resolves its arguments and sends it to CallOnNothing when it has no "on",
 * otherwise to Call, which offers it to one group of handlers after another until one sets
 * `handled`. The handler's Result and the errors gathered in the task's error context make up the
 * reply. Two things last between requests: fNames, which keeps named objects alive for later "on"
 * and "$ref" lookups, and fViews, which owns the views that documents were attached to.
 */
#include "host/HostScript.h"

#include <istream>
#include <ostream>
#include <string>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo::host {

// What a handler gives back to Answer. A default Result is a failure without a value, so `return
// {}` in a handler that has set `handled` refuses the call.
struct HostScript::Result {
  bool ok = false;
  VJSONValue value;  // left out of the answer when undefined

  static Result Of(bool ok) { return {ok, VJSONValue()}; }
  static Result Value(const VJSONValue& value) { return {true, value}; }
  // A null object becomes a failure, so the calls that create something can pass their outcome
  // straight in without a check of their own.
  static Result Object(const VRefPtr<VJSONObject>& object) {
    return object ? Result{true, VJSONValue(object.Get())} : Result{};
  }
  static Result Status(EJSONStatus status) { return Of(status != kJSONStatusFailed); }
};

namespace {

// A missing argument, or one that is not a string, reads as the empty string. The result is a
// reference into `args` or to the static, so it must not be kept longer than `args`.
const VString& Text(const std::vector<VJSONValue>& args, size_t index) {
  static const VString kEmpty;
  return index < args.size() && args[index].IsString() ? args[index].GetString() : kEmpty;
}

// A missing argument, or one that is not a number, gives the fallback: with args [0,5], index 2
// and fallback -1 the result is -1.
sLONG Number(const std::vector<VJSONValue>& args, size_t index, sLONG fallback = 0) {
  return index < args.size() && args[index].IsNumber() ? static_cast<sLONG>(args[index].GetNumber()) : fallback;
}

VRefPtr<VJSONArray> ArrayOf(std::initializer_list<VJSONValue> values) {
  auto array = MakeRef<VJSONArray>();
  for (const VJSONValue& value : values) array->Push(value);
  return array;
}

// A new host object over a new scripting object (whose creation reference it takes over).
VRefPtr<VJSONObject> WrapNew(ITeskIntf* object) {
  if (!object) return nullptr;
  // The wrapper is made before the creation reference is released; in the other order the object
  // could lose its last reference before anything else held it.
  auto wrapper = MakeRef<VJSONObject>(object, false, nullptr);
  object->Release();
  return wrapper;
}

// Keeps the order and any duplicates of the names, so the id at position i belongs to the name at
// position i, which the formats and values given beside them rely on. Anything but an array gives
// no ids.
std::vector<uLONG> AttributeIDs(ITeskIntf& target, const VJSONValue& names) {
  std::vector<uLONG> ids;
  if (VJSONArray* array = names.GetArray())
    for (const VJSONValue& name : array->GetValues())
      ids.push_back(target.GetAttributeNumberFromName(name.GetString()));
  return ids;
}

// The task's errors as the answer lists them, oldest first; then cleared.
VRefPtr<VJSONArray> TakeErrors() {
  auto errors = MakeRef<VJSONArray>();
  for (const VRefPtr<VErrorBase>& error : VErrorTaskContext::GetErrors()) {
    auto entry = MakeRef<VJSONObject>();
    uLONG signature = error->GetSignature();
    // The signature is four characters packed into one number, the highest byte first: 0x41424344
    // gives "ABCD".
    std::string code{char(signature >> 24), char(signature >> 16), char(signature >> 8), char(signature)};
    entry->SetProperty("signature", VJSONValue(VString(code)));
    entry->SetProperty("number", VJSONValue(static_cast<sLONG8>(error->GetNumber())));
    VString parameter;
    if (error->GetBag()->GetString("v", parameter)) entry->SetProperty("v", VJSONValue(parameter));
    entry->SetProperty("text", VJSONValue(error->GetLocalizedMessage()));
    errors->Push(VJSONValue(entry.Get()));
  }
  VErrorTaskContext::ClearErrors();
  return errors;
}

// Scripting objects are answered by their class.
VJSONValue AnswerValue(const VJSONValue& value) {
  VJSONObject* object = value.GetObject();
  // Plain objects and simple values go into the answer whole; only an object with an
  // implementation behind it is reduced to {"$class":...}. The caller's value is not altered, so
  // the real object can still be named with "as".
  if (!object || !object->GetImplementation()) return value;
  auto described = MakeRef<VJSONObject>();
  described->SetProperty("$class", VJSONValue(object->GetClassName()));
  return VJSONValue(described.Get());
}

}  // namespace

HostScript::HostScript(CTesk& tesk, void* hostContext) : fTesk(tesk), fHostContext(hostContext) {}

HostScript::~HostScript() {
  // Each view detaches its documents first; the names then release them.
  fViews.clear();
  fNames.clear();
}

void HostScript::Run(std::istream& input, std::ostream& output) {
  std::string line;
  // The count goes up for blank lines too, because `continue` still runs the increment, so a line
  // number in an error matches the input as the user sees it.
  for (sLONG number = 1; std::getline(input, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // std::endl flushes each answer, so a program that waits for it before sending its next
    // request does not hang.
    output << Answer(VString::FromUTF8(line), number).ToUTF8() << std::endl;
  }
}

namespace {

// A request that cannot be run as it stands: why, with its line when known.
VRefPtr<VJSONArray> RequestError(sLONG line, const std::string& why) {
  auto entry = MakeRef<VJSONObject>();
  std::string text = line > 0 ? "Line " + std::to_string(line) + " " + why : "The request " + why;
  if (line > 0) entry->SetProperty("line", VJSONValue(static_cast<sLONG8>(line)));
  entry->SetProperty("text", VJSONValue(VString::FromUTF8(text)));
  auto errors = MakeRef<VJSONArray>();
  errors->Push(VJSONValue(entry.Get()));
  return errors;
}

VString StringifyAnswer(VJSONObject& answer) {
  VString text;
  VJSONWriter().StringifyObject(&answer, text);
  return text;
}

}  // namespace

// Works in two stages: a request that cannot be run is refused with an explanation before anything
// is called; any other is dispatched and answered with its result and the errors it raised.
VString HostScript::Answer(const VString& request, sLONG line) {
  // Errors still in the task's context from earlier work would otherwise be listed as this
  // request's own.
  VErrorTaskContext::ClearErrors();
  VJSONValue parsed;
  Result result;
  VString as;
  VRefPtr<VJSONArray> refused;
  if (VJSONValue::Parse(request, parsed) != VE_OK) {
    refused = RequestError(line, "is not JSON: each line is one request, a JSON object such as {\"call\":\"New\"}.");
  } else if (!parsed.IsObject()) {
    refused = RequestError(line, "is not a JSON object: a request is an object such as {\"call\":\"New\"}.");
  } else if (VJSONValue on = parsed.GetObject()->GetProperty("on");
             !on.IsUndefined() && fNames.find(on.GetString()) == fNames.end()) {
    // An absent "on" is accepted, since some calls need no target. A name that is given must be
    // known, so the lookup further down finds it.
    refused = RequestError(line, "names no object in \"on\": give a name that an earlier request's \"as\" gave.");
  }
  if (refused) {
    // Drops whatever the parse itself reported, so that it does not linger in the context; the
    // refusal text alone explains the failure.
    VErrorTaskContext::ClearErrors();
    auto answer = MakeRef<VJSONObject>();
    answer->SetProperty("ok", VJSONValue(false));
    answer->SetProperty("errors", VJSONValue(refused.Get()));
    return StringifyAnswer(*answer);
  }
  {
    VJSONObject& fields = *parsed.GetObject();
    VString call = fields.GetProperty("call").GetString();
    as = fields.GetProperty("as").GetString();
    // Without an "args" array this stays empty, and the handlers fall back to their defaults.
    std::vector<VJSONValue> args;
    if (VJSONArray* array = fields.GetProperty("args").GetArray())
      for (const VJSONValue& arg : array->GetValues()) args.push_back(ResolveArgument(arg));
    VJSONValue on = fields.GetProperty("on");
    if (on.IsUndefined()) {
      result = CallOnNothing(call, args);
    } else if (auto named = fNames.find(on.GetString()); named != fNames.end()) {
      result = Call(call, named->second.Get(), args);
    }
  }
  // Keeps the object itself, not the description that goes into the answer. Using a name again
  // replaces the object it stood for; a failed call, or a value that is not an object, leaves the
  // name as it was.
  if (result.ok && !as.IsEmpty() && result.value.IsObject()) fNames[as] = result.value.RetainObject();
  auto answer = MakeRef<VJSONObject>();
  answer->SetProperty("ok", VJSONValue(result.ok));
  if (!result.value.IsUndefined()) answer->SetProperty("value", AnswerValue(result.value));
  // Read only after the call has run, so that the errors it raised are included.
  VRefPtr<VJSONArray> errors = TakeErrors();
  // A failure has "errors" even when none was raised, as {"ok":false,"errors":[]}; a success has
  // it only when there is something to list.
  if (!result.ok || !errors->IsEmpty()) answer->SetProperty("errors", VJSONValue(errors.Get()));
  return StringifyAnswer(*answer);
}

// Replaces {"$ref":"word"} with the object named "word", or with undefined when there is no such
// name. Only an argument that is itself such an object is replaced; a reference nested inside an
// array or another object is passed on as written.
VJSONValue HostScript::ResolveArgument(const VJSONValue& argument) const {
  if (VJSONObject* object = argument.GetObject()) {
    VJSONValue reference = object->GetProperty("$ref");
    if (reference.IsString()) {
      auto named = fNames.find(reference.GetString());
      return named == fNames.end() ? VJSONValue() : VJSONValue(named->second.Get());
    }
  }
  return argument;
}

// The calls that produce a document and so need no target. A null object from any of them, like an
// unknown call, is answered as a failure.
HostScript::Result HostScript::CallOnNothing(const VString& call, const std::vector<VJSONValue>& args) {
  if (call == VString("New")) return Result::Object(NewDocument(fTesk, fHostContext).object);
  if (call == VString("FromHTML"))
    return Result::Object(WrapDocument(fTesk, fTesk.CreateDocumentObjectFromHTML(Text(args, 0), fHostContext)).object);
  if (call == VString("Open")) return Result::Object(OpenDocument(fTesk, Text(args, 0), fHostContext).object);
  return {};
}

// The order of the groups decides who gets a call. Property calls come first because they work on
// any JSON object; the later groups need a scripting object behind the target, and a plain object
// fails there. Saving and the view calls are left for documents alone.
HostScript::Result HostScript::Call(const VString& call, VJSONObject* target, const std::vector<VJSONValue>& args) {
  bool handled = false;
  Result result = CallAsJSONObject(call, *target, args, handled);
  if (handled) return result;
  ITeskIntf* object = fTesk.GetTeskIntf(target);
  if (!object) return {};
  result = CallOnObject(call, *object, args, handled);
  if (handled) return result;
  result = CallOnText(call, *object, args, handled);
  if (handled) return result;
  if (call == VString("Save") && object->IsDocument()) {
    // Checked before SaveDocument is called, so a path with another extension never reaches it.
    if (!HasKnownOutputExtension(Text(args, 0))) return {};
    return Result::Of(SaveDocument(*object, Text(args, 0), fHostContext));
  }
  if (object->IsDocument()) return CallOnDocumentView(call, *object, handled);
  return {};
}

HostScript::Result HostScript::CallOnDocumentView(const VString& call, ITeskIntf& document, bool& handled) {
  // Taken as handled from the start so that each matching branch can simply return, whether it
  // succeeds or fails; only falling past all of them resets it. The other handlers of this shape
  // do the same.
  handled = true;
  if (call == VString("AttachToView")) {
    // A new off-screen view in page mode, made by the component as a host makes one.
    std::unique_ptr<VTeskView> view(fTesk.CreateView(&fWindow, 0, VRect(0, 0, kViewWidth, kViewHeight), VPoint()));
    if (!view) return {};
    view->SetDBLanguageContext(static_cast<VDBLanguageContext*>(fHostContext));
    view->SetLayoutPageMode(kLayoutPageModePage);
    // The local pointer still owns the view here, so a failed attachment destroys it. Once stored
    // in fViews it lives until the script ends, even if the document is detached earlier.
    if (!document.AttachToView(nullptr, view.get())) return {};
    fViews.push_back(std::move(view));
    return Result::Of(true);
  }
  if (call == VString("DetachFromView")) {
    // Detaching a document that has no view is answered as a failure, not as a call with nothing
    // to do.
    if (!document.IsAttachedToView()) return {};
    document.DetachFromView();
    return Result::Of(true);
  }
  if (call == VString("Undo") || call == VString("Redo")) {
    VTeskView* view = document.GetView();
    // Undo and redo go through the view, so a document must be attached before either can work.
    if (!view) return {};
    return Result::Of(call == VString("Undo") ? view->DoUndo() : view->DoRedo());
  }
  handled = false;
  return {};
}

HostScript::Result HostScript::CallAsJSONObject(const VString& call, VJSONObject& target,
                                                const std::vector<VJSONValue>& args, bool& handled) {
  handled = true;
  if (call == VString("Get")) {
    VJSONValue value;
    // A false return with the value still undefined counts as a missing property, answered with
    // "ok" true and no "value". Only a false return that also left a value is a failure.
    if (!target.GetProperty(Text(args, 0), value) && !value.IsUndefined()) return {};
    return Result::Value(value);
  }
  if (call == VString("Set"))
    return Result::Of(target.SetProperty(Text(args, 0), args.size() > 1 ? args[1] : VJSONValue()));
  if (call == VString("Remove")) return Result::Of(target.RemoveProperty(Text(args, 0)));
  if (call == VString("BeginChange")) return Result::Status(target.BeginChangeProperties());
  if (call == VString("EndChange")) return Result::Status(target.EndChangeProperties());
  if (call == VString("PropertyNames")) {
    std::vector<VString> names;
    target.GetPropertyNames(names);
    auto array = MakeRef<VJSONArray>();
    for (const VString& name : names) array->Push(VJSONValue(name));
    return Result::Value(VJSONValue(array.Get()));
  }
  if (call == VString("Stringify")) {
    VString text;
    if (target.Stringify(text) != VE_OK) return {};
    return Result::Value(VJSONValue(text));
  }
  if (call == VString("Clone")) {
    VJSONCloner cloner(true);
    VRefPtr<VJSONObject> copy;
    if (cloner.CloneObject(&target, copy) != VE_OK) return {};
    return Result::Object(copy);
  }
  handled = false;
  return {};
}

HostScript::Result HostScript::CallOnObject(const VString& call, ITeskIntf& target, const std::vector<VJSONValue>& args,
                                            bool& handled) {
  handled = true;
  // The kind arrives as a plain number and is cast to the enumeration; when it is missing the call
  // gets kKindNone.
  auto kind = [&](size_t index) { return static_cast<eObjectKind>(Number(args, index, kKindNone)); };
  if (call == VString("GetAttributes")) {
    std::vector<uLONG> ids = AttributeIDs(target, args.size() > 0 ? args[0] : VJSONValue());
    // One format per name, all default at first. The given list overwrites from the front and its
    // surplus is ignored: three names with one format leave the second and third at the default.
    std::vector<eValueFormat> formats(ids.size(), kValueFormatDefault);
    if (VJSONArray* given = args.size() > 1 ? args[1].GetArray() : nullptr)
      for (VIndex i = 0; i < given->GetCount() && static_cast<size_t>(i) < formats.size(); ++i)
        formats[static_cast<size_t>(i)] = static_cast<eValueFormat>(given->GetNth(i).GetNumber());
    std::vector<VJSONValue> values;
    if (!target.GetAttributes(ids, formats, values)) return {};
    return Result::Value(VJSONValue(MakeRef<VJSONArray>(values).Get()));
  }
  if (call == VString("SetAttributes")) {
    std::vector<uLONG> ids = AttributeIDs(target, args.size() > 0 ? args[0] : VJSONValue());
    std::vector<VJSONValue> values;
    if (VJSONArray* given = args.size() > 1 ? args[1].GetArray() : nullptr) values = given->GetValues();
    return Result::Of(target.SetAttributes(ids, values, false));
  }
  if (call == VString("ResetAttributes"))
    return Result::Of(target.ResetAttributes(AttributeIDs(target, args.size() > 0 ? args[0] : VJSONValue())));
  // Args [0,5,9] mean start 0, end 5 and kind 9; with [0] alone the end is -1. As in the other
  // creating calls below, WrapNew takes over the new object's reference, and a null result becomes
  // a failure.
  if (call == VString("CreateRange"))
    return Result::Object(WrapNew(target.CreateRange(Number(args, 0), Number(args, 1, -1), kind(2), true)));
  if (call == VString("CreateElement"))
    return Result::Object(WrapNew(target.CreateElement(Text(args, 0), kind(1), Number(args, 2), Number(args, 3),
                                                       Number(args, 4), Number(args, 5))));
  if (call == VString("CreateStyleSheet"))
    return Result::Object(WrapNew(target.CreateStyleSheet(Text(args, 0), kind(1))));
  if (call == VString("GetNthElement")) return Result::Object(WrapNew(target.GetNthElement(kind(0), Number(args, 1))));
  if (call == VString("CountElements"))
    return Result::Value(VJSONValue(static_cast<sLONG8>(target.CountElements(kind(0)))));
  if (call == VString("GetID")) {
    VString id;
    target.GetID(id);
    return Result::Value(VJSONValue(id));
  }
  if (call == VString("GetBounds")) {
    sLONG start = 0, end = 0;
    target.GetBounds(start, end);
    return Result::Value(VJSONValue(ArrayOf({VJSONValue(start), VJSONValue(end)}).Get()));
  }
  if (call == VString("GetHeaderID") || call == VString("GetFooterID")) {
    VString id;
    bool found = call == VString("GetHeaderID") ? target.GetHeaderID(id, Number(args, 0), Number(args, 1))
                                                : target.GetFooterID(id, Number(args, 0), Number(args, 1));
    return found ? Result::Value(VJSONValue(id)) : Result{};
  }
  handled = false;
  return {};
}

HostScript::Result HostScript::CallOnText(const VString& call, ITeskIntf& target, const std::vector<VJSONValue>& args,
                                          bool& handled) {
  // The calls that need the document's text. A name is looked up here before access is opened, so
  // an unknown call never opens it. A branch added below also needs its name in this list, or it
  // is never reached.
  static const char* const kTextCalls[] = {"GetText",
                                           "SetText",
                                           "InsertExpression",
                                           "InsertPageBreak",
                                           "InsertSectionBreak",
                                           "InsertColumnBreak",
                                           "AddOrReplaceBookmark",
                                           "GetBookmarkRange",
                                           "NewHeader",
                                           "NewFooter",
                                           "AddOrReplaceClassStyle",
                                           "AddFixedNode"};
  handled = false;
  for (const char* name : kTextCalls) handled = handled || call == VString(name);
  if (!handled) return {};
  // Decides two things: the kind of access requested, and whether the stamp is touched at the end.
  // Another call that only reads belongs in this test too.
  bool readOnly = call == VString("GetText") || call == VString("GetBookmarkRange");
  IDocText* text = target.BeginDocumentAccess(readOnly, false);
  Result result;
  if (text) {
    // For calls whose first argument is a text or a name, the range follows it: ["abc",2] gives
    // start 2 and end -1. The calls that begin with a position read arguments 0 and 1 themselves.
    sLONG start = Number(args, 1), end = Number(args, 2, -1);
    if (call == VString("GetText")) {
      VString out;
      text->GetText(out, Number(args, 0), Number(args, 1, -1));
      result = Result::Value(VJSONValue(out));
    } else if (call == VString("SetText")) {
      result = Result::Of(text->SetText(Text(args, 0), nullptr, start, end, true, true, false));
    } else if (call == VString("InsertExpression")) {
      // The new reference is handed over to the text and not deleted here. The one argument serves
      // as both of its strings.
      text->ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, Text(args, 0), Text(args, 0)), start, end, 0);
      result = Result::Of(true);
    } else if (call == VString("InsertPageBreak")) {
      text->InsertPageBreak(Number(args, 0), Number(args, 1, -1));
      result = Result::Of(true);
    } else if (call == VString("InsertSectionBreak")) {
      text->InsertSectionBreak(Number(args, 0), Number(args, 1, -1));
      result = Result::Of(true);
    } else if (call == VString("InsertColumnBreak")) {
      text->InsertColumnBreak(Number(args, 0), Number(args, 1, -1));
      result = Result::Of(true);
    } else if (call == VString("AddOrReplaceBookmark")) {
      result = Result::Of(text->AddOrReplaceBookmark(Text(args, 0), start, end));
    } else if (call == VString("GetBookmarkRange")) {
      // An unknown bookmark leaves `result` at its default, a failure; a known one is answered as
      // [start,end].
      sLONG s = 0, e = 0;
      if (text->GetBookmarkRange(Text(args, 0), s, e))
        result = Result::Value(VJSONValue(ArrayOf({VJSONValue(s), VJSONValue(e)}).Get()));
    } else if (call == VString("NewHeader") || call == VString("NewFooter")) {
      auto pageKind = static_cast<ePageSection>(Number(args, 1));
      result = Result::Of(call == VString("NewHeader") ? text->NewHeader(Number(args, 0), pageKind)
                                                       : text->NewFooter(Number(args, 0), pageKind));
    } else if (call == VString("AddOrReplaceClassStyle")) {
      // Without a type argument the style is a paragraph style. The same type goes to the style
      // and to the call that adds it, so the two agree.
      auto type = static_cast<eDocNodeType>(Number(args, 1, kDOC_NODE_TYPE_PARAGRAPH));
      auto style = MakeRef<VDocClassStyle>(type, Text(args, 0));
      result = Result::Of(text->AddOrReplaceClassStyle(Text(args, 0), style.Get(), type));
    } else if (call == VString("AddFixedNode")) {
      // Filled in by AddFixedNode and returned, so that the script learns the id of the node it
      // added.
      VString id;
      if (text->AddFixedNode(id, static_cast<eDocNodeType>(Number(args, 0, kDOC_NODE_TYPE_IMAGE)), nullptr))
        result = Result::Value(VJSONValue(id));
    }
  }
  // The branches above set `result` and do not return, so that every one of them comes through
  // here and the access that was begun is ended.
  target.EndDocumentAccess();
  // Done after the access has ended, and for a changing call whether or not it succeeded.
  if (!readOnly) target.TouchStamp();
  return result;
}

}  // namespace nubo::host
