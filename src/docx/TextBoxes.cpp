// Text boxes: headers and footers whose box a plain Word header cannot give, and boxes that
// float on the pages. Each is a shape holding its content, with a VML rectangle beside it for
// readers without shapes.
#include <algorithm>
#include <limits>

#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"

namespace nubo {

using namespace docx;

namespace {

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

// 240 twips are 12 points, the same height the VML style below gives its rectangle. With auto-fit
// this is only a starting size.
constexpr sLONG kAutoFitBoxHeightTWIPS = 240;
constexpr sLONG8 kTextBoxRelativeHeight = 1000000;
// Begins with a semicolon because it is appended to the value of "top". The widths and heights in
// percent count in tenths, so 1000 makes the rectangle as wide as the space between the margins,
// whatever the 400pt say.
constexpr const char* kVMLBoxStyleTail =
    ";width:400pt;height:12pt;z-index:0;visibility:visible;mso-wrap-style:square;mso-width-percent:1000;"
    "mso-height-percent:0;mso-wrap-distance-left:0;mso-wrap-distance-top:0;mso-wrap-distance-right:0;"
    "mso-wrap-distance-bottom:0;mso-position-horizontal:left;mso-position-vertical:absolute;"
    "mso-position-horizontal-relative:margin;mso-position-vertical-relative:page;mso-width-percent:1000;"
    "mso-height-percent:0;mso-width-relative:margin;mso-height-relative:page;v-text-anchor:top";

}  // namespace

// Writes everything up to the shape's transform and leaves wp:anchor, the graphic, wps:wsp and
// wps:spPr open. The caller goes on with geometry, fill and outline, in that order, then closes
// these elements itself. In the anchor, left and top are in twips, while cx and cy are already in
// EMU.
void stWriteDocx::OpenTextBoxShape(stXMLWriter& writer, const TextBoxAnchor& anchor) {
  writer.OpenElement("wp:anchor");
  for (const char* distance : {"distT", "distB", "distL", "distR"}) writer.AddAttribute(distance, "0");
  writer.AddAttribute("simplePos", "0");
  writer.AddIntAttribute("relativeHeight", anchor.relativeHeight);
  writer.AddAttribute("behindDoc", anchor.behindText ? "1" : "0");
  writer.AddAttribute("locked", "0");
  writer.AddAttribute("layoutInCell", "0");
  writer.AddAttribute("allowOverlap", "1");
  writer.CloseStartTag();
  writer.WriteIntPairElement("wp:simplePos", "x", 0, "y", 0);
  // Both offsets count from the edge of the page. They are converted here: an inch is 1440 twips
  // or 914400 EMU.
  for (const auto& [name, offset] : {std::pair{"wp:positionH", anchor.left}, std::pair{"wp:positionV", anchor.top}}) {
    writer.OpenElement(name);
    writer.AddAttribute("relativeFrom", "page");
    writer.CloseStartTag();
    writer.WriteTextElement("wp:posOffset", VString::FromLong(offset * kEMUPerTwip));
    writer.CloseElement(name);
  }
  writer.WriteIntPairElement("wp:extent", "cx", anchor.cx, "cy", anchor.cy);
  // Text on the page runs on as if the box were not there, in front of it or behind it depending
  // on behindDoc.
  writer.WriteEmptyElement("wp:wrapNone");
  writer.OpenElement("wp:docPr");
  writer.AddIntAttribute("id", anchor.id);
  writer.AddAttribute("name", anchor.name);
  writer.CloseEmptyElement();
  writer.WriteEmptyElement("wp:cNvGraphicFramePr");
  OpenGraphic(writer, kNamespaceWPS);
  writer.OpenElement("wps:wsp");
  writer.CloseStartTag();
  writer.WriteValueElement("wps:cNvSpPr", "txBox", "1");
  writer.OpenElement("wps:spPr");
  writer.CloseStartTag();
  WriteShapeTransform(writer, anchor.cx, anchor.cy);
}

// Writes the box of a header or footer twice inside one mc:AlternateContent: as a shape, and as a
// VML rectangle for readers that do not know shapes. Without a container nothing is written. It
// declares no namespaces on its elements, so the part it is written into must have declared mc and
// wps.
void stWriteDocx::WriteTextBox(stXMLWriter& writer, VDocNode* sectionStyle, VDocNode* container, stXMLWriter& partRels,
                               sLONG* relCounter, void* hostContext, bool header) {
  if (!container) return;
  const Outline outline = OutlineOf(*container);
  const PrintedPage page = GetPrintedPage(*sectionStyle);
  const sLONG pageWidth = page.width, pageHeight = page.height;
  const sRectDimensionCSS margin = container->GetMargin();
  const sRectDimensionCSS padding = container->GetPadding();
  const sRectDimensionCSS pageMargin = sectionStyle->GetPageMargin();
  // Our pages set headers and footers between the page's side margins, their own margins
  // inside those.
  // Lengths reach the largest twips there are: their sums are taken in 64 bits.
  const sLONG8 left = sLONG8{TWIPS(pageMargin.left)} + std::max<sLONG>(0, TWIPS(margin.left));
  const sLONG8 right = sLONG8{TWIPS(pageMargin.right)} + std::max<sLONG>(0, TWIPS(margin.right));
  sLONG8 base = 0;
  if (header) {
    base = GapToPaperEdge(*container, *sectionStyle, true);
  } else {
    // A footer starts where the page's text area ends, past the section's own bottom padding and
    // any visible bottom border. A page 16838 high with a bottom margin of 1440 gives 15398 before
    // these are added.
    base = sLONG8{pageHeight} - TWIPS(pageMargin.bottom) + TWIPS(sectionStyle->GetPadding().bottom);
    if (sectionStyle->GetBorderStyle().bottom > kBorderStyleHidden)
      base += TWIPS(sectionStyle->GetBorderWidth().bottom);
  }
  const sLONG8 marginTop = base + TWIPS(margin.top);  // where the box's own margin puts it
  // The shape is not placed above the page's upper edge. The unlimited value is kept as well, for
  // the VML rectangle.
  const sLONG8 top = std::max<sLONG8>(0, marginTop);
  // The width of the text alone. The outline is taken off once because half of it lies at either
  // side of the shape's edge. A page of 11906 with 1440 at both sides, an outline of 20 and
  // paddings of 100 leaves 8806.
  const sLONG8 width = std::max<sLONG8>(
      1, sLONG8{pageWidth} - right - left - outline.width - TWIPS(padding.left) - TWIPS(padding.right));
  sLONG8 height = kAutoFitBoxHeightTWIPS;
  if (!fHeaderFooterAutoFit)
    height =
        std::max<sLONG8>(1, sLONG8{TWIPS(header ? pageMargin.top : pageMargin.bottom)} - outline.width -
                                TWIPS(margin.top) - TWIPS(margin.bottom) - TWIPS(padding.top) - TWIPS(padding.bottom));
  // The shape includes the padding: in the example above 100 + 8806 + 100 = 9006 twips. Starting
  // half an outline further in, it covers 9026 with its border, the whole space between the
  // margins.
  const sLONG8 cx = (TWIPS(padding.left) + width + TWIPS(padding.right)) * kEMUPerTwip;
  const sLONG8 cy = (TWIPS(padding.top) + height + TWIPS(padding.bottom)) * kEMUPerTwip;
  const sLONG half = outline.width / 2;

  writer.OpenElement("mc:AlternateContent");
  writer.CloseStartTag();
  writer.OpenElement("mc:Choice");
  writer.AddAttribute("Requires", "wps");
  writer.CloseStartTag();
  writer.OpenElement("w:drawing");
  writer.CloseStartTag();
  const sLONG id = fNextDrawingID++;
  OpenTextBoxShape(writer, {.left = left + half,
                            .top = top + half,
                            .cx = cx,
                            .cy = cy,
                            .relativeHeight = kTextBoxRelativeHeight,
                            .behindText = true,
                            .id = id,
                            // numbered, as it always was, after the id that follows its own
                            .name = VString(header ? "header" : "footer") + VString::FromLong(id + 1)});
  writer.OpenElement("a:prstGeom");
  writer.AddAttribute("prst", "rect");
  writer.CloseStartTag();
  writer.WriteEmptyElement("a:avLst");
  writer.CloseElement("a:prstGeom");
  // Fill before outline, after the geometry: the schema of the shape's properties fixes this
  // order.
  WriteBoxFill(writer, *container, cx, cy, partRels, relCounter);
  WriteOutline(writer, *container);
  writer.CloseElement("wps:spPr");
  writer.OpenElement("wps:txbx");
  writer.AddIntAttribute("id", fNextDrawingID++);
  writer.CloseStartTag();
  writer.OpenElement("w:txbxContent");
  writer.CloseStartTag();
  WriteContent(writer, container, partRels, relCounter, hostContext);
  writer.CloseElement("w:txbxContent");
  writer.CloseElement("wps:txbx");
  writer.OpenElement("wps:bodyPr");
  // Keeps the space before the first paragraph and after the last, which would otherwise be
  // dropped at the edges of the box.
  writer.AddAttribute("spcFirstLastPara", "1");
  // The insets are the padding that was added to cx and cy, so the text is left with the width
  // worked out above.
  writer.AddIntAttribute("lIns", TWIPS(padding.left) * kEMUPerTwip);
  writer.AddIntAttribute("tIns", TWIPS(padding.top) * kEMUPerTwip);
  writer.AddIntAttribute("rIns", TWIPS(padding.right) * kEMUPerTwip);
  writer.AddIntAttribute("bIns", TWIPS(padding.bottom) * kEMUPerTwip);
  writer.CloseStartTag();
  writer.OpenElement("a:prstTxWarp");
  writer.AddAttribute("prst", "textNoShape");
  writer.CloseStartTag();
  writer.WriteEmptyElement("a:avLst");
  writer.CloseElement("a:prstTxWarp");
  // Lets the shape grow with its content from the height it starts with. Without it the height
  // filling the margin stays.
  if (fHeaderFooterAutoFit) writer.WriteEmptyElement("a:spAutoFit");
  writer.CloseElement("wps:bodyPr");
  writer.CloseElement("wps:wsp");
  CloseGraphic(writer);
  writer.CloseElement("wp:anchor");
  writer.CloseElement("w:drawing");
  writer.CloseElement("mc:Choice");

  writer.OpenElement("mc:Fallback");
  writer.CloseStartTag();
  writer.OpenElement("w:pict");
  writer.CloseStartTag();
  writer.OpenElement("v:rect");
  writer.AddAttribute("id", VString("_x0000_s") + VString::FromLong(fNextDrawingID++));
  // The 64-bit sum can lie outside the range of a dimension, so it is limited before it is
  // narrowed. A plain cast could wrap round to a quite different position.
  constexpr sLONG8 kLeast = std::numeric_limits<sLONG>::min(), kMost = std::numeric_limits<sLONG>::max();
  const VString vmlTop = VDimensionCSS(static_cast<sLONG>(std::clamp(marginTop, kLeast, kMost))).ToStringCSS();
  writer.AddAttribute("style", VString("position:absolute;top:") + vmlTop + VString(kVMLBoxStyleTail));
  writer.AddAttribute("stroked", "f");
  writer.CloseStartTag();
  writer.OpenElement("v:textbox");
  writer.AddAttribute("style", "mso-fit-shape-to-text:t");
  writer.AddAttribute("inset", "0,0,0,0");
  writer.CloseStartTag();
  writer.OpenElement("w:txbxContent");
  writer.CloseStartTag();
  // The same content is written a second time. A reader shows one of the two branches, so each has
  // to be complete, and WriteContent must be able to run twice on the container.
  WriteContent(writer, container, partRels, relCounter, hostContext);
  writer.CloseElement("w:txbxContent");
  writer.CloseElement("v:textbox");
  writer.CloseElement("v:rect");
  writer.CloseElement("w:pict");
  writer.CloseElement("mc:Fallback");
  writer.CloseElement("mc:AlternateContent");
}

// Also writes a shape and a VML copy, but for a box whose place and size on the page are given.
// The box's node must not be null.
void stWriteDocx::WriteFloatingBox(stXMLWriter& writer, const sWordExportBox& box, stXMLWriter& partRels,
                                   sLONG* relCounter) {
  // The shape's edge runs through the middle of the box's border, as Word draws an outline;
  // the text keeps its place inside the border and the padding.
  VDocNode& node = const_cast<VDocNode&>(*box.node);
  const sLONG border = OutlineOf(node).width;
  const sRectDimensionCSS margin = node.GetMargin();
  const sRectDimensionCSS padding = node.GetPadding();
  // With the box at 1000, a margin of 100 and a border of 40, the shape's edge lies at 1120, the
  // middle of a border that runs from 1100 to 1140.
  const sLONG8 left = sLONG8{box.left} + TWIPS(margin.left) + border / 2;
  const sLONG8 top = sLONG8{box.top} + TWIPS(margin.top) + border / 2;
  // The whole border is taken off, half for each side. A box 5000 wide with margins of 100 and a
  // border of 40 gives a shape of 4760 twips. The minimum of 1 keeps the extent above zero when
  // margins and border use up the box.
  const sLONG8 cx =
      std::max<sLONG8>(1, sLONG8{box.width} - TWIPS(margin.left) - TWIPS(margin.right) - border) * kEMUPerTwip;
  const sLONG8 cy =
      std::max<sLONG8>(1, sLONG8{box.height} - TWIPS(margin.top) - TWIPS(margin.bottom) - border) * kEMUPerTwip;
  constexpr sLONG8 kBoxRelativeHeight = 1000;

  writer.OpenElement("mc:AlternateContent");
  // The namespaces are declared on the elements themselves, so this piece does not depend on what
  // the surrounding part declares.
  writer.AddAttribute("xmlns:mc", kNamespaceMC);
  writer.CloseStartTag();
  writer.OpenElement("mc:Choice");
  writer.AddAttribute("xmlns:wps", kNamespaceWPS);
  writer.AddAttribute("Requires", "wps");
  writer.CloseStartTag();
  writer.OpenElement("w:drawing");
  writer.CloseStartTag();
  const sLONG id = fNextDrawingID++;
  OpenTextBoxShape(writer, {.left = left,
                            .top = top,
                            .cx = cx,
                            .cy = cy,
                            .relativeHeight = kBoxRelativeHeight,
                            .behindText = node.GetAnchorLayout() == kAnchorLayoutBehindText,
                            .id = id,
                            .name = VString("Text Box ") + VString::FromLong(id)});
  // Unlike the header's fixed rectangle, the geometry here comes from the node. Fill and outline
  // follow it in the schema's order.
  WritePresetGeometry(writer, node, cx, cy);
  WriteBoxFill(writer, node, cx, cy, partRels, relCounter);
  WriteOutline(writer, node);
  writer.CloseElement("wps:spPr");
  writer.OpenElement("wps:txbx");
  writer.CloseStartTag();
  writer.OpenElement("w:txbxContent");
  writer.CloseStartTag();
  WriteContent(writer, &node, partRels, relCounter, fHostContext);
  writer.CloseElement("w:txbxContent");
  writer.CloseElement("wps:txbx");
  writer.OpenElement("wps:bodyPr");
  writer.AddAttribute("spcFirstLastPara", "1");
  writer.AddAttribute("wrap", "square");
  // The shape's edge is the middle of the border, so its inner half is added to the padding. A
  // border of 40 and a padding of 100 give an inset of 120, and the text starts 100 inside the
  // border.
  writer.AddIntAttribute("lIns", (TWIPS(padding.left) + border / 2) * kEMUPerTwip);
  writer.AddIntAttribute("tIns", (TWIPS(padding.top) + border / 2) * kEMUPerTwip);
  writer.AddIntAttribute("rIns", (TWIPS(padding.right) + border / 2) * kEMUPerTwip);
  writer.AddIntAttribute("bIns", (TWIPS(padding.bottom) + border / 2) * kEMUPerTwip);
  writer.CloseStartTag();
  writer.OpenElement("a:prstTxWarp");
  writer.AddAttribute("prst", "textNoShape");
  writer.CloseStartTag();
  writer.WriteEmptyElement("a:avLst");
  writer.CloseElement("a:prstTxWarp");
  // The box keeps the size it was given, even when its content is longer.
  writer.WriteEmptyElement("a:noAutofit");
  writer.CloseElement("wps:bodyPr");
  writer.CloseElement("wps:wsp");
  CloseGraphic(writer);
  writer.CloseElement("wp:anchor");
  writer.CloseElement("w:drawing");
  writer.CloseElement("mc:Choice");

  // For readers without shapes: the same box in VML, placed on the page the same way.
  auto points = [](sLONG8 twips) { return VDimensionCSS(static_cast<sLONG>(twips)).ToStringCSS(); };
  writer.OpenElement("mc:Fallback");
  writer.CloseStartTag();
  writer.OpenElement("w:pict");
  writer.CloseStartTag();
  writer.OpenElement("v:rect");
  writer.AddAttribute("id", VString("_x0000_s") + VString::FromLong(fNextDrawingID++));
  // cx and cy were made by multiplying whole twips, so dividing gives back exactly the shape's
  // size.
  writer.AddAttribute(
      "style", VString("position:absolute;margin-left:") + points(left) + VString(";margin-top:") + points(top) +
                   VString(";width:") + points(cx / kEMUPerTwip) + VString(";height:") + points(cy / kEMUPerTwip) +
                   VString(";mso-position-horizontal-relative:page;mso-position-vertical-relative:page"));
  // The fallback rectangle has neither fill nor border and only carries the text at the box's
  // place.
  writer.AddAttribute("filled", "f");
  writer.AddAttribute("stroked", "f");
  writer.CloseStartTag();
  writer.OpenElement("v:textbox");
  writer.CloseStartTag();
  writer.OpenElement("w:txbxContent");
  writer.CloseStartTag();
  // Written again for the fallback, from the same node and with the same relationships and counter
  // as in the shape.
  WriteContent(writer, &node, partRels, relCounter, fHostContext);
  writer.CloseElement("w:txbxContent");
  writer.CloseElement("v:textbox");
  writer.CloseElement("v:rect");
  writer.CloseElement("w:pict");
  writer.CloseElement("mc:Fallback");
  writer.CloseElement("mc:AlternateContent");
}

}  // namespace nubo
