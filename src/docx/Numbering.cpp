// numbering.xml: each list level the body met becomes one single-level abstract numbering and
// one numbering instance of the same id; picture bullets come first.
#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {

using namespace docx;

namespace {

constexpr uLONG kLevelFlags = kPropsAutoStyle | kPropsListLevel;
// Picture bullets are drawn at the size of 12-point text.
constexpr sLONG kPictureBulletFontTWIPS = 240;
constexpr sLONG kTWIPSInPoint = 20;

}  // namespace

// The `#` of the fallback stands for the number, and a custom list gets an empty text.
VString stWriteDocx::GetDefaultListFormat(sLONG listStyleType) {
  if (listStyleType == kListStyleCustom) return VString();
  VString bullet = GetListBullet(listStyleType);
  return bullet.IsEmpty() ? VString("#.") : bullet;
}

// Word's own placeholder for the number of the first level is %1. One placeholder is replaced:
// "#." becomes "%1.", and "0#." becomes "%1." when zero padded but "0%1." when not. Text without
// `#`, such as a plain bullet, stays as it is.
void stWriteDocx::ConvertListTextFormat(VString& ioText, bool zeroPadded) {
  const VString placeholder = zeroPadded && ioText.Find("0#", 0, true) >= 0 ? VString("0#") : VString("#");
  const VIndex at = ioText.Find(placeholder, 0, true);
  if (at >= 0) ioText.Replace("%1", at, placeholder.GetLength());
}

// Tries up to three pictures in turn: the one re-encoded at the height of the style, the same one
// as it is, and a transparent one. If none gets a relationship, nothing is written, and the caller
// notices this by the unchanged output length.
void stWriteDocx::WritePictureBullet(stXMLWriter& writer, sLONG id, VDocClassStyle& listStyle, stXMLWriter& rels,
                                     sLONG* relCounter) {
  auto image = MakeRef<VDocImage>(listStyle.GetListStyleImage());
  const sLONG height = listStyle.GetListStyleImageHeight().GetNumberTWIPS();
  if (height > 0) image->SetHeight(VDimensionCSS(height));
  VImageInfo info;
  CollectImage(image.Get(), image->GetSource(), rels, relCounter, info, true, true);
  // A picture that cannot be re-encoded is stored as it is, rather than lost.
  if (!info.fPicture || info.fRelationshipID.IsEmpty())
    CollectImage(image.Get(), image->GetSource(), rels, relCounter, info, false, true);
  if (!info.fPicture || info.fRelationshipID.IsEmpty()) {
    auto transparent = MakeRef<VDocImage>(VDocImagePictureDataManager::GetTransparentImageDataUri());
    CollectImage(transparent.Get(), transparent->GetSource(), rels, relCounter, info, false, true);
  }
  if (info.fRelationshipID.IsEmpty()) return;
  // `image` carries the height of the style, so it is measured even when the transparent picture
  // is shown.
  const DrawingExtent extent = ComputeDrawingExtent(*image, info.fPicture, info.fVectorData.Get(), true);
  // EMU become points with their fraction kept: 152400 EMU are 240 twips, or 12pt.
  auto points = [](sLONG8 emu) {
    VString text = VString::FromReal(static_cast<double>(emu) / kEMUPerTwip / kTWIPSInPoint);
    return text.AppendCString("pt");
  };
  writer.OpenElement("w:numPicBullet");
  writer.AddIntAttribute("w:numPicBulletId", id);
  writer.CloseStartTag();
  // Readers draw picture bullets from VML.
  writer.OpenElement("w:pict");
  writer.CloseStartTag();
  writer.OpenElement("v:shape");
  writer.AddAttribute("id", VString("_x0000_i") + VString::FromLong(id));
  writer.AddAttribute("style", VString("width:") + points(extent.cx) + VString(";height:") + points(extent.cy));
  writer.CloseStartTag();
  writer.OpenElement("v:imagedata");
  writer.AddAttribute("r:id", info.fRelationshipID);
  writer.CloseEmptyElement();
  writer.CloseElement("v:shape");
  writer.CloseElement("w:pict");
  writer.CloseElement("w:numPicBullet");
}

