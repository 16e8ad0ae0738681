/*
 * Checks the JSON object wrapper together with its writer, cloner and property iterator, using
 * plain objects and objects backed by a TestNote implementation. A wrapper passes a call to its
 * implementation first and keeps in its own property list what the implementation declines, so
 * many checks tell the two stores apart. Text and Names turn an object into plain values that the
 * tests compare. Where a test makes a container hold itself, it clears a container at the end,
 * since counted references alone would keep the loop alive. The last part pins the virtual table
 * layout of IJSONObject.
 */
#include "toolbox/core/json/VJSONObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "JSONTestObjects.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {
namespace {

using testing::TestNote;

// A failed Stringify is recorded as a test failure but does not stop the caller, which then
// compares whatever text came back.
std::string Text(const VJSONObject* object, uLONG options = 0) {
  VString text;
  EXPECT_EQ(object->Stringify(text, options), VE_OK);
  return text.ToUTF8();
}

// Collects the names by walking the iterator, so the result also shows the order in which the
// wrapper and its implementation are visited.
std::vector<std::string> Names(const VJSONObject* object) {
  std::vector<std::string> names;
  for (VJSONPropertyIterator it(object); it.IsValid(); ++it) names.push_back(it.GetName().ToUTF8());
  return names;
}

// Order follows the first time a name was set: replacing "b" leaves it in front, while removing
// and setting it again moves it behind "c".
TEST(VJSONObject, KeepsFirstSetOrder) {
  auto object = MakeRef<VJSONObject>();
  EXPECT_TRUE(object->IsEmpty());
  for (const char* name : {"b", "a", "c"}) object->SetProperty(name, VJSONValue(name));
  object->SetProperty("b", VJSONValue(2));  // keeps its place
  EXPECT_EQ(Text(object.Get()), R"({"b":2,"a":"a","c":"c"})");
  object->RemoveProperty("b");
  object->SetProperty("b", VJSONValue(3));  // comes back last
  object->RemoveProperty("missing");
  EXPECT_EQ(Text(object.Get()), R"({"a":"a","c":"c","b":3})");
  EXPECT_EQ(object->GetProperty("c").GetString(), VString("c"));
  EXPECT_TRUE(object->GetProperty("missing").IsUndefined());

  VJSONValue value;
  // The order is now a, c, b, so index 2 reads the 3 stored under "b" and index 3 is one past the
  // end.
  EXPECT_TRUE(object->GetPropertyByIndex(2, value));
  EXPECT_EQ(value.GetNumber(), 3);
  EXPECT_FALSE(object->GetPropertyByIndex(3, value));
  EXPECT_EQ(object->GetClassName(), VString("Object"));
  EXPECT_TRUE(object->TypeOf("Object"));
  EXPECT_TRUE(object->Clear());
  EXPECT_TRUE(object->IsEmpty());
}

TEST(VJSONObject, PropertyStampsMoveOnChange) {
  auto object = MakeRef<VJSONObject>();
  uLONG first = 0, second = 0, third = 0;
  object->SetProperty("a", VJSONValue(1));
  ASSERT_TRUE(object->GetPropertyStamp("a", first));
  object->SetProperty("a", VJSONValue(2));
  ASSERT_TRUE(object->GetPropertyStamp("a", second));
  // Without a JSON stamp the test relies only on the stamp being different after a change, not on
  // a particular number.
  EXPECT_NE(first, second);
  // Touching moves the stamp although the value stays 2.
  EXPECT_TRUE(object->TouchPropertyStamp("a"));
  ASSERT_TRUE(object->GetPropertyStamp("a", third));
  EXPECT_NE(second, third);
  EXPECT_FALSE(object->GetPropertyStamp("missing", third));

  // With a JSON stamp, each change touches it and the property takes its value.
  auto stamp = MakeRef<VJSONStamp>(41);
  object->SetJSONStamp(stamp.Get());
  EXPECT_EQ(object->GetJSONStamp(), stamp.Get());
  // The shared stamp starts at 41. This change touches it to 42, and "b" records that same 42.
  object->SetProperty("b", VJSONValue(1));
  uLONG stampOfB = 0;
  ASSERT_TRUE(object->GetPropertyStamp("b", stampOfB));
  EXPECT_EQ(stampOfB, 42u);
  EXPECT_EQ(stamp->GetStamp(), 42u);

  // One more than 0xFFFFFFFF would wrap to 0, which is reserved, so Touch has to go on to 1.
  VJSONStamp wrapping(0xFFFFFFFFu);
  EXPECT_EQ(wrapping.Touch(), 1u);  // 0 means "never changed"
}

TEST(VJSONObject, ImplementationAnswersFirstAndDeclinesToTheWrapper) {
  // Adopt takes over the reference that new created instead of adding one. With the wrapper's own
  // reference the count below is therefore exactly 2.
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("Minutes"));
  auto object = MakeRef<VJSONObject>(note.Get());
  EXPECT_EQ(object->GetImplementation(), note.Get());
  EXPECT_EQ(note->GetRefCount(), 2);  // the wrapper holds its own reference

