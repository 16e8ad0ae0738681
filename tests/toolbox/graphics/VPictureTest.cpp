/*
 * Checks pictures end to end: building them from encoded bytes, drawing them, storing and reading
 * them back, and encoding them again. Small builders write BMP, GIF, TIFF and PDF files by hand,
 * so that the tests know which byte holds which field and can damage exactly that one. Decoded
 * data is judged by its size and by one pixel read from a bitmap it was drawn into. The refusal
 * tests compare error codes and tell apart input refused when the picture is created and input
 * refused when it is first drawn.
 */
#include "toolbox/graphics/VPicture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "PictureTestSupport.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/json/VJSONBinary.h"
#include "toolbox/core/json/VJSONObjectFactory.h"
#include "toolbox/graphics/VJSONPicture.h"
#include "toolbox/graphics/VPictureCodecFactory.h"

namespace nubo {
namespace {

using testing::MakeEncodedPicture;

// Takes ints because a value such as 0xFF in a list of char would be a narrowing error where char
// is signed. Zero bytes are kept, which a plain string literal would end at.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}
// Appends the low n bytes of v, lowest first: PutLE(b, 62, 4) adds 3E 00 00 00. n must not exceed
// the size of uLONG, or the shift is undefined.
void PutLE(std::string& b, uLONG v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 2 × 1 24-bit BMP: a red pixel then a blue one.
std::string MakeBMP() {
  std::string b = "BM";
  // The file size: 14 bytes of file header, 40 of info header and 8 of pixels, 62 in all. The
  // pixel offset written below is 54, the sum of the two headers.
  PutLE(b, 14 + 40 + 8, 4);
  PutLE(b, 0, 4);
  PutLE(b, 14 + 40, 4);
  PutLE(b, 40, 4);
  // The width starts at byte 18, after the 14-byte file header and the 4-byte header size. The
  // huge BMP case overwrites it there.
  PutLE(b, 2, 4);
  PutLE(b, 1, 4);
  PutLE(b, 1, 2);
  PutLE(b, 24, 2);
  // The six remaining 4-byte fields of the info header, from compression on, are zero:
  // uncompressed, with no palette. They bring the header to its 40 bytes.
  for (int i = 0; i < 6; ++i) PutLE(b, 0, 4);
  b += Bytes({0, 0, 0xFF, 0xFF, 0, 0, 0, 0});  // BGR BGR, row padded to 4 bytes
  return b;
}

// A 1 × 1 GIF of one black pixel.
std::string MakeGIF() {
  return "GIF89a" + Bytes({1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x2C, 0,
                           0, 0, 0, 1, 0,    1, 0, 0, 2, 2, 0x44, 1,    0,    0x3B});
}

// A 1 × 1 uncompressed grey TIFF of value 0x80.
std::string MakeTIFF(uLONG width = 1, uLONG height = 1) {
  std::string b = "II*";
  // The zero is appended by itself because building the string from a literal would stop at it.
  // Together the four bytes are the little-endian TIFF signature.
  b.push_back('\0');
  PutLE(b, 8, 4);
  // Each entry is a tag, a field type (3 for 16 bits, 4 for 32 bits) and a value, with tags
  // ascending as TIFF requires. The strip offset is 8 + 2 + 9 * 12 + 4 = 122, where the one pixel
  // byte lands. A new entry changes that sum and the count written below.
  const uLONG entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                              {259, 3, 1},     {262, 3, 1},      {273, 4, 8 + 2 + 9 * 12 + 4},
                              {277, 3, 1},     {278, 4, 1},      {279, 4, 1}};
  PutLE(b, 9, 2);
  for (const auto& e : entries) {
    PutLE(b, e[0], 2);
    PutLE(b, e[1], 2);
    PutLE(b, 1, 4);
    // The value sits in the entry itself. Writing 4 bytes also suits a 16-bit value, since in
    // little-endian order it fills the first two bytes and leaves the rest zero.
    PutLE(b, e[2], 4);
  }
  PutLE(b, 0, 4);
  // One byte of pixel data whatever the width and height, so a large size is a claim in the header
  // and costs no memory here.
  b.push_back(static_cast<char>(0x80));
  return b;
}

// A PDF of one page, `width` × `height` points, with a green square at its left.
std::string MakePDF(int width = 36, int height = 18) {
  const std::string content = "0 1 0 rg 0 0 " + std::to_string(height) + " " + std::to_string(height) + " re f";
  // The object number is the index plus one, and the references inside the texts (2 0 R, 3 0 R, 4
  // 0 R) rely on this order.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
          "] /Contents 4 0 R /Resources << >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::size(objects); ++i) {
    // Taken before the object is appended, because the cross-reference table needs the byte where
    // "N 0 obj" begins.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The count is one more than the objects, 5 for 4, because entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string digits = std::to_string(offset);
    // An entry must be exactly 20 bytes, so the offset is padded to 10 digits and a space stands
    // before the newline.
    pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// The left half is green and the right half is left unpainted, so a colour probe has to use an x
// below 10.
const char* kSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="10" height="10" fill="#00ff00"/></svg>)";

// Draws the data at its own size with nearest-neighbour sampling, so one source pixel maps to one
// bitmap pixel and neighbours do not blend. A failed draw is reported with EXPECT because ASSERT
// cannot be used in a function that returns a value.
VColor PixelOf(const VPictureData& data, sLONG x, sLONG y) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(data.GetWidth(), data.GetHeight());
  EXPECT_EQ(gc->DrawPictureData(data, VRect(0, 0, data.GetWidth(), data.GetHeight()), kInterpolationModeNearest),
            VE_OK);
  return gc->GetPixel(x, y);
}

TEST(VPictureData, DecodesEveryFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    const VString& codec;
    sLONG width, height;
    sLONG x;
    VColor color;
  };
  // The probed x picks a telling half: 3 of 4 columns is in the blue right half, 0 in the red left
  // one. The PDF page of 36 × 18 points becomes 36 * 96 / 72 = 48 by 24 pixels, and its 18-point
  // square covers the first 24 columns.
  const Case cases[] = {
      {"png", MakeEncodedPicture("image/png"), sCodec_png, 4, 2, 3, VColor(0, 0, 0xFF)},
      // Two flat halves pack thousands of pixels into a byte, and still decode.
      {"png large and plain", MakeEncodedPicture("image/png", 4000, 2000), sCodec_png, 4000, 2000, 3999,
       VColor(0, 0, 0xFF)},
      {"jpeg", MakeEncodedPicture("image/jpeg", 16, 16), sCodec_jpg, 16, 16, 0, VColor(0xFE, 0, 0)},
      {"bmp", MakeBMP(), sCodec_bmp, 2, 1, 1, VColor(0, 0, 0xFF)},
      {"gif", MakeGIF(), sCodec_gif, 1, 1, 0, VColor_black},
      {"tiff", MakeTIFF(), sCodec_tiff, 1, 1, 0, VColor(0x80, 0x80, 0x80)},
      {"svg", kSVG, sCodec_svg, 20, 10, 2, VColor(0, 0xFF, 0)},
      {"pdf", MakePDF(), sCodec_pdf, 48, 24, 2, VColor(0, 0xFF, 0)},  // a pixel for each 96th of an inch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VRefPtr<VPictureData> data = VPictureData::CreateFromBytes(c.bytes);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->IsKind(c.codec));
    EXPECT_EQ(data->GetWidth(), c.width);
    EXPECT_EQ(data->GetHeight(), c.height);
    VColor pixel = PixelOf(*data, c.x, 0);
    // The tolerance of 3 per channel leaves room for JPEG, which does not give back exact colours.
    EXPECT_NEAR(pixel.GetRed(), c.color.GetRed(), 3);
    EXPECT_NEAR(pixel.GetGreen(), c.color.GetGreen(), 3);
    EXPECT_NEAR(pixel.GetBlue(), c.color.GetBlue(), 3);
  }
  EXPECT_EQ(VPictureData::CreateFromBytes(kSVG)->RetainDecoder()->GetNthMimeType(0), VString("image/svg+xml"));
}

