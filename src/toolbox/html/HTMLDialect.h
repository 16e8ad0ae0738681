// Names of our dialect and the entry points of its writer and of both readers. Internal to
// the HTML layer; the dialect itself is described in docs/html.md.
#pragma once

#include <vector>

#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VPicture.h"
#include "toolbox/html/HTMLTree.h"

namespace nubo::html {

// The namespace the dialect declares on its html element.
inline constexpr const char* kQzNamespace = "http://tesk.example/ns/qz";
inline constexpr const char* kQzPrefix = "qz:";
// Custom CSS properties of class styles carry what CSS cannot say.
inline constexpr const char* kQzCustomPropertyPrefix = "--qz-";

// Our own attributes besides the property ones.
inline constexpr const char* kQzClass = "qz:class";                     // a class name that is no CSS name
inline constexpr const char* kQzHeader = "qz:header";                   // "section kind" of a header
inline constexpr const char* kQzFooter = "qz:footer";                   // "section kind" of a footer
inline constexpr const char* kQzFloat = "qz:float";                     // a floating node
inline constexpr const char* kQzBookmarks = "qz:bookmarks";             // JSON [[name, start, end], ...]
inline constexpr const char* kQzUserAttributes = "qz:user-attributes";  // JSON object
inline constexpr const char* kQzUserDates = "qz:user-dates";            // JSON [[key or index, ...], ...]
inline constexpr const char* kQzChar = "qz:char";                       // a character XML cannot carry
inline constexpr const char* kQzRef = "qz:ref";                         // the kind of a reference
inline constexpr const char* kQzRefSource = "qz:source";
inline constexpr const char* kQzRefDefault = "qz:default";
inline constexpr const char* kQzRefValue = "qz:value";
inline constexpr const char* kQzRunAlign = "qz:run-align";  // a run's paragraph justification
inline constexpr const char* kQzOptions = "options";        // class style options (custom property)
inline constexpr const char* kQzNoLink = "qz:nolink";       // an explicit "no link" run
inline constexpr const char* kQzMark = "qz:mark";           // an empty span: the paragraph's end mark

// Where the picture files of a package lie, relative to its HTML.
inline constexpr const char* kPictureFolder = "pictures/";
// Where a package holds the linked pictures whose own paths would leave it.
inline constexpr const char* kLinkedPictureFolder = "pictures/linked/";

struct WriteOptions {
  bool extractPictures = false;
  const VString* title = nullptr;
  std::vector<VString>* pictureURLs = nullptr;
  std::vector<VPicture*>* pictures = nullptr;
};

VString WriteDialect(const VDocText& document, const WriteOptions& options);
VString WriteSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                   bool withReferences, bool withPictureData);
VString EscapeMarkup(const VString& text, bool forAttribute);

struct ReadOptions {
  Real dpi = kCSSDefaultDPI;
  uLONG spanRefMode = 0;
  bool readHead = true;
  const VFilePath* baseFolder = nullptr;
  const std::vector<VString>* pictureNames = nullptr;
  const std::vector<VPicture*>* pictures = nullptr;
};

// True when the tree's html element declares our namespace.
bool DeclaresDialect(const HTMLNode& root);
VRefPtr<VDocText> ReadDialect(const HTMLNode& root, const ReadOptions& options);
VRefPtr<VDocText> ReadForeign(const HTMLNode& root, const ReadOptions& options);

// The paths (JSON [[key or index, ...], ...]) of the dates in user attributes, which their JSON
// text holds as ISO 8601 text; empty when there are none. Restoring turns the texts at the
// paths back into dates, and leaves alone paths that lead to anything else.
VString UserAttributeDatePaths(const VJSONObject& attributes);
void RestoreUserAttributeDates(VJSONObject& attributes, const VString& datePaths);

// Helpers shared by the readers.
VString FromUTF8(std::string_view text);
const HTMLNode* FindElement(const HTMLNode& root, std::string_view name);
// The source a picture read with `src` gets: the package's picture when the lists name it
// (registered with the picture data manager), else the URL itself; empty for a script URL.
VString ResolvePictureSource(const VString& src, const ReadOptions& options);
// Ends the reading of a document: the pictures that the package's lists name are taken from
// them wherever they are set (backgrounds and bullets too, not only sources), and every other
// picture that the document shows by URL is tried once, so that each that cannot be had is
// named with its reason in the document's import warnings.
void SettleLinkedPictures(VDocText& document, const ReadOptions& options);

}  // namespace nubo::html