  EXPECT_EQ(object->GetProperty("title").GetString(), VString("Minutes"));
  // A failure is not the same as declining: the number is refused outright and is not stored in
  // the wrapper as a fallback.
  EXPECT_FALSE(object->SetProperty("title", VJSONValue(1)));  // the implementation fails it
  EXPECT_TRUE(object->SetProperty("title", VJSONValue("Agenda")));
  EXPECT_EQ(note->GetTitle(), VString("Agenda"));
  EXPECT_TRUE(object->SetProperty("room", VJSONValue("B2")));  // declined: kept by the wrapper
  EXPECT_EQ(object->GetProperty("room").GetString(), VString("B2"));
  // Only "room" is the wrapper's own. The title lives in the note and does not count here.
  EXPECT_EQ(object->CountOwnProperties(), 1);
  // Names from the implementation come before those the wrapper keeps.
  EXPECT_EQ(Names(object.Get()), (std::vector<std::string>{"title", "room"}));
  std::vector<VString> names;
  object->GetPropertyNames(names);
  EXPECT_EQ(names, (std::vector<VString>{"title", "room"}));

  EXPECT_EQ(object->GetClassName(), VString("Note"));
  EXPECT_TRUE(object->TypeOf("Note"));
  EXPECT_FALSE(object->TypeOf("Object"));
  EXPECT_FALSE(object->IsSharable());
  VJSONFunctionCall call;
  // The note does not act as a function, and the wrapper hands its declined status on to the
  // caller.
  EXPECT_EQ(object->CallAsFunction(call), kJSONStatusDeclined);

  // Clear drops the wrapper's own "room" but leaves the note's title, so the two checks that
  // follow differ.
  EXPECT_TRUE(object->Clear());
  EXPECT_TRUE(object->GetProperty("room").IsUndefined());
  EXPECT_EQ(note->GetTitle(), VString("Agenda"));
  EXPECT_TRUE(object->IsEmpty());  // the note declares itself empty by default
}

TEST(VJSONWriter, ImplementationWritesItselfThroughTheWriter) {
  auto twin = VRefPtr<TestNote>::Adopt(new TestNote("Twin"));
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("Main", twin.Get()));
  auto object = MakeRef<VJSONObject>(note.Get());
  object->SetProperty("room", VJSONValue("B2"));
  auto outer = MakeRef<VJSONObject>();
  outer->SetProperty("note", VJSONValue(object));

  // When written, the wrapper's own "room" comes before what the note writes, the reverse of the
  // order in which names are listed. The twin is written as a nested object through the same
  // writer.
  EXPECT_EQ(Text(outer.Get()), R"({"note":{"room":"B2","title":"Main","class":"Note",)"
                               R"("twin":{"title":"Twin","class":"Note"}}})");
  // The indentation has to grow by two spaces a level inside the note's output too, so the
  // implementation must share the writer's nesting level.
  EXPECT_EQ(Text(outer.Get(), kJSONWriterPretty),
            "{\n"
            "  \"note\": {\n"
            "    \"room\": \"B2\",\n"
            "    \"title\": \"Main\",\n"
            "    \"class\": \"Note\",\n"
            "    \"twin\": {\n"
            "      \"title\": \"Twin\",\n"
            "      \"class\": \"Note\"\n"
            "    }\n"
            "  }\n"
            "}");
}

