// Writes starting documents for the legacy import fuzzer into a folder: every resource and tag,
// in both byte orders.
#include <fstream>
#include <iostream>
#include <string>

#include "tests/legacy/LegacyWriter.h"

using namespace legacytest;

namespace {

// Builds one seed in memory. The same order goes to every writer and helper, so a seed never mixes
// byte orders, and headers decides whether the sub-documents are added.
std::string Seed(Order order, bool headers) {
  Document doc(order);
  PageParams params;
  // Both page flags follow the argument that also adds the tENG resources below, so a seed has all
  // of these or none.
  params.firstDifferent = headers;
  params.facing = headers;
  params.inner = 1440;
  doc.Add("tFNT", "", 0, FontTable(order, {u"Arial", u"Courier New"}));
  doc.Add("tINF", "", 0, DocInfo(order, u"Seed", u"Ann"));
  doc.Add("tPRM", "", 0, PageParamsResource(order, params));
  doc.Add("tSTL", "Normal", 1, StyleSheet(order, true, {{8, 11}, {40, 6}, {43, 1}, {45, 100}}, {36}));
  doc.Add("tSTL", "Strong", 2, StyleSheet(order, false, {{0, 1}, {4, 2}, {3, 1}}));
  doc.Add("TExp", "", 3, ExpressionObject(order, 1, 1, 205, u"##"));
  // The zero byte is built by count because the literal "\0" would convert to an empty string and
  // add nothing.
  doc.Add("PICT", "", 4, std::string(1, '\0') + PictureData(order));
  doc.Add("tPIX", "", 0, PageImages(order, 4, -1));
  doc.Add("tPIX", "", 0, PageImages(order, 3, -2, true));
  Writer print(order);
  print.Code("tPRT").Code("0100").Code("XPRI").Long(0).Code("CPRI").Long(0).Code("UPRI").Word(0).Word(1).Zeros(30);
  doc.Add("tPRT", "", 0, print.Bytes());
  if (headers) {
    // Ids 0 to 5 each get an engine header followed by a small body of their own.
    for (int16_t id = 0; id < 6; ++id) {
      Body sub(order);
      sub.Text(u"Sub ").LongTag(24000, std::string(18, '\0'));
      doc.Add("tENG", "", id, Document::EngineHeader(order, "0107") + sub.Bytes());
    }
  }
  Writer picture(order);
  picture.Long(600).Long(300).Zeros(10).Word(1).Zeros(4).Raw(PictureData(order));
  Writer html(order);
  html.Code("tEXP").Code("0100").String(u"<b>x</b>");
  // Filled byte by byte, so these sixteen bytes are the same in both orders.
  std::string dateTime(16, '\0');
  dateTime[14] = 1;
  dateTime[15] = 2;
  Body body(order);
  body.Tag(15, 1).Tag(32, 1).Tag(35, 720).Tag(36, -360).TabStop(36, 46, 3).Text(u"Title\n");
  // Tags and text go out in call order: tag 0 is 1 ahead of "styled " and back to 0 ahead of the
  // first "item".
  body.Tag(0, 1).Tag(7, 2).Tag(9, 0xFF).Tag(10, 0xFF00).Tag(2, 1).Tag(13, 0x00FF00).Text(u"styled ");
  body.Tag(0, 0).Tag(34, 108).Text(u"item\n").Tag(34, 115).Text(u"item\n").Tag(34, 0);
  body.LongTag(16000, "").LongTag(16001, picture.Bytes()).LongTag(24002, "");
  body.FieldTag(24001, ExpressionObject(order, 2, 3, 103, u""));
  body.LongTag(24005, dateTime).LongTag(24000, std::string(18, '\1'));
  body.FieldTag(24006, HyperlinkBlock(order, 1, u"link", u"http://x.org"));
  body.FieldTag(24006, HyperlinkBlock(order, 0, u"method", u"DoIt"));
  body.FieldTag(24007, html.Bytes()).LongTag(24003, "").Text(u"column").LongTag(24004, "").Text(u"end");
  // The body has to be in place before Build, which returns the finished bytes.
  doc.body = body.Bytes();
  return doc.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-legacy-seeds FOLDER\n";
    return 2;
  }
  int n = 0;
  for (Order order : {Order::kBig, Order::kLittle}) {
    for (bool headers : {false, true}) {
      // The folder must already exist, since ofstream creates no folders. Numbers follow the
      // loops: seed0 and seed1 are big-endian without and with headers, seed2 and seed3
      // little-endian. Binary mode keeps newline bytes untranslated.
      std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary) << Seed(order, headers);
    }
  }
  return 0;
}
