/*
 * Checks the binary form of JSON values by writing them to bytes, reading them back and comparing
 * the results. Objects with their own implementation pass through a factory function registered
 * for their signature, which records what it was given. The later tests make writing fail, or read
 * cut and hand-made bytes, and look at both the error and what is left in the output.
 */
#include "toolbox/core/json/VJSONBinary.h"

#include <gtest/gtest.h>

#include <string>

#include "JSONTestObjects.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONObjectFactory.h"

namespace nubo {
namespace {

using testing::kNoteSignature;
using testing::TestNote;

// Copies the bytes out before the buffer goes away. EXPECT is used because ASSERT can't be used in
// a function that returns a value.
std::string Stored(const VJSONValue& value) {
  VMemoryBuffer buffer;
  EXPECT_EQ(WriteJSONValueToBuffer(value, buffer), VE_OK);
  return std::string(buffer.GetBytes());
}

VError Restore(const std::string& bytes, VJSONValue& outValue) {
  return ReadJSONValueFromBytes(bytes.data(), static_cast<VSize>(bytes.size()), outValue);
}

// What the note factory saw on its last call.
struct FactoryCall {
  std::string bytes;
  VJSONValue roomBeforeRestore;
} gLastCall;

// The factory for notes: it returns a new note built from the stored bytes, or nullptr with an
// error when the bytes read "refuse", which lets a test provoke a failure at will.
IJSONObject* RestoreNote(VJSONObject* restored, uLONG, const void* bytes, uLONG8 count, uLONG8* outError) {
  gLastCall.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(count));
  // Read before the note exists, so it shows that the object's stored properties are already in
  // place when the factory runs.
  gLastCall.roomBeforeRestore = restored->GetProperty("room");
  if (gLastCall.bytes == "refuse") {
    *outError = kToolboxErrorBadData;
    return nullptr;
  }
  return new TestNote(VString::FromUTF8(gLastCall.bytes));
}

// The factory registry is shared by the whole process, so each test registers the signature and
// removes it again, even after a failed assertion.
class JSONBinary : public ::testing::Test {
 protected:
  void SetUp() override { VJSONObjectFactory::Get().RegisterSignature(kNoteSignature, RestoreNote); }
  void TearDown() override { VJSONObjectFactory::Get().UnRegisterSignature(kNoteSignature); }
};

TEST_F(JSONBinary, RoundTripsEveryTypeWithSharingAndCycles) {
  VJSONValue value;
  ASSERT_EQ(VJSONValue::ParseUTF8(R"({"n":-1.5,"t":true,"f":false,"z":null,"s":"é😀","a":[1,[],{}],"e":""})", value),
            VE_OK);
  VJSONObject* root = value.GetObject();
  root->SetProperty("u", VJSONValue());
  root->SetProperty("d", VJSONValue::Date(-86400001));
  auto shared = MakeRef<VJSONArray>();
  root->SetProperty("x", VJSONValue(shared));
  root->SetProperty("y", VJSONValue(shared));
  // Makes the root contain itself. Writing, reading and EqualTo must all end despite this cycle.
  root->SetProperty("self", value);

  VJSONValue back;
  ASSERT_EQ(Restore(Stored(value), back), VE_OK);
  EXPECT_TRUE(back.EqualTo(value));
  VJSONObject* restored = back.GetObject();
  EXPECT_TRUE(restored->GetProperty("u").IsUndefined());
  EXPECT_EQ(restored->CountOwnProperties(), root->CountOwnProperties());
  // Compares pointers, not contents: the array stored under two names must come back as one array,
  // not as two equal ones.
  EXPECT_EQ(restored->GetProperty("x").GetArray(), restored->GetProperty("y").GetArray());
  EXPECT_EQ(restored->GetProperty("self").GetObject(), restored);

  VString before, after;
  // The cycle has to go first, since JSON text can't express it. Removing it on both sides also
  // ends the self-reference that would keep the objects alive.
  root->RemoveProperty("self");
  restored->RemoveProperty("self");
  root->Stringify(before);
  restored->Stringify(after);
  EXPECT_EQ(before, after);  // same order
}

TEST_F(JSONBinary, ImplementationsComeBackThroughTheFactory) {
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("Budget"));
  auto object = MakeRef<VJSONObject>(note.Get());
  object->SetProperty("room", VJSONValue("B2"));
  // The same object twice, so the second entry must come back as the same restored object.
  auto list = MakeRef<VJSONArray>(std::vector<VJSONValue>{VJSONValue(object), VJSONValue(object)});

