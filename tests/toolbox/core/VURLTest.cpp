/*
 * Checks percent-encoding, decoding and the conversion between URLs and file paths, row by row
 * from tables of UTF-16 texts. Encode and Decode are tested on bare strings first, then VURL
 * objects are built from encoded or plain text and asked for scheme, path and absolute form. The
 * loops put the current input in a SCOPED_TRACE, so a failure names its row. The last test ties
 * both halves together by sending paths through an encoded URL and back.
 */
#include "toolbox/core/VURL.h"

#include <gtest/gtest.h>

namespace nubo {
namespace {

TEST(VURL, EncodeTable) {
  struct Case {
    const char16_t* text;
    VURLEncoding encoding;
    const char16_t* encoded;
  };
  // Slashes and delimiters stay as they are, while characters beyond ASCII become escapes of their
  // UTF-8 bytes, so U+00E9 turns into %C3%A9.
  const VURLEncoding kNames{.slashes = false, .delimiters = false, .nonASCII = true};
  const Case cases[] = {
      {u"images/my picture.png", kNames, u"images/my%20picture.png"},
      {u"50%.png", kNames, u"50%25.png"},
      {u"a<b>\"c\"", kNames, u"a%3Cb%3E%22c%22"},
      {u"caf\u00E9/\u00FC.png", kNames, u"caf%C3%A9/%C3%BC.png"},
      {u"caf\u00E9", VURLEncoding{}, u"caf\u00E9"},
      {u"\U0001F600", kNames, u"%F0%9F%98%80"},  // a surrogate pair is one character
      {u"q?a=1&b#top", kNames, u"q?a=1&b#top"},
      {u"q?a=1&b#top", VURLEncoding{.delimiters = true}, u"q%3Fa%3D1%26b%23top"},
      {u"a/b", VURLEncoding{.slashes = true}, u"a%2Fb"},
      {u"tab\there", VURLEncoding{}, u"tab%09here"},
      {u"", kNames, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VString(c.text).ToUTF8());
    EXPECT_EQ(VURL::Encode(c.text, c.encoding), VString(c.encoded));
    // The round trip works only because '%' is itself encoded: "50%.png" becomes "50%25.png", and
    // decoding restores the single '%'.
    EXPECT_EQ(VURL::Decode(VURL::Encode(c.text, c.encoding)), VString(c.text));
  }
  EXPECT_EQ(VURL::Encode(u"my pic.png", false, false, true), VString(u"my%20pic.png"));
}

// An escape is replaced only when its bytes form valid UTF-8; otherwise the text comes back
// unchanged, and decoding reports no error.
TEST(VURL, DecodeLeavesWhatIsNoEscapeAlone) {
  struct Case {
    const char16_t* text;
    const char16_t* decoded;
  };
  const Case cases[] = {
      {u"a%20b", u"a b"},
      {u"%c3%a9", u"\u00E9"},        // lower-case hex
      {u"100%", u"100%"},            // no digits
      {u"%zz%4", u"%zz%4"},          // not hex, cut short
      {u"%C3", u"%C3"},              // half a character
      {u"%FF%FE", u"%FF%FE"},        // no UTF-8 at all
      {u"%C0%AF", u"%C0%AF"},        // an overlong '/'
      {u"%ED%A0%80", u"%ED%A0%80"},  // a surrogate
      {u"a+b", u"a+b"},              // '+' is no space outside forms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VString(c.text).ToUTF8());
    EXPECT_EQ(VURL::Decode(c.text), VString(c.decoded));
  }
}

// A true result doesn't mean pure ASCII: the raw U+00C4 passes, while a space, '|', a line break
// or a '%' without two hex digits does not.
TEST(VURL, IsEncodedURL) {
  struct Case {
    const char16_t* text;
    bool encoded;
  };
  const Case cases[] = {
      {u"http://example.com/a%20b?x=1#top", true},
      {u"", true},  // nothing to encode: clearing a link is allowed
      {u"https://de.example.org/wiki/\u00C4", true},
      {u"http://example.com/a b", false},
      {u"50%", false},
      {u"%4g", false},
      {u"a|b", false},
      {u"line\nbreak", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VString(c.text).ToUTF8());
    EXPECT_EQ(VURL::IsEncodedURL(c.text), c.encoded);
  }
}

TEST(VURL, FilePathsAndAbsoluteURLs) {
  struct Case {
    const char16_t* text;
    // Says whether '%' in the text already starts an escape. "images/a%20b.png" with true and
    // "images/a b.png" with false give the same path and the same absolute URL.
    bool isEncoded;
    const char16_t* scheme;
    const char16_t* filePath;  // empty: none
    const char16_t* absolute;
  };
  const Case cases[] = {
      {u"file:///tmp/my%20pic.png", true, u"file", u"/tmp/my pic.png", u"file:///tmp/my%20pic.png"},
      {u"FILE://localhost/tmp/a.png", true, u"file", u"/tmp/a.png", u"file://localhost/tmp/a.png"},
      {u"file:/tmp/a.png", true, u"file", u"/tmp/a.png", u"file:/tmp/a.png"},
      {u"file://server/share/a.png", true, u"file", u"", u"file://server/share/a.png"},
      {u"images/a%20b.png", true, u"", u"images/a b.png", u"images/a%20b.png"},
      {u"images/a b.png", false, u"", u"images/a b.png", u"images/a%20b.png"},
      {u"/tmp/x.png?v=2#frag", true, u"", u"/tmp/x.png", u"file:///tmp/x.png?v=2#frag"},
      {u"C:/pictures/a.png", true, u"", u"C:/pictures/a.png", u"C:/pictures/a.png"},
      {u"Http://www.example.com/a b", false, u"http", u"", u"http://www.example.com/a%20b"},
      {u"mailto:someone@example.com", true, u"mailto", u"", u"mailto:someone@example.com"},
      {u"data:image/png;base64,AAAA", true, u"data", u"", u"data:image/png;base64,AAAA"},
      {u"//example.com/a.png", true, u"", u"", u"//example.com/a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VString(c.text).ToUTF8());
    VURL url(c.text, c.isEncoded);
    EXPECT_EQ(url.GetScheme(), VString(c.scheme));
    EXPECT_EQ(url.GetFilePath().GetPosixPath(), VString(c.filePath));
    VString absolute;
    // With true the result is encoded; with false, as further down, %C3%A9 is shown as the
    // character it stands for.
    url.GetAbsoluteURL(absolute, true);
    EXPECT_EQ(absolute, VString(c.absolute));
  }
  VString shown;
  VURL(u"http://example.com/caf%C3%A9", true).GetAbsoluteURL(shown, false);
  EXPECT_EQ(shown, VString(u"http://example.com/caf\u00E9"));
  EXPECT_TRUE(VURL().IsEmpty());
}

TEST(VURL, FilePathRoundTrip) {
  for (const char16_t* path : {u"/home/me/My Pictures/50% #1?.png", u"/tmp/\u00E9t\u00E9.png", u"relative/a b.png"}) {
    SCOPED_TRACE(VString(path).ToUTF8());
    // The braces matter: with parentheses this line would declare a function instead of an object.
    VURL url{VFilePath(VString(path))};
    VString absolute;
    url.GetAbsoluteURL(absolute, true);
    EXPECT_TRUE(VURL::IsEncodedURL(absolute));
    // '%', '#' and '?' in the first path must have been escaped, or reading would end the path
    // early, as "/tmp/x.png?v=2#frag" gives "/tmp/x.png" above.
    EXPECT_EQ(VURL(absolute, true).GetFilePath().GetPosixPath(), VString(path));
  }
}

}  // namespace
}  // namespace nubo