TEST(VJSONWriter, CyclesFailInsteadOfRecursing) {
  // A plain object inside itself.
  auto loop = MakeRef<VJSONObject>();
  auto items = MakeRef<VJSONArray>();
  loop->SetProperty("items", VJSONValue(items));
  items->Push(VJSONValue(loop));
  // The preset text shows that a failing Stringify leaves its output as it was.
  VString text("kept");
  EXPECT_EQ(loop->Stringify(text), kToolboxErrorJSONCycle);
  EXPECT_EQ(text, VString("kept"));

  // Shared twice but not inside itself: no cycle.
  auto shared = MakeRef<VJSONObject>();
  // The same object appears twice side by side. A check that remembered visited objects, rather
  // than those still open, would wrongly report a cycle here.
  auto pair = MakeRef<VJSONArray>(std::vector<VJSONValue>{VJSONValue(shared), VJSONValue(shared)});
  EXPECT_EQ(VJSONValue(pair).Stringify(text), VE_OK);
  text = "kept";

  // Implementations that show each other through new wrappers at every level.
  auto left = VRefPtr<TestNote>::Adopt(new TestNote("Left"));
  auto right = VRefPtr<TestNote>::Adopt(new TestNote("Right", left.Get()));
  // The second link can only be set now, because Right needed Left to exist when it was
  // constructed.
  left->SetTwin(right.Get());
  // No wrapper is met twice on this path, so comparing wrappers cannot reveal the loop. The depth
  // limit ends it, hence the different error code.
  EXPECT_EQ(MakeRef<VJSONObject>(left.Get())->Stringify(text), kToolboxErrorLimit);
  EXPECT_EQ(text, VString("kept"));

  // A wrapper whose own property holds the wrapper.
  auto lonely = VRefPtr<TestNote>::Adopt(new TestNote("Lonely"));
  auto self = MakeRef<VJSONObject>(lonely.Get());
  self->SetProperty("me", VJSONValue(self));
  // Here the very same wrapper comes round again, so the result is the cycle error and not the
  // limit.
  EXPECT_EQ(self->Stringify(text), kToolboxErrorJSONCycle);

  // Breaks both loops: self holds itself, and items holds the object that holds items.
  self->Clear();
  items->Clear();
}

// The copy must have the shape of the original: "a" and "b" lead to one new object, and "self"
// leads to the copy rather than back to the root.
TEST(VJSONCloner, KeepsSharingAndCycles) {
  auto shared = MakeRef<VJSONObject>();
  shared->SetProperty("n", VJSONValue(1));
  auto root = MakeRef<VJSONObject>();
  root->SetProperty("a", VJSONValue(shared));
  root->SetProperty("b", VJSONValue(shared));
  root->SetProperty("self", VJSONValue(root));

  VJSONCloner cloner;
  VRefPtr<VJSONObject> copy;
  ASSERT_EQ(cloner.CloneObject(root.Get(), copy), VE_OK);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), root.Get());
  // A borrowed pointer, valid as long as copy still holds the object.
  VJSONObject* copyOfShared = copy->GetProperty("a").GetObject();
  EXPECT_NE(copyOfShared, shared.Get());
  EXPECT_EQ(copy->GetProperty("b").GetObject(), copyOfShared);
  EXPECT_EQ(copy->GetProperty("self").GetObject(), copy.Get());
  EXPECT_TRUE(copy->EqualTo(root.Get()));
  // Writing to the copy and reading the original shows that the deep copy shares no nested object.
  copyOfShared->SetProperty("n", VJSONValue(2));
  EXPECT_EQ(shared->GetProperty("n").GetNumber(), 1);

  // A shallow cloner copies the first level only.
  VJSONCloner shallow(false);
  VRefPtr<VJSONObject> top;
  ASSERT_EQ(shallow.CloneObject(root.Get(), top), VE_OK);
  EXPECT_NE(top.Get(), root.Get());
  EXPECT_EQ(top->GetProperty("a").GetObject(), shared.Get());

  // The root and its deep copy each hold themselves under "self", so the loops are opened before
  // the references go.
  root->Clear();
  copy->Clear();
  top->Clear();
}