  VJSONValue back;
  ASSERT_EQ(Restore(Stored(VJSONValue(list)), back), VE_OK);
  EXPECT_EQ(gLastCall.bytes, "Budget");  // without the 8-byte count
  EXPECT_EQ(gLastCall.roomBeforeRestore.GetString(), VString("B2"));
  VJSONObject* restored = back.GetArray()->GetNth(0).GetObject();
  ASSERT_NE(restored->GetImplementation(), nullptr);
  EXPECT_EQ(restored->GetProperty("title").GetString(), VString("Budget"));
  EXPECT_EQ(restored->GetProperty("room").GetString(), VString("B2"));
  EXPECT_EQ(back.GetArray()->GetNth(1).GetObject(), restored);
}

TEST_F(JSONBinary, UnrestorableObjectsStayPlainAndSaySo) {
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("refuse"));
  auto object = MakeRef<VJSONObject>(note.Get());
  object->SetProperty("room", VJSONValue("B2"));
  const std::string bytes = Stored(VJSONValue(object));

  VJSONValue back;
  // An error and a usable value together: when only the implementation can't be restored, the
  // plain object with its properties is still delivered. Damaged bytes, by contrast, leave the
  // value undefined.
  EXPECT_EQ(Restore(bytes, back), kToolboxErrorBadData);
  ASSERT_TRUE(back.IsObject());
  EXPECT_EQ(back.GetObject()->GetImplementation(), nullptr);
  EXPECT_EQ(back.GetObject()->GetProperty("room").GetString(), VString("B2"));

  // TearDown will remove the signature a second time, so removing an absent one must do no harm.
  VJSONObjectFactory::Get().UnRegisterSignature(kNoteSignature);
  EXPECT_FALSE(VJSONObjectFactory::Get().IsRegistered(kNoteSignature));
  EXPECT_EQ(Restore(bytes, back), kToolboxErrorJSONNoFactory);
  EXPECT_EQ(back.GetObject()->GetProperty("room").GetString(), VString("B2"));
  EXPECT_FALSE(VJSONObjectFactory::Get().RegisterSignature(0, RestoreNote));
  EXPECT_FALSE(VJSONObjectFactory::Get().RegisterSignature(kNoteSignature, nullptr));
}

TEST_F(JSONBinary, WritingFailsWholeOnABadImplementation) {
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("Broken"));
  // The note now states 7 bytes but writes the 6 of "Broken", and the writer has to notice the
  // mismatch.
  note->fBrokenCount = true;
  VMemoryBuffer buffer;
  // Earlier content makes the rollback visible: after a failure the buffer must hold just "head",
  // without the pieces of the list written before the bad note.
  buffer.AddData("head", 4);
  auto list = MakeRef<VJSONArray>(std::vector<VJSONValue>{VJSONValue(1), VJSONValue(MakeRef<VJSONObject>(note.Get()))});
  EXPECT_EQ(WriteJSONValueToBuffer(VJSONValue(list), buffer), kToolboxErrorBadData);
  EXPECT_EQ(buffer.GetBytes(), "head");

  // Nesting deeper than a reader accepts is refused when writing already.
  VJSONValue deep;
  // Runs kJSONMaxDepth + 1 times, wrapping one more array around the value each time, which is one
  // level more than the limit's number.
  for (int i = 0; i <= kJSONMaxDepth; ++i) {
    deep = VJSONValue(MakeRef<VJSONArray>(std::vector<VJSONValue>{deep}));
  }
  EXPECT_EQ(WriteJSONValueToBuffer(deep, buffer), kToolboxErrorLimit);
  EXPECT_EQ(buffer.GetBytes(), "head");
}

