/*
 * Drives HostExpressions through looking names up, answering Request, handing out pictures,
 * opening links, naming Word fields and decoding tokenized code. Each test makes its own host, so
 * variables and handlers set in one do not reach another. EvaluateExpression's first argument
 * matters: with a text reference a Request is shown as its own source, with null it is answered by
 * the handler or the default. Answers come back through out parameters, and the returned bool is
 * true even for an unknown name.
 */
#include "host/HostExpressions.h"

#include <gtest/gtest.h>

#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo::host {
namespace {

class Layout : public IDocLayoutVariables {
 public:
  sLONG GetPageCount() const override { return 12; }
};

TEST(HostExpressions, LooksThingsUpAndNeverRunsCode) {
  HostExpressions host;
  VString error;
  ASSERT_TRUE(host.LoadVariables(R"({"[Client]Name": "Ada", "total": 42, "x;y": "semi"})", error));
  // Valid JSON is not enough: the top level has to be an object of names and values.
  EXPECT_FALSE(host.LoadVariables("[1, 2]", error));

  auto variables = MakeRef<VCacheOstrelVariables>();
  // The page count comes from the temporary layout, the page number is set apart; 12 and 3 differ
  // so that a mix-up shows.
  variables->SyncFromDocLayout(Layout());
  variables->SetPageNumber(3);
  VSpanTextRef reference(kSpanTextRefExpression, VString("x"), VString(" "));
  struct Case {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"[Client]Name", "Ada"},
      {" total ", "42"},
      {"$qv_pageNumber", "3"},
      {"$qv_pageCount", "12"},
      {":C10([Client]Name;\"###\")", "Ada"},
      {":C10(:C10(total;1);2)", "42"},
      {"Current date", "Current date"},                              // unknown: its own source
      {"Request(\"Name?\";\"Bob\")", "Request(\"Name?\";\"Bob\")"},  // never from a document
  };
  // A :C10 call yields its first argument's value, also when nested: :C10(:C10(total;1);2) reduces
  // to total, then 42.
  for (const Case& c : cases) {
    VString shown;
    EXPECT_TRUE(host.EvaluateExpression(&reference, c.expression, shown, VString(), nullptr, variables.Get(), nullptr));
    EXPECT_EQ(shown.ToUTF8(), c.shown) << c.expression;
  }
}

TEST(HostExpressions, AsksTheUserOnlyWhenTheComponentDoes) {
  HostExpressions host;
  VString answer;
  // Without a dialog the default stands.
  EXPECT_TRUE(host.EvaluateExpression(nullptr, R"(Request("Name?";"Bob \"B\""))", answer, VString(), nullptr, nullptr,
                                      nullptr));
  EXPECT_EQ(answer.ToUTF8(), "Bob \"B\"");
  VString askedPrompt;
  // From here the handler's answer is used; this Request has no default to fall back on.
  host.SetRequestHandler([&](const VString& prompt, const VString&, VString& out) {
    askedPrompt = prompt;
    out = "Carol";
    return true;
  });
  EXPECT_TRUE(
      host.EvaluateExpression(nullptr, R"(Request("Who \\ are you?"))", answer, VString(), nullptr, nullptr, nullptr));
  EXPECT_EQ(answer.ToUTF8(), "Carol");
  // The raw string holds two backslashes, which unescape to the one expected here.
  EXPECT_EQ(askedPrompt.ToUTF8(), "Who \\ are you?");
  // A malformed request is refused rather than guessed at.
  EXPECT_FALSE(host.EvaluateExpression(nullptr, R"x(Request("open))x", answer, VString(), nullptr, nullptr, nullptr));
}

TEST(HostExpressions, PicturesComeFromDataValues) {
  HostExpressions host;
  // A 1x1 transparent GIF.
  host.SetVariable("logo", "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
  VString shown;
  VObject* object = nullptr;
  VSpanTextRef reference(kSpanTextRefExpression, VString("logo"), VString(" "));
  EXPECT_TRUE(host.EvaluateExpression(&reference, "logo", shown, VString(), nullptr, nullptr, &object));
  auto* picture = dynamic_cast<VPicture*>(object);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetCountPictData(), 1);
  // The picture handed out through the last argument belongs to the caller.
  delete object;
}

TEST(HostExpressions, OpensOnlyWebAndMailLinksAndNamesWordFields) {
  HostExpressions host;
  std::vector<std::string> opened;
  host.SetLinkOpener([&](const VString& url) { opened.push_back(url.ToUTF8()); });
  // The scheme decides, whatever its case, and an opened link keeps its spelling; a bare path has
  // no scheme and is dropped.
  for (const char* url : {"https://example.org", "mailto:a@b.c", "file:///etc/passwd", "javascript:alert(1)", "/bin/sh",
                          "HTTP://EXAMPLE.ORG"})
    host.FollowLink(true, url, nullptr, nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org", "mailto:a@b.c", "HTTP://EXAMPLE.ORG"}));

  // The argument is both input and output: the expression goes in and the field name replaces it.
  VString field("$qv_pageCount");
  EXPECT_TRUE(host.GetWordField(field, nullptr));
  EXPECT_EQ(field.ToUTF8(), "NUMPAGES");
  VString other("[Client]Name");
  EXPECT_FALSE(host.GetWordField(other, nullptr));

  VString code;
  const char latin1[] = "caf\xE9";
  // Length 4 leaves out the terminator; the byte E9 is U+00E9, in UTF-8 C3 A9.
  EXPECT_TRUE(host.TokenizedCodeToText(latin1, 4, code));
  EXPECT_EQ(code.ToUTF8(), "caf\xC3\xA9");
}

}  // namespace
}  // namespace nubo::host
