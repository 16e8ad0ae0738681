// Drawings: a picture as an inline or anchored DrawingML picture, with its fill and outline.
#include <algorithm>
#include <cmath>

#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImagePictureDataManager.h"

namespace nubo {

using namespace docx;

namespace {

// Writes a picture as DrawingML, together with the fill, geometry and outline of the box it lies
// in. WriteDrawing runs the whole path: it registers the link and the image as relationships,
// computes the extent, opens an inline or anchored frame, and calls the smaller writers for the
// parts inside. Node lengths are in twips and are multiplied by kEMUPerTwip on output, while
// extents and fill edges arrive in EMU already. The calls share the part's relationship counter,
// its table of known links and the running drawing ID, so their order decides the numbers given
// out.
constexpr sLONG kRoundedCornerTWIPS = 20;
constexpr sLONG8 kMiterLimit = 800000;
// DrawingML counts angles in 60000ths of a degree, so 5400000 / 2 = 2700000 is 45 degrees.
constexpr sLONG8 kVerticalGradientAngle = 5400000 / 2;
// The anchor origins of pictures placed against a header or a footer.
constexpr sLONG kAnchorOriginHeader = 0;
constexpr sLONG kAnchorOriginFooter = 1;

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

// Gives part as a share of whole in units of kDrawingWhole, rounded to the nearest: 250 of 1000
// gives a quarter of kDrawingWhole. A whole of zero or less gives 0 instead of a division by zero.
sLONG8 Percent(sLONG8 part, sLONG8 whole) {
  return whole > 0 ? static_cast<sLONG8>(std::floor(double(part) * kDrawingWhole / double(whole) + 0.5)) : 0;
}

// Takes the four edges as distances from the box's left and top, but a:fillRect wants insets from
// each side, so right and bottom are turned round. With cx 1000, left 100 and right 800, l is 10
// percent and r is (1000 - 800) / 1000 = 20 percent. A picture reaching beyond the box gets
// negative insets, and an edge on the box's own edge is left out.
void WriteFillRect(stXMLWriter& writer, sLONG8 left, sLONG8 top, sLONG8 right, sLONG8 bottom, sLONG8 cx, sLONG8 cy) {
  writer.OpenElement("a:fillRect");
  if (left != 0) writer.AddIntAttribute("l", Percent(left, cx));
  if (top != 0) writer.AddIntAttribute("t", Percent(top, cy));
  if (right != cx) writer.AddIntAttribute("r", Percent(cx - right, cx));
  if (bottom != cy) writer.AddIntAttribute("b", Percent(cy - bottom, cy));
  writer.CloseEmptyElement();
}

bool IsPlacedAgainstHeaderOrFooter(const VDocNode& image) {
  const sLONG origin = image.GetAnchorOrigin();
  return origin == kAnchorOriginHeader || origin == kAnchorOriginFooter;
}

}  // namespace

// Leaves two elements open for the caller's content, which CloseGraphic closes in reverse order.
// The a: prefix is declared here, so elements inside can use it without declaring it again.
void stWriteDocx::OpenGraphic(stXMLWriter& writer, const char* uri) {
  writer.OpenElement("a:graphic");
  writer.AddAttribute("xmlns:a", kNamespaceA);
  writer.CloseStartTag();
  writer.OpenElement("a:graphicData");
  writer.AddAttribute("uri", uri);
  writer.CloseStartTag();
}

void stWriteDocx::CloseGraphic(stXMLWriter& writer) {
  writer.CloseElement("a:graphicData");
  writer.CloseElement("a:graphic");
}

void stWriteDocx::WriteShapeTransform(stXMLWriter& writer, sLONG8 cx, sLONG8 cy) {
  writer.OpenElement("a:xfrm");
  writer.CloseStartTag();
  writer.WriteIntPairElement("a:off", "x", 0, "y", 0);
  writer.WriteIntPairElement("a:ext", "cx", cx, "cy", cy);
  writer.CloseElement("a:xfrm");
}

// Leaves the fill element open: the caller adds a:tile or a:stretch, which must follow a:srcRect,
// and then closes it. The empty a:srcRect means the picture is used uncropped.
void stWriteDocx::OpenBlipFill(stXMLWriter& writer, const char* element, const VString& relationshipID) {
  constexpr const char* kPictureDPI = "96";
  writer.OpenElement(element);
  writer.AddAttribute("dpi", kPictureDPI);
  writer.CloseStartTag();
  writer.OpenElement("a:blip");
  writer.AddAttribute("r:embed", relationshipID);
  writer.CloseEmptyElement();
  writer.WriteEmptyElement("a:srcRect");
}

void stWriteDocx::WriteColorWithAlpha(stXMLWriter& writer, uLONG color, bool darken) {
  writer.OpenElement("a:srgbClr");
  writer.AddAttribute("val", ColorToHex(color, darken));
  // The alpha sits in the topmost bits of the colour. An opaque colour gets no a:alpha child; an
  // alpha at a fifth of kOpaqueAlpha is written as a fifth of kDrawingWhole.
  const uLONG alpha = color >> kAlphaShift;
  if (alpha < kOpaqueAlpha) {
    writer.CloseStartTag();
    writer.OpenElement("a:alpha");
    writer.AddIntAttribute("val", static_cast<sLONG8>(std::floor(alpha * double(kDrawingWhole) / kOpaqueAlpha + 0.5)));
    writer.CloseEmptyElement();
    writer.CloseElement("a:srgbClr");
  } else {
    writer.CloseEmptyElement();
  }
}

// Tries the background image first, then the colour, then writes a:noFill. An image that yields no
// picture or no relationship falls through to the colour, and one that is written replaces the
// colour entirely.
void stWriteDocx::WriteBoxFill(stXMLWriter& writer, VDocNode& node, sLONG8 cx, sLONG8 cy, stXMLWriter& partRels,
                               sLONG* relCounter) {
  const VString background = node.GetBackgroundImage();
  if (!background.IsEmpty()) {
    VImageInfo info;
    CollectImage(&node, background, partRels, relCounter, info, false, true);
    if (info.fPicture && !info.fRelationshipID.IsEmpty()) {
      // The box goes in as twips, hence the divisions, while the offsets and edges that come back
      // are in EMU and can be written as they are.
      const BlipFill fill = ComputeBlipFill(node, info.fPicture, info.fVectorData.Get(),
                                            static_cast<sLONG>(cx / kEMUPerTwip), static_cast<sLONG>(cy / kEMUPerTwip));
      OpenBlipFill(writer, "a:blipFill", info.fRelationshipID);
      if (fill.tile) {
        writer.OpenElement("a:tile");
        writer.AddIntAttribute("tx", fill.offsetX);
        writer.AddIntAttribute("ty", fill.offsetY);
        writer.AddIntAttribute("sx", fill.scaleX);
        writer.AddIntAttribute("sy", fill.scaleY);
        writer.AddAttribute("algn", fill.alignment);
        writer.CloseEmptyElement();
      } else {
        writer.OpenElement("a:stretch");
        writer.CloseStartTag();
        const sLONG8 boxCX = cx, boxCY = cy;
        WriteFillRect(writer, fill.left, fill.top, fill.right, fill.bottom, boxCX, boxCY);
        writer.CloseElement("a:stretch");
      }
      writer.CloseElement("a:blipFill");
      return;
    }
  }
  const uLONG color = node.GetBackgroundColor();
  // The value 0 means no colour at all. Opaque black does not fall under it, since its alpha bits
  // are set.
  if (color != 0) {
    writer.OpenElement("a:solidFill");
    writer.CloseStartTag();
    WriteColorWithAlpha(writer, color, false);
    writer.CloseElement("a:solidFill");
  } else {
    writer.WriteEmptyElement("a:noFill");
  }
}

void stWriteDocx::WritePresetGeometry(stXMLWriter& writer, const VDocNode& node, sLONG8 cx, sLONG8 cy) {
  const sLONG radius = TWIPS(node.GetBorderRadius());
  // Corners are rounded only with a visible outline and a radius of at least 20 twips, one point;
  // a smaller radius gives a plain rectangle.
  const bool rounded = OutlineOf(node).style > kBorderStyleHidden && radius >= kRoundedCornerTWIPS;
  writer.OpenElement("a:prstGeom");
  writer.AddAttribute("prst", rounded ? "roundRect" : "rect");
  writer.CloseStartTag();
  if (rounded) {
    writer.OpenElement("a:avLst");
    writer.CloseStartTag();
    // The adjustment of roundRect is the radius as a share of the shorter side. A radius of 100
    // twips in a box of 2000 by 500 gives 100 / 500, a fifth of kDrawingWhole. A side that comes
    // out as 0 is raised to 1 to keep the division defined.
    sLONG8 side = std::min(cx / kEMUPerTwip, cy / kEMUPerTwip);
    if (side <= 0) side = 1;
    writer.OpenElement("a:gd");
    writer.AddAttribute("name", "adj");
    writer.AddAttribute("fmla", VString("val ") + VString::FromLong(static_cast<sLONG8>(std::floor(
                                                      double(radius) * kDrawingWhole / double(side) + 0.5))));
    writer.CloseEmptyElement();
    writer.CloseElement("a:avLst");
  } else {
    writer.WriteEmptyElement("a:avLst");
  }
  writer.CloseElement("a:prstGeom");
}

// Writes nothing for a style at or below kBorderStyleHidden. Within a:ln the order is fixed:
// attributes, the fill, the dash, then the corner join.
void stWriteDocx::WriteOutline(stXMLWriter& writer, const VDocNode& node) {
  const Outline outline = OutlineOf(node);
  if (outline.style <= kBorderStyleHidden) return;
  writer.OpenElement("a:ln");
  writer.AddIntAttribute("w", outline.width * kEMUPerTwip);
  writer.AddAttribute("cap", "flat");
  if (outline.style == kBorderStyleDouble) writer.AddAttribute("cmpd", "dbl");
  if (outline.style == kBorderStyleGroove) writer.AddAttribute("cmpd", "thickThin");
  if (outline.style == kBorderStyleRidge) writer.AddAttribute("cmpd", "thinThick");
  writer.CloseStartTag();
  auto solid = [&](bool darken) {
    writer.OpenElement("a:solidFill");
    writer.CloseStartTag();
    WriteColorWithAlpha(writer, outline.color, darken);
    writer.CloseElement("a:solidFill");
  };
  // Inset and outset need two tones, which a single solid fill cannot give, so the line is filled
  // with a gradient.
  if (outline.style == kBorderStyleInset || outline.style == kBorderStyleOutset) {
    writer.OpenElement("a:gradFill");
    writer.CloseStartTag();
    writer.OpenElement("a:gsLst");
    writer.CloseStartTag();
    // Two stops share the middle position, so the colour switches sharply there instead of
    // blending.
    const sLONG8 stops[] = {0, kDrawingWhole / 2, kDrawingWhole / 2, kDrawingWhole};
    for (int i = 0; i < 4; ++i) {
      writer.OpenElement("a:gs");
      writer.AddIntAttribute("pos", stops[i]);
      writer.CloseStartTag();
      const bool firstHalf = i < 2;
      // At 45 degrees the first half of the gradient is the top left. Inset darkens that half and
      // outset the other, which makes the box look sunken or raised.
      WriteColorWithAlpha(writer, outline.color, outline.style == kBorderStyleInset ? firstHalf : !firstHalf);
      writer.CloseElement("a:gs");
    }
    writer.CloseElement("a:gsLst");
    writer.OpenElement("a:lin");
    writer.AddIntAttribute("ang", kVerticalGradientAngle);
    writer.AddAttribute("scaled", "1");
    writer.CloseEmptyElement();
    writer.WriteEmptyElement("a:tileRect");
    writer.CloseElement("a:gradFill");
  } else {
    solid(false);
    if (outline.style == kBorderStyleDashed) writer.WriteValueElement("a:prstDash", "val", "dash");
    if (outline.style == kBorderStyleDotted) writer.WriteValueElement("a:prstDash", "val", "sysDot");
  }
  // Uses the same radius limit as WritePresetGeometry, so the joins are round exactly where the
  // corners are.
  if (TWIPS(node.GetBorderRadius()) >= kRoundedCornerTWIPS) {
    writer.WriteEmptyElement("a:round");
  } else {
    writer.OpenElement("a:miter");
    writer.AddIntAttribute("lim", kMiterLimit);
    writer.CloseEmptyElement();
  }
  writer.CloseElement("a:ln");
}

void stWriteDocx::WriteAnchorPosition(stXMLWriter& writer, const VDocNode& image, const DrawingExtent& extent) {
  // A picture set against the page's far side, or centred, lies as our pages place it: Word
  // aligns only without an offset, so with one its distance from the page's left or top is
  // written. Pictures placed against a header or a footer keep their offsets.
  const bool fromOrigin = IsPlacedAgainstHeaderOrFooter(image);
  // The page is that of the section WriteContent is in at the moment, so fCurrentSection must be
  // right before an anchored picture is written.
  const PrintedPage page = GetPrintedPage(*RetainSectionClassStyle(fCurrentSection, kPAGE_SECTION_ALL));
  // Both axes run through one loop. kStyleJustRight stands for the far side on either axis, which
  // is written as "right" across and "bottom" down.
  const struct {
    const char* name;
    sLONG align;
    sLONG offset;
    sLONG room;  // the page's extent less the picture's
    const char* farSide;
  } axes[] = {
      {"wp:positionH", image.GetAnchorHAlign(), TWIPS(image.GetAnchorHOffset()),
       page.width - static_cast<sLONG>(extent.cx / kEMUPerTwip), "right"},
      {"wp:positionV", image.GetAnchorVAlign(), TWIPS(image.GetAnchorVOffset()),
       page.height - static_cast<sLONG>(extent.cy / kEMUPerTwip), "bottom"},
  };
  for (const auto& axis : axes) {
    writer.OpenElement(axis.name);
    writer.AddAttribute("relativeFrom", "page");
    writer.CloseStartTag();
    const bool centred = !fromOrigin && axis.align == kStyleJustCenter;
    const bool farSide = !fromOrigin && axis.align == kStyleJustRight;
    if ((centred || farSide) && axis.offset == 0) {
      writer.WriteTextElement("wp:align", centred ? "center" : axis.farSide);
    } else {
      // On a page 12240 twips wide a picture of 3000 leaves a room of 9240. With an offset of 200,
      // centring gives 4620 + 200 = 4820 and the far side gives 9240 - 200 = 9040. Other
      // alignments keep the plain offset. The 64-bit type also keeps the conversion to EMU from
      // overflowing.
      sLONG8 position = axis.offset;
      if (centred) position = sLONG8{axis.room} / 2 + axis.offset;
      if (farSide) position = sLONG8{axis.room} - axis.offset;
      writer.WriteTextElement("wp:posOffset", VString::FromLong(position * kEMUPerTwip));
    }
    writer.CloseElement(axis.name);
  }
}

// Returns false, with nothing written to writer, when a picture with a source cannot be had.
// Relationships added before that point stay in the part.
bool stWriteDocx::WriteDrawing(stXMLWriter& writer, VDocImage* image, stXMLWriter& partRels, sLONG* relCounter,
                               const VString* link, sLONG relativeHeight, bool pictureBullet) {
  VString linkID;
  if (link && !link->IsEmpty()) {
    // The reference points into the table of links, so the ID that AddRelationship stores is found
    // again the next time. Two pictures in one part with the same target share one relationship.
    VString& known = (*fPartLinks)[*link];
    if (known.IsEmpty()) AddRelationship(partRels, relCounter, kRelTypeHyperlink, *link, "External", &known);
    linkID = known;
  }
  VImageInfo info;
  CollectImage(image, image->GetSource(), partRels, relCounter, info, pictureBullet, true);
  bool placeholder = false;
  // A picture that cannot be had is left to its caller, which shows its alternative text as
  // our pages do; a bullet keeps a drawing, which its numbering needs, and a node without a
  // source is the box it sets, as on our pages.
  if ((!info.fPicture || info.fRelationshipID.IsEmpty()) && !pictureBullet && !image->GetSource().IsEmpty())
    return false;
  if (!info.fPicture || info.fRelationshipID.IsEmpty()) {
    // A picture element must embed something, so a transparent image is put in where there is no
    // picture.
    auto transparent = MakeRef<VDocImage>(VDocImagePictureDataManager::GetTransparentImageDataUri());
    CollectImage(transparent.Get(), transparent->GetSource(), partRels, relCounter, info, false, true);
    placeholder = true;
  }
  const DrawingExtent extent = ComputeDrawingExtent(*image, placeholder ? nullptr : info.fPicture,
                                                    placeholder ? nullptr : info.fVectorData.Get(), pictureBullet);

  writer.OpenElement("w:drawing");
  writer.CloseStartTag();
  const bool inlined = image->GetAnchorLayout() == kAnchorLayoutInline;
  const char* frame = inlined ? "wp:inline" : "wp:anchor";
  writer.OpenElement(frame);
  if (!inlined) {
    writer.AddAttribute("simplePos", "0");
    writer.AddIntAttribute("relativeHeight", relativeHeight);
    writer.AddAttribute("behindDoc", image->GetAnchorLayout() == kAnchorLayoutBehindText ? "1" : "0");
    writer.AddAttribute("locked", "0");
    writer.AddAttribute("layoutInCell", "0");
    writer.AddAttribute("allowOverlap", "1");
  }
  writer.CloseStartTag();
  if (!inlined) {
    // The schema requires this element in every anchor, even though simplePos="0" tells Word to
    // ignore it and use the positions that follow.
    writer.WriteIntPairElement("wp:simplePos", "x", 0, "y", 0);
    WriteAnchorPosition(writer, *image, extent);
  }
  writer.WriteIntPairElement("wp:extent", "cx", extent.cx, "cy", extent.cy);
  const Outline outline = OutlineOf(*image);
  if (image->IsOverriden(kDOC_PROP_MARGIN) || outline.width > 0) {
    const sRectDimensionCSS margin = image->GetMargin();
    writer.OpenElement("wp:effectExtent");
    // Each side reserves the margin plus the outline's width: a left margin of 100 twips with an
    // outline of 20 gives 120 twips, converted to EMU.
    writer.AddIntAttribute("l", (TWIPS(margin.left) + outline.width) * kEMUPerTwip);
    writer.AddIntAttribute("t", (TWIPS(margin.top) + outline.width) * kEMUPerTwip);
    writer.AddIntAttribute("r", (TWIPS(margin.right) + outline.width) * kEMUPerTwip);
    writer.AddIntAttribute("b", (TWIPS(margin.bottom) + outline.width) * kEMUPerTwip);
    writer.CloseEmptyElement();
  }
  if (!inlined) writer.WriteEmptyElement("wp:wrapNone");
  const VString alt = image->GetAltText();
  // Used twice for each picture, and each use takes a new ID: if the next ID is 7, wp:docPr gets 7
  // and pic:cNvPr gets 8. Without a link the element is closed empty; with one it holds the click
  // target.
  auto properties = [&](const char* name, bool withNamespace) {
    writer.OpenElement(name);
    writer.AddIntAttribute("id", fNextDrawingID++);
    writer.AddAttribute("name", info.fMediaName);
    if (!alt.IsEmpty()) writer.AddAttribute("descr", alt);
    if (linkID.IsEmpty()) {
      writer.CloseEmptyElement();
      return;
    }
    writer.CloseStartTag();
    writer.OpenElement("a:hlinkClick");
    if (withNamespace) writer.AddAttribute("xmlns:a", kNamespaceA);
    writer.AddAttribute("r:id", linkID);
    writer.CloseEmptyElement();
    writer.CloseElement(name);
  };
  // Stands outside a:graphic, where the a: prefix is not declared yet, so its link has to bring
  // the namespace along. The second use lies inside and does not.
  properties("wp:docPr", true);
  OpenGraphic(writer, kNamespacePic);
  writer.OpenElement("pic:pic");
  writer.AddAttribute("xmlns:pic", kNamespacePic);
  writer.CloseStartTag();
  writer.OpenElement("pic:nvPicPr");
  writer.CloseStartTag();
  properties("pic:cNvPr", false);
  writer.WriteEmptyElement("pic:cNvPicPr");
  writer.CloseElement("pic:nvPicPr");
  OpenBlipFill(writer, "pic:blipFill", info.fRelationshipID);
  writer.OpenElement("a:stretch");
  writer.CloseStartTag();
  WriteFillRect(writer, extent.left, extent.top, extent.right, extent.bottom, extent.cx, extent.cy);
  writer.CloseElement("a:stretch");
  writer.CloseElement("pic:blipFill");
  writer.OpenElement("pic:spPr");
  writer.CloseStartTag();
  WriteShapeTransform(writer, extent.cx, extent.cy);
  WritePresetGeometry(writer, *image, extent.cx, extent.cy);
  // Fills the box behind the picture, so the node's background shows through transparent parts and
  // where the picture leaves the box uncovered. It may add another image relationship to the part.
  WriteBoxFill(writer, *image, extent.cx, extent.cy, partRels, relCounter);
  WriteOutline(writer, *image);
  writer.CloseElement("pic:spPr");
  writer.CloseElement("pic:pic");
  CloseGraphic(writer);
  writer.CloseElement(frame);
  writer.CloseElement("w:drawing");
  return true;
}

}  // namespace nubo