TEST_F(JSONBinary, DamagedBytesGiveErrorsNotCrashes) {
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("Memo"));
  VJSONValue value;
  ASSERT_EQ(VJSONValue::ParseUTF8(R"({"a":[1,"two",{"b":null}],"c":"text"})", value), VE_OK);
  value.GetObject()->SetProperty("note", VJSONValue(MakeRef<VJSONObject>(note.Get())));
  value.GetObject()->SetProperty("again", value.GetObject()->GetProperty("a"));
  const std::string good = Stored(value);

  // Every truncation fails, and leaves no value.
  for (size_t size = 0; size < good.size(); ++size) {
    // Starts with a value so that the check for undefined proves that a failed read clears it.
    VJSONValue back("stale");
    EXPECT_NE(Restore(good.substr(0, size), back), VE_OK) << size;
    EXPECT_TRUE(back.IsUndefined());
  }

  // Four bytes of mark and one of version. The rows below put their own damaged content behind
  // this valid start.
  const std::string header = good.substr(0, 5);
  // Gives the number's four bytes in the machine's own order; on a little-endian one, 1 becomes 01
  // 00 00 00, as the deep nesting row writes it out.
  auto count = [](uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  struct Case {
    const char* what;
    std::string bytes;
    VError error;
  };
  // The "huge" rows state far more than follows: the array claims 4294967295 elements with a
  // single byte behind it. The forward reference names index 1 while only the array itself, index
  // 0, has been read.
  const Case cases[] = {
      {"wrong mark", "XSNB\x01" + good.substr(5), kToolboxErrorBadFormat},
      {"newer version", "JSNB\x02" + good.substr(5), kToolboxErrorUnsupportedVersion},
      {"unknown tag", header + "\x63", kToolboxErrorBadData},
      {"huge array", header + "\x07" + count(0xFFFFFFFF) + "\x01", kToolboxErrorBadData},
      {"huge object", header + "\x08" + count(1000) + std::string(100, '\0'), kToolboxErrorBadData},
      {"huge text", header + "\x05" + count(0x7FFFFFFF) + "ab", kToolboxErrorBadData},
      {"huge blob", header + "\x09" + count(kNoteSignature) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8),
       kToolboxErrorBadData},
      {"no signature", header + "\x09" + count(0) + std::string(8, '\0') + count(0), kToolboxErrorBadData},
      {"forward reference", header + "\x07" + count(1) + "\x0A" + count(1), kToolboxErrorBadData},
      {"deep nesting",
       header +
           [] {
             std::string nest;
             // The explicit length keeps the zero bytes of the count. No nest is ever completed,
             // so the depth limit must strike before the bytes run out.
             for (int i = 0; i < 10000; ++i) nest += std::string("\x07", 1) + std::string("\x01\0\0\0", 4);
             return nest;
           }(),
       kToolboxErrorLimit},
  };
  for (const Case& test : cases) {
    VJSONValue back("stale");
    EXPECT_EQ(Restore(test.bytes, back), test.error) << test.what;
    EXPECT_TRUE(back.IsUndefined()) << test.what;
  }

  // A reference to an array being read is a cycle, not damage.
  VJSONValue back;
  EXPECT_EQ(Restore(header + "\x07" + count(1) + "\x0A" + count(0), back), VE_OK);
  EXPECT_EQ(back.GetArray()->GetNth(0).GetArray(), back.GetArray());
  // The array holds a reference to itself and would never be freed; clearing it breaks the loop.
  back.GetArray()->Clear();
}

}  // namespace
}  // namespace nubo