void stWriteDocx::WriteNumberingPart(stXMLWriter& writer) {
  VString relsText;
  stXMLWriter rels(&relsText, fPrettyPrint);
  OpenPart(rels, ePart::kRelationships);
  sLONG counter = 1;
  // Relationship IDs hold only within one part, so the image maps of the document are put aside
  // and empty ones are used until the end. Media files already in the package are still found
  // through `fPackageImagesByData` and only gain a relationship here.
  ImagesBySource bySource, resized;
  ImagesByData byData;
  ImagesBySource* savedBySource = std::exchange(fPartImagesBySource, &bySource);
  ImagesByData* savedByData = std::exchange(fPartImagesByData, &byData);
  ImagesBySource* savedResized = std::exchange(fPartResizedImages, &resized);
  std::set<sLONG> pictureBullets;
  // The same map is walked three times because the schema wants the picture bullets before the
  // first w:abstractNum, and those before the first w:num.
  for (auto& [id, entry] : fNumberingStyles) {
    if (entry.style->GetListStyleImage().IsEmpty()) continue;
    const VIndex before = writer.Output().GetLength();
    WritePictureBullet(writer, id, *entry.style, rels, &counter);
    if (writer.Output().GetLength() > before) pictureBullets.insert(id);
  }
  for (auto& [id, entry] : fNumberingStyles) {
    writer.OpenElement("w:abstractNum");
    writer.AddIntAttribute("w:abstractNumId", id);
    writer.CloseStartTag();
    writer.WriteValueElement("w:multiLevelType", "w:val", "singleLevel");
    writer.OpenElement("w:lvl");
    writer.AddAttribute("w:ilvl", "0");
    writer.CloseStartTag();
    PropertyOptions level{nullptr, kLevelFlags};
    // A picture bullet has the ID of its list level; -1 means none, also when the picture could
    // not be written.
    level.pictureBulletID = pictureBullets.count(id) ? id : -1;
    WriteNodeProperties(writer, entry.style.Get(), kPropsModeParagraph, level);
    // The mark lies before w:rPr, so rewinding drops the opening tag too when no run property
    // follows it.
    const VIndex mark = writer.Output().GetLength();
    const sLONG depth = writer.GetDepth();
    writer.OpenElement("w:rPr");
    writer.CloseStartTag();
    bool written = false;
    if (pictureBullets.count(id)) {
      // The run properties of the list style are passed over here; the bullet gets a size of 240
      // twips, which over 20 are 12 points.
      auto bulletSize = MakeRef<VDocClassStyle>(kKindRun);
      bulletSize->SetFontSize(VDimensionCSS(kPictureBulletFontTWIPS));
      written = WriteNodeProperties(writer, bulletSize.Get(), kPropsModeRun, {nullptr, kPropsAutoStyle});
    } else {
      written = WriteNodeProperties(writer, entry.style.Get(), kPropsModeRun, {nullptr, kLevelFlags});
    }
    if (written)
      writer.CloseElement("w:rPr");
    else
      writer.Rewind(mark, depth);
    writer.CloseElement("w:lvl");
    writer.CloseElement("w:abstractNum");
  }
  for (const auto& [id, entry] : fNumberingStyles) {
    writer.OpenElement("w:num");
    writer.AddIntAttribute("w:numId", id);
    writer.CloseStartTag();
    writer.WriteIntValueElement("w:abstractNumId", "w:val", id);
    writer.CloseElement("w:num");
  }
  ClosePart(rels, ePart::kRelationships);
  // The counter starts at 1 and grows with each relationship, so a higher value means there is
  // something to store; otherwise the text is dropped.
  if (counter > 1) AppendPart("word/_rels/numbering.xml.rels", relsText);
  fPartImagesBySource = savedBySource;
  fPartImagesByData = savedByData;
  fPartResizedImages = savedResized;
}

}  // namespace nubo
