// Other HTML is read as a browser shows it, as far as the model reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "DocDump.h"
#include "toolbox/html/HTMLTree.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

VRefPtr<VDocText> ReadForeign(const std::string& html, VError* outError = nullptr) {
  return VDocHTMLParserSerializer::Get()->Parse(VString(std::string_view(html)), kHTMLInputFragment, 96, 0, true,
                                                nullptr, kHTMLParseDocument | kHTMLParseForeign, nullptr, nullptr,
                                                outError);
}

std::string Dump(const std::string& html) {
  VRefPtr<VDocText> document = ReadForeign(html);
  return document ? testing::DumpDocument(*document) : "null";
}

struct Case {
  const char* name;
  const char* html;
  const char* dump;
};

TEST(HTMLForeign, SmallInputsGiveTheModelABrowserWouldShow) {
  const Case cases[] = {
      {"text collapses its blanks", "<p>  a \n\t b  </p>", "body\n  p {margin=0pt 0pt 0pt 12pt} \"a b\"\n"},
      {"loose text is a paragraph", "one<div>two</div>three",
       "body\n  p \"one\"\n  p {margin=0pt 12pt 0pt 0pt} \"two\"\n  p {margin=0pt 12pt 0pt 12pt} \"three\"\n"},
      {"margins collapse between paragraphs", "<p>a</p><p style='margin-top:30px'>b</p>",
       "body\n  p \"a\"\n  p {margin=0pt 22.5pt 0pt 12pt} \"b\"\n"},
      {"inline formatting becomes runs",
       "<p>a<b>b<i>c</i></b><u>d</u><s>e</s><sub>f</sub><span style='color:red;font-size:2em'>g</span></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"abcdefg\" [1,2 b] [2,3 bi] [3,4 u] [4,5 s] [5,6  valign=8] [6,7  "
       "size=24pt color=#FFFF0000]\n"},
      {"br is a line break, pre keeps blanks", "<p>a<br>b</p><pre>\n x  y\nz</pre>",
       "body\n  p \"a\\rb\"\n  p {margin=0pt 12pt 0pt 12pt} \" x  y\\rz\" [0,7  font=Courier New]\n"},
      {"links", "<p><a href='https://x.org/'>x</a> <a href='javascript:alert(1)'>y</a></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"x y\" [0,1  link=https://x.org/]\n"},
      {"links look like links, not like the text around them",
       "<p style='color:#555555'>a<a href='https://x.org/'>x</a><a style='color:red' href='https://y.org/'>y</a></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"axy\" [0,1  color=#FF555555] [1,2  link=https://x.org/] [2,3  "
       "color=#FFFF0000 link=https://y.org/]\n"},
      {"scripts, styles and comments are dropped",
       "<script>var a = '<p>no</p>';</script><style>p{}</style><!-- c --><p>yes<script>no()</script></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"yes\"\n"},
      {"unknown elements keep their text", "<p><blink>a</blink><custom-tag>b</custom-tag></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"ab\"\n"},
      {"style sheets: type, class, id, descendant; specificity wins",
       "<style>p{color:blue} .x{color:green} #y{color:red} div p{font-weight:bold}</style>"
       "<p class=x id=y>a</p><div><p class=x>b</p></div>",
       "body\n  p \"a\" [0,1  color=#FFFF0000]\n  p {margin=0pt 12pt 0pt 12pt} \"b\" [0,1 b color=#FF008000]\n"},
      {"nested lists", "<ul><li>a<ol start=3><li>b</li></ol></li><li>c</li></ul>",
       "body\n  p {margin=30pt 0pt 0pt 0pt list-style-type=1} \"a\"\n"
       "  p {margin=60pt 0pt 0pt 0pt list-style-type=8 list-start=3} \"b\"\n"
       "  p {margin=30pt 0pt 0pt 12pt list-style-type=1} \"c\"\n"},
      {"pictures are references", "<p>a<img src='p.png' alt='P' width=10>b</p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"a\\ob\" [1,2  ref3=p.png]\n"},
      {"an object whose picture cannot be had shows what it holds",
       "<p>a<object type='image/png' data='missing.png'>fallback</object>b</p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"afallbackb\"\n"},
      {"an object of another kind shows what it holds", "<p><object data='movie.swf'>no player</object></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"no player\"\n"},
      {"empty text is an empty page", "", "body\n"},
      {"blanks alone are an empty page", " \n ", "body\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dump(c.html), c.dump);
  }
  // An object whose picture can be had shows it (a 12 x 6 pixel picture), not what it holds.
  const std::string wide =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAIAAAB4jOjWAAAAEUlEQVR42mP4z8BAEDEMVUUAYy9HuVZOm9wAAAAASUVOR"
      "K5CYII=";
  EXPECT_EQ(Dump("<p>a<object type='image/png' data='" + wide + "'>fallback</object>b</p>"),
            "body\n  p {margin=0pt 0pt 0pt 12pt} \"a\\ob\" [1,2  ref3=" + wide + "]\n");
  // Headings become paragraphs of class styles named after them; the styles' details are the
  // browser's defaults, so only their presence is checked.
  std::string headings = Dump("<h1>Title</h1><h3>Sub <em>part</em></h3>");
  EXPECT_NE(headings.find("style 2.h1 {"), std::string::npos) << headings;
  EXPECT_NE(headings.find("p.h1 "), std::string::npos) << headings;
  EXPECT_NE(headings.find("\"Sub part\" [4,8 i]"), std::string::npos) << headings;
}

TEST(HTMLForeign, TableSpansArePaddedAndEveryCellHasAWidth) {
  VRefPtr<VDocText> document = ReadForeign(
      "<table width=300><thead><tr><th colspan=2>h</th><th>i</th></tr></thead>"
      "<tr><td rowspan=2 width=100>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>");
  ASSERT_TRUE(document);
  ASSERT_EQ(document->GetChildCount(), 1);
  VDocNode* table = document->GetChild(0);
  ASSERT_EQ(table->GetChildCount(), 3);
  for (sLONG r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    VDocNode* row = table->GetChild(r);
    ASSERT_EQ(row->GetChildCount(), 3) << "the grid stays aligned";
    for (sLONG c = 0; c < 3; ++c) {
      const VDocProperty& width = row->GetChild(c)->GetProperty(kDOC_PROP_WIDTH);
      ASSERT_FALSE(width.IsInherited());
      EXPECT_EQ(width.GetDimension().GetNumberTWIPS(), 1500) << "300px shared by three columns";
    }
  }
  auto text = [&](sLONG r, sLONG c) {
    return static_cast<VDocParagraph*>(table->GetChild(r)->GetChild(c)->GetChild(0))->GetText().ToUTF8();
  };
  EXPECT_EQ(text(0, 0), "h");
  EXPECT_EQ(text(0, 1), "");
  EXPECT_EQ(text(0, 2), "i");
  EXPECT_EQ(text(1, 0), "a");
  EXPECT_EQ(text(2, 0), "") << "the row span is padded";
  EXPECT_EQ(text(2, 1), "d");
}

TEST(HTMLForeign, TitlePageRuleAndCharacterSets) {
  VRefPtr<VDocText> document = ReadForeign(
      "<html><head><title> My page </title><style>@page { size: A5 landscape; margin: 1cm }</style>"
      "</head><body><p>x</p></body></html>");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->GetTitle(), VString("My page"));
  VRefPtr<VDocClassStyle> section =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section0"));
  ASSERT_TRUE(section);
  EXPECT_EQ(section->GetPageWidth().GetNumberTWIPS(), 11906);
  EXPECT_EQ(section->GetPageMargin().left.GetNumberTWIPS(), 567);

  EXPECT_EQ(VDocHTMLParserSerializer::DecodeHTMLBytes("<meta charset=\"iso-8859-1\"><p>caf\xE9</p>").u16(),
            u"<meta charset=\"iso-8859-1\"><p>caf\u00E9</p>");
  EXPECT_EQ(VDocHTMLParserSerializer::DecodeHTMLBytes("<p>bad \xFF\xFE end</p>").u16(), u"<p>bad \uFFFD\uFFFD end</p>")
      << "invalid UTF-8 is replaced, never dropped";
  EXPECT_EQ(VDocHTMLParserSerializer::DecodeHTMLBytes("\xEF\xBB\xBFok").u16(), u"ok");
}

