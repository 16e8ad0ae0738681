/*
 * Checks the JSON value type from several sides: sharing and conversion of values, reading and
 * writing text, deep equality, and the editing calls of arrays. Parsed and Text carry most tests
 * from text to value and back, so expectations can be written as JSON literals. Failures matter as
 * much as results here, and many checks look at what an output holds after a refused call. Tests
 * that build self-containing objects clear them before they return.
 */
#include "toolbox/core/json/VJSONValue.h"

#include <gtest/gtest.h>

#include <string>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {
namespace {

// A parse error is reported with its text but does not abort the test; the caller goes on with
// whatever value was left.
VJSONValue Parsed(const char* text) {
  VJSONValue value;
  EXPECT_EQ(VJSONValue::ParseUTF8(text, value), VE_OK) << text;
  return value;
}

// Quotes are on by default, so a string value comes out as valid JSON. Passing other options
// replaces this flag instead of adding to it.
std::string Text(const VJSONValue& value, uLONG options = kJSONWriterWithQuotes) {
  VString text;
  EXPECT_EQ(value.Stringify(text, options), VE_OK);
  return text.ToUTF8();
}

TEST(VJSONValue, CopiesShareArraysAndObjects) {
  auto array = MakeRef<VJSONArray>();
  VJSONValue first(array);
  VJSONValue second = first;  // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
  // Both values refer to one array, so the item pushed through second is counted through first.
  second.GetArray()->Push(VJSONValue(1));
  EXPECT_EQ(first.GetArray()->GetCount(), 1);

  VJSONValue text("abc");
  VJSONValue copy = text;
  // Strings behave as values: changing the copy must not reach the original.
  copy.SetString("xyz");
  EXPECT_EQ(text.GetString(), VString("abc"));

  // Getters of another type answer neutral values; a null object pointer makes null.
  EXPECT_EQ(text.GetNumber(), 0.0);
  EXPECT_EQ(text.GetArray(), nullptr);
  EXPECT_TRUE(VJSONValue(static_cast<VJSONObject*>(nullptr)).IsNull());
  EXPECT_TRUE(VJSONValue(true).IsBool());   // not a number, not a pointer
  EXPECT_TRUE(VJSONValue("t").IsString());  // not a bool

  // Assigning a value to itself through the array that holds it keeps it alive.
  VJSONValue holder(MakeRef<VJSONArray>());
  holder.GetArray()->Push(VJSONValue(MakeRef<VJSONObject>()));
  // The array is held only by holder, and the object only by the array. The assignment must secure
  // the new object before it lets go of the old array, or the object would be gone.
  holder = holder.GetArray()->GetNth(0);
  EXPECT_TRUE(holder.IsObject());
}

TEST(VJSONValue, ClearAndSettersChangeType) {
  VJSONValue value(MakeRef<VJSONObject>());
  value.Clear();
  EXPECT_TRUE(value.IsUndefined());
  value.SetNull();
  EXPECT_TRUE(value.IsNull());
  value.SetDate(1234);
  EXPECT_EQ(value.GetDateMilliseconds(), 1234);
  // A null pointer gives null, not undefined, the same as in the constructor.
  value.SetObject(nullptr);
  EXPECT_TRUE(value.IsNull());
}

TEST(VJSONValue, DatesReadAndWriteAsTimes) {
  VTime time;
  ASSERT_TRUE(time.FromXMLString("2018-01-01T00:00:00Z"));
  VJSONValue value;
  value.SetTime(time);
  ASSERT_TRUE(value.IsDate());
  VTime back;
  ASSERT_TRUE(value.GetTime(back));
  EXPECT_EQ(back.GetStamp(), time.GetStamp());
  value.SetDate(INT64_MAX);  // past the years a time holds
  EXPECT_FALSE(value.GetTime(back));
  // A refused conversion leaves the target at the time it had.
  EXPECT_EQ(back.GetStamp(), time.GetStamp());
  value.SetTime(VTime());
  EXPECT_TRUE(value.IsNull());
}

TEST(VJSONValue, TextRoundTripKeepsPropertyOrderAndValues) {
  const char* text = R"({"z":1,"a":[true,false,null,-2.5,1e+21],"m":{"x":"\"q\"\\\n\u0001","e":{}},"s":"é😀"})";
  VJSONValue value = Parsed(text);
  EXPECT_EQ(Text(value), text);
  EXPECT_TRUE(Parsed(Text(value).c_str()).EqualTo(value));
}

TEST(VJSONValue, StringifyOptions) {
  VJSONValue text("say \"hi\"");
  EXPECT_EQ(Text(text, 0), "say \"hi\"");
  EXPECT_EQ(Text(text, kJSONWriterWithQuotes), R"("say \"hi\"")");

  VJSONValue value = Parsed(R"({"a":1,"b":[2,{"c":[]}],"d":{}})");
  EXPECT_EQ(Text(value, kJSONWriterPretty),
            "{\n"
            "  \"a\": 1,\n"
            "  \"b\": [\n"
            "    2,\n"
            "    {\n"
            "      \"c\": []\n"
            "    }\n"
            "  ],\n"
            "  \"d\": {}\n"
            "}");
}