// The title changes to "Plan (copy)" because the note makes its own clone, while "room" is carried
// over from the wrapper unchanged.
TEST(VJSONCloner, ImplementationsCloneThemselves) {
  auto note = VRefPtr<TestNote>::Adopt(new TestNote("Plan"));
  auto object = MakeRef<VJSONObject>(note.Get());
  object->SetProperty("room", VJSONValue("B2"));
  auto root = MakeRef<VJSONArray>(std::vector<VJSONValue>{VJSONValue(object), VJSONValue(object)});

  VJSONCloner cloner;
  VRefPtr<VJSONArray> copy;
  ASSERT_EQ(cloner.CloneArray(root.Get(), copy), VE_OK);
  VJSONObject* copied = copy->GetNth(0).GetObject();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copy->GetNth(1).GetObject(), copied);  // cloned once
  EXPECT_EQ(copied->GetProperty("title").GetString(), VString("Plan (copy)"));
  EXPECT_EQ(copied->GetProperty("room").GetString(), VString("B2"));

  // An implementation whose copy reaches itself again fails cleanly.
  object->SetProperty("me", VJSONValue(object));
  // The stale text makes sure that the later failure really resets out.
  VJSONValue out("stale");
  // This new wrapper around the same note has no "me" property, so its copy does not lead back to
  // itself and succeeds.
  EXPECT_EQ(cloner.CloneValue(VJSONValue(MakeRef<VJSONObject>(note.Get())), out), VE_OK);
  VJSONCloner fresh;
  EXPECT_EQ(fresh.CloneValue(VJSONValue(object), out), kToolboxErrorJSONCycle);
  // Unlike Stringify, a failed clone does not keep the previous output but leaves it undefined.
  EXPECT_TRUE(out.IsUndefined());
  object->Clear();
}