// Sanitizers slow everything down several times; the budget is for optimised builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kHostileBudgetMs = 5000;
#else
constexpr long kHostileBudgetMs = 1000;
#endif

// Hostile inputs give a document (or a clear error) quickly, keep their text, fetch nothing.
TEST(HTMLForeign, HostileInputsAreReadWithinASecond) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<div><span>";
  deep += "deep text";
  std::string attributes = "<p";
  for (int i = 0; i < 50000; ++i) attributes += " a" + std::to_string(i) + "=\"v\"";
  attributes += ">after attributes</p>";
  std::string unmatched;
  for (int i = 0; i < 20000; ++i) unmatched += "<b>";
  for (int i = 0; i < 20000; ++i) unmatched += "</i>";
  unmatched += "tail";
  std::string longText(5000000, 'x');
  struct Hostile {
    const char* name;
    std::string html;
    const char* kept;
  };
  const Hostile cases[] = {
      {"deep nesting", deep, "deep text"},
      {"many attributes", attributes, "after attributes"},
      {"huge spans",
       "<table><tr><td colspan=2000000000 rowspan=2000000000>spanned</td></tr><tr><td>x</td></tr></table>", "spanned"},
      {"unmatched end tags", unmatched, "tail"},
      {"long text", "<p>" + longText + "</p>", "xxxxxxxx"},
      {"external entities", "<!DOCTYPE html [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><p>&e;entity</p>", "entity"},
      {"network pictures", "<p><img src='http://127.0.0.1:9/p.png'>net</p>", "net"},
      {"nul bytes", std::string("<p>nul\0byte</p>", 15), "byte"},
      {"broken markup", "<p><table><math><th><mo><select></table>broken", "broken"},
  };
  for (const auto& [name, html, kept] : cases) {
    SCOPED_TRACE(name);
    auto start = std::chrono::steady_clock::now();
    VError error = VE_OK;
    VRefPtr<VDocText> document = ReadForeign(html, &error);
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(elapsed, kHostileBudgetMs);
    ASSERT_TRUE(document);
    std::string dump = testing::DumpDocument(*document, false);
    EXPECT_NE(dump.find(kept), std::string::npos) << kept;
  }
}

