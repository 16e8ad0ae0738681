// HTML in and out of documents: our own dialect, which is lossless, and other HTML, read as a
// browser shows it as far as the document model reaches. The dialect is described in
// docs/html.md.
//
// Nothing here touches the network, runs scripts or writes "javascript:" URLs. Errors come
// back as codes; nothing is pushed on the error stack.
#pragma once

#include <vector>

#include "toolbox/core/VFile.h"
#include "toolbox/core/VStream.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/document/VTreeTextStyle.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo {

// What the text given to Parse is. Both kinds are read the same way: a fragment without a
// body is its own body.
enum eHTMLInputKind : sLONG {
  kHTMLInputFragment = 1,  // a fragment or span markup
  kHTMLInputDocument = 2,  // a whole document
};

// Parse flags.
constexpr uLONG kHTMLParseDocument = 0x20;  // read the head: title, style sheets, page settings
constexpr uLONG kHTMLParsePackage = 0x40;   // src URLs name the pictures given with the text
constexpr uLONG kHTMLParseForeign = 0x80;   // the caller found no dialect declaration; it is
                                            // looked for all the same and wins when present

// Serialize flags.
constexpr uLONG kHTMLSerializeExtractPictures = 0x80;  // pictures held in memory leave the HTML
                                                       // for the lists, named by relative URLs

// Span writer options.
constexpr uLONG kHTMLSpanWithReferences = 0x400;  // references stay references (expressions,
                                                  // pictures as data URIs); without, what they show

// Text written and read: UTF-8 without a byte order mark.
class IDocHTMLParserSerializer {
 public:
  virtual ~IDocHTMLParserSerializer() = default;

  // A new document from HTML text, or null with the reason in outError.
  //  kind             eHTMLInputKind.
  //  dpi              the size of a pixel in other HTML; the dialect always uses 96.
  //  spanRefMode      the display mode given to every reference read (0: the default).
  //  useFullFontNames accepted for callers; runs always name full fonts, as new documents do.
  //  baseFolder       the folder linked pictures may be read from; null for none.
  //  flags            kHTMLParse... bits.
  //  pictureNames, pictures  parallel lists: an img whose src is a name gets its picture.
  virtual VRefPtr<VDocText> Parse(const VString& html, sLONG kind, Real dpi, uLONG spanRefMode, bool useFullFontNames,
                                  const VFilePath* baseFolder, uLONG flags,
                                  const std::vector<VString>* pictureNames = nullptr,
                                  const std::vector<VPicture*>* pictures = nullptr,
                                  VError* outError = nullptr) const = 0;

  // Writes the document in our dialect to a stream, as UTF-8. `reserved` and `option` must be 0.
  virtual VError Serialize(const VDocText& document, VStream& output, sLONG reserved, uLONG flags,
                           sLONG option) const = 0;
  // Writes the document in our dialect. `title` (when given) is the head's title. With
  // kHTMLSerializeExtractPictures, pictures held in memory are handed out as new pictures
  // (the caller deletes them) under relative URLs that the HTML uses.
  virtual VError Serialize(const VDocText& document, VString& outHTML, sLONG reserved, uLONG flags, sLONG option,
                           const VString* title, std::vector<VString>* outPictureURLs,
                           std::vector<VPicture*>* outPictures) const = 0;

  // Span markup of styled text: the runs as span elements in our dialect, without the
  // fields that `defaultStyle` sets to the same value. With `withReferences`, references
  // stay references; with `withPictureData`, pictures carry their data as data URIs.
  virtual VString SerializeSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                                 bool withReferences, bool withPictureData) const = 0;
  // The same with kHTMLSpan... options.
  virtual VString SerializeSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                                 uLONG options) const = 0;

  // Reads the CSS text of one property into a run style (character properties) or into a
  // node. kToolboxErrorBadData when the text is no value of the property.
  virtual VError ParseCSSValue(eDocProperty property, const VString& cssText, VTextStyle& ioStyle) const = 0;
  virtual VError ParseCSSValue(eDocProperty property, const VString& cssText, VDocNode& ioNode) const = 0;

  // A copy of the text with markup characters replaced by entity references: &, <, > and,
  // for attribute values, the double quote and the blanks that readers would normalise
  // (tab, line feed, carriage return).
  virtual VString Escape(const VString& text, bool forAttribute) const = 0;

  // A copy of a document of the older kind, which names font families and gives bold and
  // italic apart, in which every font name set on a node, a style sheet or a run is the full
  // name of its face (VFont::DeriveFullName with the bold and italic set beside it), and
  // which answers true to UseFontFullNames. The document itself is left as it is; one that
  // already uses full names is copied unchanged. Null only when memory runs out.
  virtual VRefPtr<VDocText> ConvertToFullFontNames(const VDocText& document) const = 0;
};

class VDocHTMLParserSerializer final : public IDocHTMLParserSerializer {
 public:
  // The process-wide parser and serializer; never null here.
  static VDocHTMLParserSerializer* Get();

  VRefPtr<VDocText> Parse(const VString& html, sLONG kind, Real dpi, uLONG spanRefMode, bool useFullFontNames,
                          const VFilePath* baseFolder, uLONG flags, const std::vector<VString>* pictureNames = nullptr,
                          const std::vector<VPicture*>* pictures = nullptr, VError* outError = nullptr) const override;
  VError Serialize(const VDocText& document, VStream& output, sLONG reserved, uLONG flags, sLONG option) const override;
  VError Serialize(const VDocText& document, VString& outHTML, sLONG reserved, uLONG flags, sLONG option,
                   const VString* title, std::vector<VString>* outPictureURLs,
                   std::vector<VPicture*>* outPictures) const override;
  VString SerializeSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                         bool withReferences, bool withPictureData) const override;
  VString SerializeSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                         uLONG options) const override;
  VError ParseCSSValue(eDocProperty property, const VString& cssText, VTextStyle& ioStyle) const override;
  VError ParseCSSValue(eDocProperty property, const VString& cssText, VDocNode& ioNode) const override;
  VString Escape(const VString& text, bool forAttribute) const override;
  VRefPtr<VDocText> ConvertToFullFontNames(const VDocText& document) const override;

  // Text of HTML bytes: a byte order mark, else a declared character set (meta charset or
  // http-equiv in the first bytes), else UTF-8. Bytes that are not text in that set become
  // U+FFFD; none is dropped.
  static VString DecodeHTMLBytes(std::string_view bytes);

 private:
  VDocHTMLParserSerializer() = default;
};

}  // namespace nubo