TEST(VJSONPropertyIterator, WalksASnapshot) {
  auto object = MakeRef<VJSONObject>();
  object->SetProperty("a", VJSONValue(1));
  object->SetProperty("b", VJSONValue(2));
  std::vector<std::string> seen;
  // The names are taken when the iterator is made. The first pass empties the object, yet "b" is
  // still visited.
  for (VJSONPropertyIterator it(object.Get()); it.IsValid(); ++it) {
    seen.push_back(it.GetName().ToUTF8());
    object->Clear();  // changing the object meanwhile is safe
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  // A null object gives an iterator that is already at its end.
  EXPECT_FALSE(VJSONPropertyIterator(nullptr).IsValid());
}

TEST(VJSONObject, SharedObjectsSerializeTheirUsers) {
  auto locker = MakeRef<VJSONStorageLocker>();
  auto object = MakeRef<VJSONObject>(nullptr, true, locker.Get());
  EXPECT_TRUE(object->IsShared());
  EXPECT_EQ(object->GetStorageLocker(), locker.Get());
  // A locker alone does not make an object shared; the flag decides.
  EXPECT_FALSE(MakeRef<VJSONObject>(nullptr, false, locker.Get())->IsShared());

  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t. The rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Each thread gets its own block of names, for example 1500 to 1999 for t = 3, so no two
        // threads set the same one.
        VString name = VString::FromLong(t * kEach + i);
        object->SetProperty(name, VJSONValue(i));
        object->GetProperty(name);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // With no name used twice, 4 * 500 = 2000 properties must remain. An insertion lost between
  // threads would lower the count.
  EXPECT_EQ(object->CountOwnProperties(), kThreads * kEach);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Under the Itanium C++ ABI a pointer to a virtual member function holds 1 plus the byte
// offset of its slot; the virtual destructor takes two slots, so slot numbers from 2 on count
// the operations as the host numbers them.
template <class F>
size_t SlotOf(F function) {
  // Mirrors the two words of such a pointer: the slot information and the adjustment of this.
  struct {
    uintptr_t fPointer;
    ptrdiff_t fAdjust;
  } raw;
  // The copy below would read or leave out bytes if the sizes differed, so another layout stops
  // the build.
  static_assert(sizeof(raw) == sizeof(function));
  std::memcpy(&raw, &function, sizeof(raw));
  // With pointers of 8 bytes, slot 2 is held as 17, and (17 - 1) / 8 gives 2 again.
  return (raw.fPointer - 1) / sizeof(void*);
}

// Callers compiled against this interface reach an operation by its slot number, so inserting,
// removing or reordering a virtual function would make them call another one.
TEST(IJSONObject, OperationsKeepTheirSlots) {
  const std::pair<size_t, size_t> slots[] = {
      {SlotOf(&IJSONObject::Retain), 2},
      {SlotOf(&IJSONObject::DoOnRefCountZero), 5},
      {SlotOf(&IJSONObject::IJSON_GetProperty), 6},
      {SlotOf(&IJSONObject::IJSON_BeginChangeProperties), 7},
      {SlotOf(&IJSONObject::IJSON_EndChangeProperties), 8},
      {SlotOf(&IJSONObject::IJSON_SetProperty), 9},
      {SlotOf(&IJSONObject::IJSON_RemoveProperty), 10},
      {SlotOf(&IJSONObject::IJSON_Clear), 11},
      {SlotOf(&IJSONObject::IJSON_IsEmpty), 12},
      {SlotOf(&IJSONObject::IJSON_Stringify), 13},
      {SlotOf(&IJSONObject::IJSON_Clone), 14},
      {SlotOf(&IJSONObject::IJSON_GetBinarySignature), 15},
      {SlotOf(&IJSONObject::IJSON_GetValueToWriteToBuffer), 16},
      {SlotOf(&IJSONObject::IJSON_WriteToBuffer), 17},
      {SlotOf(&IJSONObject::IJSON_GetPropertyNames), 18},
      {SlotOf(&IJSONObject::IJSON_CreateVValue), 19},
      {SlotOf(&IJSONObject::IJSON_GetPropertyStamp), 20},
      {SlotOf(&IJSONObject::IJSON_TouchPropertyStamp), 21},
      {SlotOf(&IJSONObject::IJSON_GetDescription), 22},
      {SlotOf(&IJSONObject::IJSON_GetPropertyByIndex), 23},
      {SlotOf(&IJSONObject::IJSON_MakeIterator), 24},
      {SlotOf(&IJSONObject::IJSON_TypeOf), 25},
      {SlotOf(&IJSONObject::IJSON_GetClassName), 26},
      {SlotOf(&IJSONObject::IJSON_DeepEqualTo), 27},
      {SlotOf(&IJSONObject::IJSON_IsSharable), 28},
      {SlotOf(&IJSONObject::IJSON_Use), 29},
      {SlotOf(&IJSONObject::IJSON_Unuse), 30},
      {SlotOf(&IJSONObject::IJSON_CallAsFunction), 31},
      {SlotOf(&IJSONObject::IJSON_SetJSONStamp), 32},
  };
  // The loop continues after a mismatch. When a function was inserted, the first failing row shows
  // where the shift begins.
  for (const auto& [slot, expected] : slots) EXPECT_EQ(slot, expected);
}
#endif

}  // namespace
}  // namespace nubo