TEST(HTMLForeign, WhatLibxmlSpendsQuadraticTimeOnIsTakenOutFirst) {
  EXPECT_EQ(html::PrefilterTags("<p a=1 b='x y' c>t</p><br/>", 2), "<p a=1 b='x y' >t</p><br/>");
  EXPECT_EQ(html::PrefilterTags("a < b <i x=\">\" y>", 1), "a < b <i x=\">\" >");
  EXPECT_EQ(html::PrefilterTags("<b>x</i></b></b>", 1), "<b>x</b>") << "end tags nothing opened";
}

TEST(HTMLForeign, ADebianDocumentationPageKeepsAllItsTextAndHeadings) {
  const char* path = "/usr/share/doc/bzip2/manual.html";
  std::ifstream file(path, std::ios::binary);
  if (!file) GTEST_SKIP() << path << " is not installed";
  std::stringstream bytes;
  bytes << file.rdbuf();
  VString text = VDocHTMLParserSerializer::DecodeHTMLBytes(bytes.str());
  VError error = VE_OK;
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(
      text, kHTMLInputDocument, 96, 0, true, nullptr, kHTMLParseDocument | kHTMLParseForeign, nullptr, nullptr, &error);
  ASSERT_TRUE(document);
  std::string dump = testing::DumpDocument(*document);
  EXPECT_FALSE(document->GetTitle().IsEmpty());
  for (const char* phrase : {"bzip2 and libbzip2", "Introduction", "How to use bzip2", "BZ2_bzCompressInit"})
    EXPECT_NE(dump.find(phrase), std::string::npos) << phrase;
  EXPECT_NE(dump.find("p.h2"), std::string::npos) << "headings are heading paragraphs";
  // Every word of the body's text is in the model, white space aside.
  html::HTMLTree tree;
  ASSERT_EQ(html::ReadHTMLTree(text, tree), VE_OK);
  const html::HTMLNode* root = &tree.GetRoot();
  std::string words;
  for (char c : dump) words += (c == ' ' || c == '\n' || c == '\t') ? ' ' : c;
  int checked = 0, missing = 0;
  std::string content;
  for (const html::HTMLNode* node = root; node;) {
    if (node->IsText()) content += std::string(node->text) + " ";
    const bool skip = node->IsElement("style") || node->IsElement("script") || node->IsElement("head");
    node = html::NextInTree(node, root, skip);
  }
  std::istringstream stream(content);
  for (std::string word; stream >> word && checked < 2000; ++checked)
    if (words.find(word) == std::string::npos && word.find_first_of("<>&\"") == std::string::npos) {
      ++missing;
      if (missing < 20) ADD_FAILURE() << "missing " << word;
    }
  EXPECT_LT(missing, checked / 50) << missing << " of " << checked;
}

}  // namespace
}  // namespace nubo