TEST(VPictureData, RefusesDamagedTruncatedAndHugeInputsFast) {
  std::string png = MakeEncodedPicture("image/png");
  std::string hugePNG = png;
  // PNG stores the width big-endian in bytes 16 to 19, and 00 00 EA 60 is 60,000. BMP and GIF
  // below are little-endian, hence 60 before EA.
  hugePNG[16] = 0, hugePNG[17] = 0, hugePNG[18] = char(0xEA), hugePNG[19] = 0x60;  // 60,000 wide
  std::string hugeBMP = MakeBMP();
  hugeBMP[18] = char(0x60), hugeBMP[19] = char(0xEA);
  std::string hugeGIF = MakeGIF();
  // A GIF keeps width and height as 16-bit values right after its 6-byte signature, so bytes 6 to
  // 9 make it 60,000 on both axes.
  hugeGIF[6] = char(0x60), hugeGIF[7] = char(0xEA), hugeGIF[8] = char(0x60), hugeGIF[9] = char(0xEA);
  std::string hugeSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60000" height="60000"/>)";
  std::string jpeg = MakeEncodedPicture("image/jpeg");
  std::string truncatedPNG = png.substr(0, png.size() / 2);
  std::string overclaimingPNG = png;  // 7,000 × 7,000 pixels, which a few bytes cannot hold
  // 0x1B58 is 7,000. Bytes 18 and 19 are the low half of the width, 22 and 23 that of the height;
  // the high halves are already zero.
  overclaimingPNG[18] = 0x1B, overclaimingPNG[19] = 0x58, overclaimingPNG[22] = 0x1B, overclaimingPNG[23] = 0x58;
  struct Case {
    const char* name;
    std::string bytes;
    VError error;
    // True when creation succeeds and the error comes from drawing; false when creation returns
    // null and the error is the last one recorded.
    bool failsOnlyWhenDecoded;
  };
  // Twenty bytes of PNG end right after the width, so the header lacks its height. The huge PDF is
  // 45,000 points a side, which at 96 pixels per 72 points is 60,000 pixels, the same size as the
  // other huge cases.
  const Case cases[] = {
      {"unknown", "hello", kToolboxErrorBadFormat, false},
      {"empty", "", kToolboxErrorBadFormat, false},
      {"png header cut", png.substr(0, 20), kToolboxErrorBadData, false},
      {"png huge", hugePNG, kToolboxErrorLimit, false},
      {"bmp huge", hugeBMP, kToolboxErrorLimit, false},
      {"gif huge", hugeGIF, kToolboxErrorLimit, false},
      {"tiff huge", MakeTIFF(60000, 60000), kToolboxErrorLimit, false},
      {"svg huge", hugeSVG, kToolboxErrorLimit, false},
      {"jpeg without frame", jpeg.substr(0, 4), kToolboxErrorBadData, false},
      {"svg broken", "<svg><rect", kToolboxErrorBadData, false},
      {"png body cut", truncatedPNG, kToolboxErrorBadData, true},
      {"png claims more than it holds", overclaimingPNG, kToolboxErrorBadData, true},
      // PDF bytes are kept whatever they hold, and drawn only when their first page is read.
      {"pdf damaged", "%PDF-1.4\n1 0 obj <<", kToolboxErrorBadData, true},
      {"pdf huge", MakePDF(45000, 45000), kToolboxErrorLimit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    // Installed anew for each case, so that the last error read below comes from this input and
    // not from an earlier one.
    StErrorContextInstaller errors(false);
    VRefPtr<VPictureData> data = VPictureData::CreateFromBytes(c.bytes);
    if (c.failsOnlyWhenDecoded) {
      ASSERT_TRUE(data);
      // The target is tiny, so a Limit error here is about the size of the source and not of the
      // bitmap drawn into.
      VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(4, 2);
      EXPECT_EQ(gc->DrawPictureData(*data, VRect(0, 0, 4, 2)), c.error);
    } else {
      EXPECT_FALSE(data);
      EXPECT_EQ(errors.GetLastError(), c.error);
    }
    // Covers creation as well as drawing: damaged or overclaiming input must fail before much work
    // is spent on it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

TEST(VPicture, RoundTripOfOurFormat) {
  VPicture picture(VPictureData::CreateFromBytes(MakeEncodedPicture("image/png")));
  picture.AppendPictData(VPictureData::CreateFromBytes(kSVG));
  picture.Scale(2, 3);
  picture.GetSettings().SetInterpolationMode(kInterpolationModeSmooth);
  // The PNG is 4 × 2, so scaling by 2 and 3 gives 8 × 6. With true the matrix is left out and the
  // width is 4 again. The SVG, 20 wide, does not set the size.
  EXPECT_EQ(picture.GetWidth(false), 8);
  EXPECT_EQ(picture.GetHeight(false), 6);
  EXPECT_EQ(picture.GetWidth(true), 4);
  EXPECT_TRUE(picture.RetainPictDataForPrinting()->IsKind(sCodec_svg));
  EXPECT_TRUE(picture.RetainPictDataForDisplay()->IsKind(sCodec_png));

  VBlobWithPtr blob;
  VBlobStream stream(&blob);
  ASSERT_EQ(stream.OpenWriting(), VE_OK);
  ASSERT_EQ(picture.WriteToStream(stream, 0), VE_OK);
  ASSERT_EQ(stream.CloseWriting(true), VE_OK);

  VPicture back = VPicture::FromPtr(blob.GetDataPtr(), blob.GetSize());
  ASSERT_EQ(back.GetCountPictData(), 2);
  EXPECT_EQ(back.GetPictureMatrix(), picture.GetPictureMatrix());
  EXPECT_EQ(back.GetSettings(), picture.GetSettings());
  // Representations count from 1, so with two of them both 0 and 3 are out of range and give null.
  for (VIndex i = 1; i <= 2; ++i) {
    EXPECT_EQ(back.RetainNthPictData(i)->GetEncoderID(), picture.RetainNthPictData(i)->GetEncoderID());
    EXPECT_EQ(back.RetainNthPictData(i)->GetBytes(), picture.RetainNthPictData(i)->GetBytes());
  }
  EXPECT_FALSE(back.RetainNthPictData(0));
  EXPECT_FALSE(back.RetainNthPictData(3));

  // As one representation of our own kind, and back.
  VRefPtr<VPictureData> whole = VPicture::CreatePictData(picture, true);
  EXPECT_TRUE(whole->IsKind(sCodec_opct));
  EXPECT_EQ(VPicture::FromVPictureData(whole).GetCountPictData(), 2);
  VRefPtr<VPictureData> png = whole->ConvertToPreferredMIMEType("image/png");
  ASSERT_TRUE(png);
  // The conversion applies the picture's matrix: the PNG that comes out has the scaled size of 8 ×
  // 6, not the stored 4 × 2.
  EXPECT_EQ(png->GetWidth(), 8);
  EXPECT_EQ(png->GetHeight(), 6);
  VPicture single(VPictureData::CreateFromBytes(kSVG));
  // With true, a picture of one unscaled representation is handed out as that representation; with
  // false it is wrapped in our own kind all the same.
  EXPECT_TRUE(VPicture::CreatePictData(single, true)->IsKind(sCodec_svg));
  EXPECT_TRUE(VPicture::CreatePictData(single, false)->IsKind(sCodec_opct));
}

TEST(VPicture, DamagedStoredFormIsRefused) {
  VPicture picture(VPictureData::CreateFromBytes(MakeEncodedPicture("image/png")));
  VBlobWithPtr blob;
  VBlobStream stream(&blob);
  stream.OpenWriting();
  picture.WriteToStream(stream, 0);
  stream.CloseWriting(true);
  std::string good(blob.GetBytes());
  // Offset 60, where the count of representations starts. Both offsets mirror the stored layout by
  // hand and must move with it.
  const size_t countAt = 4 + 4 + 6 * 8 + 4;
  // Offset 70: past the 4-byte count, the 2-byte id length and the 4 characters of the id. The
  // 8-byte length of the data follows.
  const size_t lengthAt = countAt + 4 + 2 + 4;  // after the ".png" id
  std::string newer = good, manyReps = good, hugeLength = good, badID = good;
  newer[4] = 9;
  manyReps[countAt] = char(0xFF), manyReps[countAt + 1] = char(0xFF);
  // Filling all 8 bytes with 0x7F gives an enormous length that stays positive even when read as
  // signed, so it must be compared with what is left in the data.
  for (int i = 0; i < 8; ++i) hugeLength[lengthAt + i] = char(0x7F);
  badID[countAt + 4] = char(0xFF);  // id length 255
  struct Case {
    const char* name;
    std::string bytes;
    VError error;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 10), kToolboxErrorBadData},
      {"header only", good.substr(0, 6), kToolboxErrorBadData},
      {"newer version", newer, kToolboxErrorUnsupportedVersion},
      {"too many representations", manyReps, kToolboxErrorLimit},
      {"length past the end", hugeLength, kToolboxErrorBadData},
      {"codec id too long", badID, kToolboxErrorBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StErrorContextInstaller errors(false);
    EXPECT_TRUE(VPicture::FromPtr(c.bytes.data(), static_cast<VSize>(c.bytes.size())).IsNull());
    EXPECT_EQ(errors.GetLastError(), c.error);
  }
}

TEST(VPictureCodecFactory, WritesTheEXIFImageUniqueID) {
  const VString id("0123456789abcdef0123456789abcdef");
  // The identifier travels in the encoder settings. The block below releases its own reference to
  // the metadata bag, and the settings keep the bag alive for both encodings.
  VValueBag settings;
  {
    VRefPtr<VValueBag> metadatas = ImageEncoding::stWriter(&settings).CreateOrRetainMetadatas();
    ImageMeta::stWriter(metadatas.Get()).SetEXIFImageUniqueID(id);
  }
  VPicture picture(VPictureData::CreateFromBytes(MakeEncodedPicture("image/png")));
  picture.Scale(2, 2);
  for (const char* mime : {"image/png", "image/jpeg"}) {
    SCOPED_TRACE(mime);
    VBlobWithPtr blob;
    ASSERT_EQ(VPictureCodecFactoryRef()->Encode(picture, mime, blob, &settings), VE_OK);
    std::string bytes(blob.GetBytes());
    EXPECT_EQ(testing::ReadUniqueIDFromTIFF(testing::FindEXIF(bytes)), id.ToUTF8());
    VRefPtr<VPictureData> decoded = VPictureData::CreateFromBytes(bytes);  // still a valid file
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetWidth(), 8);
    VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(8, 4);
    EXPECT_EQ(gc->DrawPictureData(*decoded, VRect(0, 0, 8, 4)), VE_OK);
  }
  // Without settings no EXIF block may appear, which shows that the identifier above came from the
  // settings.
  VBlobWithPtr plain;
  ASSERT_EQ(VPictureCodecFactoryRef()->Encode(picture, "image/png", plain), VE_OK);
  EXPECT_TRUE(testing::FindEXIF(std::string(plain.GetBytes())).empty());
  StErrorContextInstaller errors(false);
  EXPECT_EQ(VPictureCodecFactoryRef()->Encode(picture, "image/webp", plain), kToolboxErrorBadFormat);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// A picture object is stored in the host's binary form as the picture's own bytes and comes
// back equal to the picture it held; stored bytes that are no picture are refused.
TEST(VJSONPicture, StoresAndRestoresItsPicture) {
  const std::string png = testing::MakeEncodedPicture("image/png", 3, 2);
  const VPicture picture = VPicture::FromPtr(png.data(), static_cast<VSize>(png.size()));
  ASSERT_FALSE(picture.IsNull());
  VRefPtr<VJSONObject> object = VJSONPicture::CreateJSONObject(picture);
  ASSERT_TRUE(VJSONPicture::CastJSONObject(object.Get()));
  EXPECT_FALSE(VJSONPicture::CastJSONObject(MakeRef<VJSONObject>().Get()));
  EXPECT_FALSE(object->IsEmpty());
  EXPECT_TRUE(VJSONPicture::CreateJSONObject(VPicture())->IsEmpty());

  // Reading looks up the signature to find the function that rebuilds the object, so it has to be
  // registered before the read. The factory is shared, so the test takes the entry out again at
  // its end.
  VJSONObjectFactory::Get().RegisterSignature(kJSONPictureSignature, VJSONPicture::CreateFromStored);
  VMemoryBuffer buffer;
  ASSERT_EQ(WriteJSONValueToBuffer(VJSONValue(object), buffer), VE_OK);
  VJSONValue restored;
  ASSERT_EQ(ReadJSONValueFromBytes(buffer.GetDataPtr(), buffer.GetDataSize(), restored), VE_OK);
  const VJSONPicture* back = VJSONPicture::CastJSONObject(restored.GetObject());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPict().GetWidth(true), 3);
  EXPECT_TRUE(restored.GetObject()->EqualTo(object.Get()));

  // Starts at zero, so a nonzero value afterwards proves that the refused bytes set an error in
  // addition to giving a null object.
  uLONG8 error = 0;
  EXPECT_EQ(VJSONPicture::CreateFromStored(nullptr, kJSONPictureSignature, "junk", 4, &error), nullptr);
  EXPECT_NE(error, 0u);
  VJSONObjectFactory::Get().UnRegisterSignature(kJSONPictureSignature);
}

}  // namespace
}  // namespace nubo
