/*
 * Puts one object in front of the html:: readers and writers: flag bits become option structs, and
 * exceptions from parsing and serializing become error codes or an empty string. Reading goes from
 * text to a tree, whose root decides between the dialect reader and the one for other HTML.
 * Writing to a stream first builds the whole string with the other overload, and a CSS value for a
 * run style passes through the node overload. The class has no fields, so calls share no state
 * through the instance.
 */
#include "toolbox/html/VDocHTMLParserSerializer.h"

#include <new>

#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/html/HTMLDialect.h"
#include "toolbox/html/HTMLProperties.h"

namespace nubo {

// Built on the first call and owned by the function, so callers must not delete the pointer.
VDocHTMLParserSerializer* VDocHTMLParserSerializer::Get() {
  static VDocHTMLParserSerializer instance;
  return &instance;
}

VRefPtr<VDocText> VDocHTMLParserSerializer::Parse(const VString& text, sLONG kind, Real dpi, uLONG spanRefMode,
                                                  bool useFullFontNames, const VFilePath* baseFolder, uLONG flags,
                                                  const std::vector<VString>* pictureNames,
                                                  const std::vector<VPicture*>* pictures, VError* outError) const {
  VError error = VE_OK;
  VRefPtr<VDocText> document;
  try {
    if (kind != kHTMLInputFragment && kind != kHTMLInputDocument) {
      error = kToolboxErrorBadData;
    } else {
      html::HTMLTree tree;
      error = html::ReadHTMLTree(text, tree);
      if (error == VE_OK) {
        html::ReadOptions options;
        options.dpi = ICSSUtil::IsValidDPI(dpi) ? dpi : kCSSDefaultDPI;
        options.spanRefMode = spanRefMode;
        // Either signal is enough: kind 2 with flags 0 reads the head, and so does kind 1 with
        // flag 0x20.
        options.readHead = (flags & kHTMLParseDocument) != 0 || kind == kHTMLInputDocument;
        options.baseFolder = baseFolder;
        // Without this bit the two lists are not passed on, even when the caller gives them.
        if (flags & kHTMLParsePackage) {
          options.pictureNames = pictureNames;
          options.pictures = pictures;
        }
        const html::HTMLNode& root = tree.GetRoot();
        document = html::DeclaresDialect(root) ? html::ReadDialect(root, options) : html::ReadForeign(root, options);
      }
    }
  } catch (const std::bad_alloc&) {
    // This handler must stay ahead of the catch-all, or running out of memory would be reported as
    // bad data.
    document.Clear();
    error = kToolboxErrorMemory;
  } catch (...) {
    document.Clear();
    error = kToolboxErrorBadData;
  }
  // Written on success too, so a caller's old error value is replaced by VE_OK.
  if (outError) *outError = error;
  return document;
}

VError VDocHTMLParserSerializer::Serialize(const VDocText& document, VString& outHTML, sLONG reserved, uLONG flags,
                                           sLONG option, const VString* title, std::vector<VString>* outPictureURLs,
                                           std::vector<VPicture*>* outPictures) const {
  try {
    html::WriteOptions options;
    // Extraction needs the flag and both lists; with flag 0x80 but one list null it is off.
    options.extractPictures = (flags & kHTMLSerializeExtractPictures) != 0 && outPictureURLs && outPictures;
    options.title = title;
    options.pictureURLs = outPictureURLs;
    options.pictures = outPictures;
    outHTML = html::WriteDialect(document, options);
    return VE_OK;
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  } catch (...) {
    return kToolboxErrorWrite;
  }
}

VError VDocHTMLParserSerializer::Serialize(const VDocText& document, VStream& output, sLONG reserved, uLONG flags,
                                           sLONG option) const {
  VString text;
  // The extract bit is cleared because this overload has no lists to return pictures in: 0xC0
  // becomes 0x40. If building the text fails, the stream has not been touched.
  VError error =
      Serialize(document, text, reserved, flags & ~kHTMLSerializeExtractPictures, option, nullptr, nullptr, nullptr);
  if (error != VE_OK) return error;
  try {
    // Remembers who opened the stream: one that was already writing is left open for its owner.
    const bool opened = !output.IsWriting();
    if (opened && (error = output.OpenWriting()) != VE_OK) return error;
    std::string utf8 = text.ToUTF8();
    error = output.PutBytes(utf8.data(), static_cast<VSize>(utf8.size()));
    if (opened) {
      // Closes even after a failed write, and the write's error takes precedence over the closing
      // one.
      VError closing = output.CloseWriting(true);
      if (error == VE_OK) error = closing;
    }
    return error;
  } catch (...) {
    return kToolboxErrorWrite;
  }
}

VString VDocHTMLParserSerializer::SerializeSpans(const VString& text, const VTreeTextStyle* styles,
                                                 const VTextStyle* defaultStyle, bool withReferences,
                                                 bool withPictureData) const {
  try {
    return html::WriteSpans(text, styles, defaultStyle, withReferences, withPictureData);
  } catch (...) {
    return VString();
  }
}

VString VDocHTMLParserSerializer::SerializeSpans(const VString& text, const VTreeTextStyle* styles,
                                                 const VTextStyle* defaultStyle, uLONG options) const {
  // One bit drives both switches: 0x400 gives references with picture data, 0 gives neither.
  // Mixing them takes the other overload.
  const bool references = (options & kHTMLSpanWithReferences) != 0;
  return SerializeSpans(text, styles, defaultStyle, references, references);
}

VError VDocHTMLParserSerializer::ParseCSSValue(eDocProperty property, const VString& cssText, VDocNode& ioNode) const {
  try {
    std::optional<VDocProperty> value = html::PropertyFromCSS(property, cssText);
    // The node is only touched once the text has given a value; a property the node refuses is
    // also bad data.
    if (!value || !ioNode.SetProperty(property, *value)) return kToolboxErrorBadData;
    return VE_OK;
  } catch (...) {
    return kToolboxErrorMemory;
  }
}

VError VDocHTMLParserSerializer::ParseCSSValue(eDocProperty property, const VString& cssText,
                                               VTextStyle& ioStyle) const {
  // Colours and alignments that nodes and runs both have are the run's here.
  if (property == kDOC_PROP_BACKGROUND_COLOR) property = kDOC_PROP_TEXT_BACKGROUND_COLOR;
  if (property == kDOC_PROP_VERTICAL_ALIGN) property = kDOC_PROP_CHAR_VERTICAL_ALIGN;
  // Tested after the replacements above, so it judges the run's property and not the node's.
  if (!IsCharacterProperty(property)) return kToolboxErrorBadData;
  try {
    // The scratch node selects the node overload and takes the value first, so ioStyle is left
    // alone when the text is rejected.
    VDocNode scratch(kDOC_NODE_TYPE_CLASS_STYLE);
    VError error = ParseCSSValue(property, cssText, scratch);
    if (error == VE_OK) CharPropsToTextStyle(scratch, ioStyle);
    return error;
  } catch (...) {
    return kToolboxErrorMemory;
  }
}

VString VDocHTMLParserSerializer::Escape(const VString& text, bool forAttribute) const {
  return html::EscapeMarkup(text, forAttribute);
}

}  // namespace nubo
