#include "toolbox/document/VSpanTextRef.h"

#include <gtest/gtest.h>

#include <map>

#include "RunNotation.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"

namespace nubo {
namespace {

// A host that knows a few expressions and counts how often it is asked.
class FakeHost : public ISpanTextRefDelegate {
 public:
  std::map<std::u16string, std::u16string> values{{u"x", u"42"}, {u"wide", u"\U0001F600!"}};
  int evaluations = 0;
  VCacheOstrelVariables* lastVariables = nullptr;

  void NormalizeExpression(VString& expression, void*, bool forDisplay, bool) override {
    if (forDisplay) expression = VString("{") + expression + VString("}");
  }
  bool EvaluateExpression(VSpanTextRef*, const VString& expression, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables* variables, VObject**) override {
    ++evaluations;
    lastVariables = variables;
    auto found = values.find(expression.u16());
    if (found == values.end()) return false;
    outResult = VString(found->second);
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString&, void*) override { return false; }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

class SpanTextRefTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSpanTextRefDelegate(&host); }
  void TearDown() override { SetSpanTextRefDelegate(nullptr); }
  FakeHost host;
  int context = 0;  // stands for the host's language context
};

TEST_F(SpanTextRefTest, DisplayValueFollowsTheMode) {
  VSpanTextRef expression(kSpanTextRefExpression, VString("x"), VString(" "));
  VSpanTextRef link(kSpanTextRefURL, VString("http://a"), VString("label"));
  VSpanTextRef picture(VRefPtr<VDocNode>(), VString("data:image/png;base64,AA"));
  struct Case {
    uLONG mode;
    const char16_t *expression, *link, *picture;
  } cases[] = {
      {kSpanRefModeNone, u" ", u"label", u"\uFFFC"},
      {kSpanRefShowValue, u" ", u"label", u"\uFFFC"},  // not evaluated yet: the default
      {kSpanRefShowSource, u"x", u"label", u"\uFFFC"},
      {kSpanRefShowSource | kSpanRefShowSourceAll, u"x", u"http://a", u"data:image/png;base64,AA"},
      {kSpanRefShowForExport, u"x", u"label", u"\uFFFC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    expression.ShowRef(c.mode | kSpanRefModeFromView);
    link.ShowRef(c.mode);
    picture.ShowRef(c.mode);
    EXPECT_EQ(expression.GetDisplayValue(false), VString(c.expression));
    EXPECT_EQ(link.GetDisplayValue(false), VString(c.link));
    EXPECT_EQ(picture.GetDisplayValue(false), VString(c.picture));
  }
  EXPECT_TRUE(link.IsClickable());
  EXPECT_FALSE(expression.IsClickable());
  VSpanTextRef blank(kSpanTextRefExpression, VString("y"), VString(""));
  blank.ShowRef(kSpanRefModeNone);
  EXPECT_TRUE(blank.GetDisplayValue(false).IsEmpty());
  EXPECT_EQ(blank.GetDisplayValue(true), VString(" "));
}

TEST_F(SpanTextRefTest, EvaluationGoesThroughTheHostAndTheCache) {
  auto cache = MakeRef<VDocCacheOstrelExp>(&context, 10);
  auto variables = MakeRef<VCacheOstrelVariables>();
  cache->SetAndRetainUserData(variables.Get());
  VSpanTextRef reference(kSpanTextRefExpression, VString("x"), VString(" "));
  EXPECT_FALSE(reference.EvalExpression(nullptr, cache.Get()));  // no host context
  EXPECT_TRUE(reference.EvalExpression(&context, cache.Get()));
  EXPECT_EQ(reference.GetComputedValue(), VString("42"));
  EXPECT_EQ(host.lastVariables, variables.Get());
  EXPECT_FALSE(reference.EvalExpression(&context, cache.Get()));  // same value, from the cache
  EXPECT_EQ(host.evaluations, 1);
  cache->SetEvalAlways(true);
  reference.EvalExpression(&context, cache.Get());
  EXPECT_EQ(host.evaluations, 2);
  // A value the host cannot compute leaves the reference as it was.
  VSpanTextRef unknown(kSpanTextRefExpression, VString("nope"), VString(" "));
  EXPECT_FALSE(unknown.EvalExpression(&context, nullptr));
  EXPECT_FALSE(unknown.HasComputedValue());
  SetSpanTextRefDelegate(nullptr);
  VSpanTextRef orphan(kSpanTextRefExpression, VString("x"), VString(" "));
  EXPECT_FALSE(orphan.EvalExpression(&context, nullptr));
}

TEST_F(SpanTextRefTest, EvaluatingNeverChangesTheTextOnlyWhatStandsInIt) {
  auto styled = testing::Parse("a[*:?]b[*:?]");
  VString before = styled.text;
  ASSERT_TRUE(styled.runs->HasExpressions());
  styled.runs->ShowSpanRefs(kSpanRefShowValue | kSpanRefModeFromView);
  EXPECT_TRUE(styled.runs->EvalExpressions(&context, 0, -1, nullptr));
  EXPECT_EQ(styled.text, before);
  EXPECT_EQ(styled.runs->GetLength(), before.GetLength());

  VString shown;
  sLONG first = -1, end = -1;
  EXPECT_TRUE(VTreeTextStyle::UpdateSpanRefs(styled.text, *styled.runs, 0, -1, &first, &end, &shown));
  EXPECT_EQ(styled.text, VString("a4b4"));  // still one character per reference
  EXPECT_EQ(first, 1);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(shown, VString("a42b42"));
  EXPECT_FALSE(VTreeTextStyle::UpdateSpanRefs(styled.text, *styled.runs, 0, -1));

  // Source mode with a host context shows the host's display form.
  styled.runs->ShowSpanRefs(kSpanRefShowSource);
  VTreeTextStyle::UpdateSpanRefs(styled.text, *styled.runs, 0, -1, nullptr, nullptr, &shown, &context);
  EXPECT_EQ(shown, VString("a{x}b{x}"));
  EXPECT_EQ(styled.text, VString("a{b{"));
}

TEST_F(SpanTextRefTest, AWideValueStandsInAsOneWholeCharacter) {
  VSpanTextRef reference(kSpanTextRefExpression, VString("wide"), VString(" "));
  reference.EvalExpression(&context, nullptr);
  EXPECT_EQ(reference.GetStandInChar(), kObjectReplacementChar);
}

TEST(VDocCacheOstrelExp, CapacityForgetsTheOldestAndMergesKeepTheNewest) {
  VDocCacheOstrelExp cache(nullptr, 2);
  VTime early, late;
  early.FromStamp(1000);
  late.FromStamp(2000);
  cache.Set(VString("a"), VString("1"), early);
  cache.Set(VString("b"), VString("2"), early);
  cache.Set(VString("c"), VString("3"), early);
  VString value;
  EXPECT_FALSE(cache.Get(VString("a"), value));
  EXPECT_TRUE(cache.Get(VString("c"), value));
  EXPECT_EQ(cache.GetCount(), 2);

  VDocCacheOstrelExp other(nullptr, 10);
  other.Set(VString("b"), VString("new"), late);
  other.Set(VString("c"), VString("old"), VTime());
  cache.AppendFromCache(other);
  EXPECT_TRUE(cache.Get(VString("b"), value));
  EXPECT_EQ(value, VString("new"));
  EXPECT_TRUE(cache.Get(VString("c"), value));
  EXPECT_EQ(value, VString("3"));
}

TEST(VCacheOstrelVariables, PageVariablesComeFromTheLayout) {
  struct Layout : IDocLayoutVariables {
    sLONG GetPageCount() const override { return 7; }
  } layout;
  VCacheOstrelVariables variables;
  VString value;
  EXPECT_FALSE(variables.GetVariable(VString(VCacheOstrelVariables::kPageCountVariable), value));
  variables.SyncFromDocLayout(layout);
  variables.SetPageNumber(3);
  EXPECT_TRUE(variables.GetVariable(VString(VCacheOstrelVariables::kPageCountVariable), value));
  EXPECT_EQ(value, VString("7"));
  EXPECT_TRUE(variables.GetVariable(VString(VCacheOstrelVariables::kPageNumberVariable), value));
  EXPECT_EQ(value, VString("3"));
  EXPECT_FALSE(variables.GetVariable(VString("other"), value));
}

}  // namespace
}  // namespace nubo
