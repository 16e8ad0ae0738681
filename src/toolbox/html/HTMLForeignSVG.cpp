// Inline svg elements of other HTML: each becomes a picture of its own.
#include <algorithm>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/html/HTMLForeignReader.h"

namespace nubo::html::foreign {

namespace {

// The names that SVG spells with capitals, which the HTML parser has lowered.
std::string_view SVGName(std::string_view lowered) {
  // Both element and attribute names stand here, because SerializeSVG looks up the two kinds
  // alike. XML names keep their case, so an SVG reader would not know "viewbox" for "viewBox".
  static constexpr std::string_view kNames[] = {"viewBox",
                                                "preserveAspectRatio",
                                                "gradientUnits",
                                                "gradientTransform",
                                                "patternUnits",
                                                "patternContentUnits",
                                                "patternTransform",
                                                "clipPathUnits",
                                                "maskUnits",
                                                "maskContentUnits",
                                                "markerWidth",
                                                "markerHeight",
                                                "markerUnits",
                                                "refX",
                                                "refY",
                                                "textLength",
                                                "lengthAdjust",
                                                "startOffset",
                                                "stdDeviation",
                                                "baseFrequency",
                                                "numOctaves",
                                                "stitchTiles",
                                                "filterUnits",
                                                "primitiveUnits",
                                                "spreadMethod",
                                                "pathLength",
                                                "linearGradient",
                                                "radialGradient",
                                                "clipPath",
                                                "textPath",
                                                "foreignObject",
                                                "feGaussianBlur",
                                                "feOffset",
                                                "feBlend",
                                                "feColorMatrix",
                                                "feComposite",
                                                "feFlood",
                                                "feMerge",
                                                "feMergeNode",
                                                "feMorphology",
                                                "feTurbulence",
                                                "feDropShadow",
                                                "kernelMatrix",
                                                "tableValues",
                                                "xChannelSelector",
                                                "yChannelSelector",
                                                "diffuseConstant",
                                                "specularExponent",
                                                "surfaceScale",
                                                "zoomAndPan"};
  // The lengths are compared first because std::equal reads as many characters of `lowered` as
  // `name` has. Setting bit 0x20 on both sides makes the capitals of the table equal to lowered
  // letters: "viewbox" finds "viewBox".
  for (std::string_view name : kNames)
    if (name.size() == lowered.size() &&
        std::equal(name.begin(), name.end(), lowered.begin(), [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
      return name;
  // A name not in the table comes back as it was given. That result is a view of the caller's own
  // characters, so it may be used no longer than the node or attribute it came from.
  return lowered;
}

// Appends to `out` rather than returning a string, so that SerializeSVG builds the whole document
// in one buffer. With `attribute` false, `a<"b"` becomes `a&lt;"b"`; with true it becomes
// `a&lt;&quot;b&quot;`.
void AppendEscapedXML(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        // SerializeSVG puts attribute values between double quotes, so a quote inside one would
        // end it early. In text a quote is an ordinary character and falls through to be copied.
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
}

// The SVG document an inline svg element stands for: its elements and texts as XML, with the
// namespaces a stand-alone file declares.
std::string SerializeSVG(const HTMLNode& svg) {
  // The tree is walked with the nodes' own links instead of recursion, so deep nesting does not
  // use up the call stack. Start tags are written on the way down, and the end tags of elements
  // with children on the way back up.
  std::string out;
  // Looked up before the root is written, because an XML element may not carry the same attribute
  // twice: a namespace that the svg element declares itself is not added again.
  bool hasNamespace = false, hasXLink = false;
  for (const HTMLAttribute& attribute : svg.Attributes()) {
    hasNamespace = hasNamespace || attribute.name == "xmlns";
    hasXLink = hasXLink || attribute.name == "xmlns:xlink";
  }
  const HTMLNode* node = &svg;
  while (node) {
    if (node->IsText()) {
      AppendEscapedXML(out, node->text, false);
    } else if (!node->IsElement("script")) {
      // A script is left out together with its children, but the closing loop below still runs for
      // it. When it is the last child, its parent is therefore closed as usual.
      out += '<';
      out += SVGName(node->name);
      if (node == &svg) {
        if (!hasNamespace) out += " xmlns=\"http://www.w3.org/2000/svg\"";
        // Attributes such as xlink:href use this prefix without declaring it in HTML. In XML a
        // prefix that is not declared makes the document unreadable.
        if (!hasXLink) out += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
      }
      for (const HTMLAttribute& attribute : node->Attributes()) {
        if (attribute.name.starts_with("on")) continue;  // scripts do not run
        out += ' ';
        out += SVGName(attribute.name);
        out += "=\"";
        AppendEscapedXML(out, attribute.value, true);
        out += '"';
      }
      out += '>';
      // The end tag of an element with children is not written here but by the closing loop, once
      // its last child is done. Without children, the element is closed right away.
      if (node->firstChild) {
        node = node->firstChild;
        continue;
      }
      out += "</";
      out += SVGName(node->name);
      out += '>';
    }
    // Close the elements that end here, up to the next sibling.
    while (node != &svg && !node->nextSibling) {
      // Climbing from the last child closes each parent that has nothing more to come. In
      // `<svg><g><path></path></g></svg>` the path has no sibling, so `</g>` and then `</svg>` are
      // written, and the climb stops at the root.
      node = node->parent;
      out += "</";
      out += SVGName(node->name);
      out += '>';
    }
    // The root's own sibling is not followed, because it belongs to the page around the drawing.
    node = node == &svg ? nullptr : node->nextSibling;
  }
  return out;
}

}  // namespace

// Turns the element back into an SVG file in memory, reads that as picture data and places it like
// any other picture of the flow.
void ForeignReader::InlineSVG(const HTMLNode& element, const Computed& computed, Flow& flow) {
  Computed own = computed;
  // Cascade works on a copy, so that the values handed to AppendPicture below remain those of the
  // surroundings.
  ElementStyle style = Cascade(element, own);
  if (style.display == eDisplay::kNone) return;
  VRefPtr<VPictureData> data;
  {
    StErrorContextInstaller quiet(false);  // a drawing that cannot be read is left out
    data = VPictureData::CreateFromBytes(SerializeSVG(element));
  }
  // Leaving before TakeID means that a drawing which could not be read does not use up the
  // element's id.
  if (!data) return;
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
  // The image refers to its data by an id from the picture manager, since an inline drawing has no
  // file or address to name as its source.
  image->SetSource(VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data));
  if (VString id = TakeID(element); !id.IsEmpty()) image->SetID(id);
  // Its own size: what it declares, else what it draws at.
  std::optional<sLONG> width = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS);
  std::optional<sLONG> height = ReadPixelsOrPercent(Attribute(element, "height"), fOptions.dpi, computed.widthTWIPS);
  // At 96 dpi this is 1440 / 96 = 15 twips, so a drawing 300 pixels wide becomes 4500 twips wide.
  const Real twipsPerPixel = kTWIPSPerInch / fOptions.dpi;
  if (!width && data->GetWidth() > 0) width = ClampToLong(data->GetWidth() * twipsPerPixel);
  if (!height && data->GetHeight() > 0) height = ClampToLong(data->GetHeight() * twipsPerPixel);
  // A side neither declared nor known from the data stays unset, rather than being set to zero.
  if (width) image->SetWidth(VDimensionCSS(*width));
  if (height) image->SetHeight(VDimensionCSS(*height));
  AppendPicture(std::move(image), style, computed, flow);
}

}  // namespace nubo::html::foreign
