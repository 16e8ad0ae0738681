// Small implementations of IJSONObject for the JSON tests.
#pragma once

#include <cstring>

#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/json/IJSONObject.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo::testing {

constexpr uLONG kNoteSignature = FourCC("note");

// A note with one property of its own, "title", that shows as a plain object with its class
// name and a "twin" object made anew each time (as scripting objects show their owner). Every
// other property is declined, so the wrapper keeps it.
class TestNote : public IJSONObject {
 public:
  explicit TestNote(VString title, TestNote* twin = nullptr) : fTitle(std::move(title)), fTwin(twin) {}

  EJSONStatus IJSON_GetProperty(const VJSONObject*, const VString& name, VJSONValue& outValue) override {
    if (name != VString("title")) return kJSONStatusDeclined;
    outValue = VJSONValue(fTitle);
    return kJSONStatusDone;
  }
  EJSONStatus IJSON_SetProperty(VJSONObject*, const VString& name, const VJSONValue& value) override {
    if (name != VString("title")) return kJSONStatusDeclined;
    if (!value.IsString()) return kJSONStatusFailed;
    fTitle = value.GetString();
    return kJSONStatusDone;
  }
  EJSONStatus IJSON_GetPropertyNames(std::vector<VString>& outNames) override {
    outNames.push_back("title");
    return kJSONStatusDone;
  }
  EJSONStatus IJSON_GetClassName(const VJSONObject*, VString& outName) override {
    outName = "Note";
    return kJSONStatusDone;
  }
  EJSONStatus IJSON_TypeOf(const VJSONObject*, const VString& className, bool& outIs) override {
    if (className == VString("Note")) outIs = true;
    return kJSONStatusDone;
  }

  EJSONStatus IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                              VError* outError) override {
    auto shown = MakeRef<VJSONObject>();
    VJSONCloner cloner(true);
    if (VError error = wrapper->CloneProperties(cloner, shown.Get())) {
      if (outError) *outError = error;
      return kJSONStatusFailed;
    }
    shown->SetProperty("title", VJSONValue(fTitle));
    shown->SetProperty("class", VJSONValue("Note"));
    if (fTwin) shown->SetProperty("twin", VJSONValue(MakeRef<VJSONObject>(fTwin)));
    if (VError error = writer.StringifyObject(shown.Get(), outText)) {
      if (outError) *outError = error;
      return kJSONStatusFailed;
    }
    return kJSONStatusDone;
  }

  EJSONStatus IJSON_Clone(const VJSONObject* wrapper, VJSONCloner& cloner, VJSONValue& outValue,
                          VError* outError) override {
    auto copy = VRefPtr<TestNote>::Adopt(new TestNote(fTitle + VString(" (copy)")));
    auto copyWrapper = MakeRef<VJSONObject>(copy.Get());
    if (VError error = wrapper->CloneProperties(cloner, copyWrapper.Get())) {
      if (outError) *outError = error;
      return kJSONStatusFailed;
    }
    outValue.SetObject(copyWrapper.Get());
    return kJSONStatusDone;
  }

  uLONG IJSON_GetBinarySignature() const override { return fSignature; }
  // The title in UTF-8 behind its 8-byte count; a broken note writes a wrong count.
  EJSONStatus IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError*) override {
    std::string bytes = fTitle.ToUTF8();
    uBYTE count[8];
    uLONG8 stated = bytes.size() + (fBrokenCount ? 1 : 0);
    for (int i = 0; i < 8; ++i) count[i] = static_cast<uBYTE>(stated >> (8 * i));
    buffer.AddData(count, sizeof(count));
    buffer.AddData(bytes.data(), static_cast<VSize>(bytes.size()));
    return kJSONStatusDone;
  }

  const VString& GetTitle() const { return fTitle; }
  void SetTwin(TestNote* twin) { fTwin = twin; }
  uLONG fSignature = kNoteSignature;
  bool fBrokenCount = false;

 private:
  VString fTitle;
  TestNote* fTwin;  // not retained: tests keep both alive
};

}  // namespace nubo::testing