TEST(VJSONValue, StringifyFollowsScriptingRules) {
  auto object = MakeRef<VJSONObject>();
  // An undefined property is left out altogether, while the undefined array item added below is
  // written as null to keep its position.
  object->SetProperty("gone", VJSONValue());
  object->SetProperty("nan", VJSONValue(0.0 / 0.0));
  object->SetProperty("zero", VJSONValue(-0.0));
  // The base is midnight of 2000-02-29 in milliseconds. Adding 13 hours, 5 minutes and 9042 ms
  // gives 13:05:09.042, and the sLONG8 factors keep the products in 64 bits.
  object->SetProperty("day", VJSONValue::Date(951782400000 + 13 * sLONG8{3600000} + 5 * sLONG8{60000} + 9042));
  // One millisecond before the epoch, to check that negative dates round down to the previous day.
  object->SetProperty("before", VJSONValue::Date(-1));
  auto array = MakeRef<VJSONArray>();
  array->Push(VJSONValue());
  object->SetProperty("items", VJSONValue(array));
  std::u16string lone = u"a";
  lone.push_back(0xD800);
  object->SetProperty("lone", VJSONValue(VString(lone)));
  EXPECT_EQ(Text(VJSONValue(object)), R"({"nan":null,"zero":0,"day":"2000-02-29T13:05:09.042Z",)"
                                      R"("before":"1969-12-31T23:59:59.999Z","items":[null],"lone":"a\ud800"})");
  // An undefined value on its own succeeds with empty text instead of an error.
  EXPECT_EQ(Text(VJSONValue(), kJSONWriterWithQuotes), "");
}

TEST(VJSONValue, ParseFailsCleanly) {
  struct Case {
    std::string text;
    VError error;
  };
  // The byte 0xFF cannot occur in UTF-8. The 100000 open brackets are never closed, but the depth
  // limit is reached first and decides the error.
  const Case cases[] = {
      {"", kToolboxErrorBadFormat},
      {"{\"a\":}", kToolboxErrorBadFormat},
      {"[1,2", kToolboxErrorBadFormat},
      {"{} trailing", kToolboxErrorBadFormat},
      {"\"\xFF\"", kToolboxErrorBadFormat},
      {std::string(kJSONMaxDepth + 1, '[') + std::string(kJSONMaxDepth + 1, ']'), kToolboxErrorLimit},
      {std::string(100000, '['), kToolboxErrorLimit},
  };
  for (const Case& test : cases) {
    VJSONValue value("stale");
    // The message is cut to 20 characters because two of the inputs are very long.
    EXPECT_EQ(VJSONValue::ParseUTF8(test.text, value), test.error) << test.text.substr(0, 20);
    EXPECT_TRUE(value.IsUndefined());
  }
  VJSONValue deepest;
  // Exactly kJSONMaxDepth levels are accepted; one more failed above.
  EXPECT_EQ(VJSONValue::ParseUTF8(std::string(kJSONMaxDepth, '[') + std::string(kJSONMaxDepth, ']'), deepest), VE_OK);
}

TEST(VJSONValue, DeepEquality) {
  struct Case {
    const char* left;
    const char* right;
    bool equal;
  };
  // Property order does not count but item order does, and values of different types are not
  // converted: "1" differs from 1, and null from an empty object.
  const Case cases[] = {
      {R"({"a":1,"b":[1,{"c":null}]})", R"({"b":[1,{"c":null}],"a":1})", true},
      {R"({"a":1})", R"({"a":1,"b":2})", false},
      {R"([1,2])", R"([2,1])", false},
      {R"({"a":"1"})", R"({"a":1})", false},
      {R"(null)", R"({})", false},
      {R"({"a":{}})", R"({"a":[]})", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Parsed(test.left).EqualTo(Parsed(test.right)), test.equal) << test.left << " vs " << test.right;
  }
  EXPECT_EQ(VJSONValue::Date(5), VJSONValue::Date(5));
  EXPECT_FALSE(VJSONValue::Date(5) == VJSONValue(5));
  EXPECT_FALSE(VJSONValue() == VJSONValue::Null());

  // Two separately built cycles of the same shape compare equal, and end.
  auto left = MakeRef<VJSONObject>();
  auto right = MakeRef<VJSONObject>();
  left->SetProperty("self", VJSONValue(left));
  right->SetProperty("self", VJSONValue(right));
  // Following "self" leads back to the same pair, so the comparison must recognise a pair it is
  // already comparing or it would never end.
  EXPECT_TRUE(left->EqualTo(right.Get()));
  right->SetProperty("extra", VJSONValue(1));
  EXPECT_FALSE(left->EqualTo(right.Get()));
  left->Clear();
  right->Clear();
}

TEST(VJSONArray, EditsAndBounds) {
  VJSONArray array;
  EXPECT_TRUE(array.SetNth(2, VJSONValue("c")));
  EXPECT_TRUE(array.GetNth(0).IsNull());  // grown with nulls
  EXPECT_TRUE(array.GetNth(3).IsUndefined());
  EXPECT_TRUE(array.Insert(0, VJSONValue("a")));
  // A position past the end appends.
  EXPECT_TRUE(array.Insert(99, VJSONValue("z")));
  EXPECT_FALSE(array.SetNth(-1, VJSONValue(1)));
  EXPECT_FALSE(array.SetNth(VJSONArray::kMaxGrowCount, VJSONValue(1)));
  // The values built from &array are temporaries, so none of them outlives this array on the
  // stack.
  EXPECT_EQ(Text(VJSONValue(&array)), R"(["a",null,null,"c","z"])");
  array.SetNth(0, array.GetNth(4));  // an item of its own
  // Takes out the two nulls, leaving z, c, z.
  array.Remove(1, 2);
  // Starts right at the end, so nothing goes. Adding the huge count to the start would overflow 32
  // bits.
  array.Remove(3, 0x7FFFFFFF);
  EXPECT_EQ(Text(VJSONValue(&array)), R"(["z","c","z"])");
  // The range covers positions -5 to 0, so only the first item is removed.
  array.Remove(-5, 6);  // the part before 0 is ignored
  EXPECT_EQ(Text(VJSONValue(&array)), R"(["c","z"])");
}

}  // namespace
}  // namespace nubo
