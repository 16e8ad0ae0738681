// A small writer of legacy documents for tests, benchmarks and fuzz seeds: every value in the
// byte order asked for, so that each document can be made in both orders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace legacytest {

// Order matters only for words and longs; single bytes and raw runs come out the same in both
// orders.
enum class Order { kBig, kLittle };

// A red and blue 2 x 2 PNG.
inline const std::string& TinyPNG() {
  // Built once, on the first call, so the reference returned stays valid for the rest of the run
  // and can serve as a default argument.
  static const std::string png = [] {
    const unsigned char bytes[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                   0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02,
                                   0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                   0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x60, 0xf2,
                                   0x3f, 0x00, 0x1b, 0xf2, 0x03, 0xfd, 0xf3, 0xe7, 0x4b, 0xb1, 0x00, 0x00, 0x00,
                                   0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is given explicitly because the picture holds zero bytes: read as a C string it
    // would end at the ninth byte.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
  }();
  return png;
}

// Appends values to one growing string. The appending calls return the writer itself, so a record
// reads as one chain whose order is the order of the bytes.
class Writer {
 public:
  explicit Writer(Order order) : fOrder(order) {}
  Order GetOrder() const { return fOrder; }
  const std::string& Bytes() const { return fBytes; }
  size_t Size() const { return fBytes.size(); }

  Writer& Byte(uint8_t value) {
    fBytes.push_back(static_cast<char>(value));
    return *this;
  }
  Writer& Word(uint16_t value) { return Value(value, 2); }
  // Signed values passed here wrap to their two's complement form, so -1 is written as four 0xFF
  // bytes in either order.
  Writer& Long(uint32_t value) { return Value(value, 4); }
  // A four-letter code or version: the first letter is the most significant byte.
  Writer& Code(std::string_view code) {
    uint32_t value = 0;
    // The cast keeps a character above 0x7F from spreading its sign into the letters before it.
    // "VRES" becomes 0x56524553, so a little-endian document holds the bytes as "SERV". A code
    // must have four letters: a fifth would push the first one out.
    for (char c : code) value = (value << 8) | static_cast<uint8_t>(c);
    return Long(value);
  }
  Writer& Raw(std::string_view bytes) {
    fBytes.append(bytes);
    return *this;
  }
  Writer& Zeros(size_t count) {
    fBytes.append(count, '\0');
    return *this;
  }
  // A counted UTF-16 string.
  Writer& String(std::u16string_view text) {
    // The count is in UTF-16 units and leaves out the closing zero. "Ab" gives 2, the value 2, two
    // letters and a zero word, 14 bytes in all, while an empty text is the 4-byte zero count
    // alone.
    Long(static_cast<uint32_t>(text.size()));
    if (text.empty()) return *this;
    Long(2);
    for (char16_t c : text) Word(c);
    return Word(0);
  }
  // Alignment is measured from the start of this writer, not of the document it may end up in: 5
  // bytes grow to 8, and 8 stay 8.
  Writer& Pad4() {
    while (fBytes.size() % 4) fBytes.push_back('\0');
    return *this;
  }
  // Overwrites a 32-bit value written earlier.
  void PatchLong(size_t at, uint32_t value) {
    // The scratch writer encodes the value in this writer's order. Four bytes replace four, so the
    // offsets of everything after them hold; all four must already have been written at that
    // place.
    Writer patch(fOrder);
    patch.Long(value);
    fBytes.replace(at, 4, patch.Bytes());
  }

 private:
  Writer& Value(uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      // With 0x1234 and a size of 2, big-endian shifts by 8 and then 0, giving 12 34;
      // little-endian shifts by 0 and then 8, giving 34 12.
      const int shift = fOrder == Order::kBig ? (size - 1 - i) * 8 : i * 8;
      fBytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return *this;
  }

  Order fOrder;
  std::string fBytes;
};

// Body text: characters and tag records.
class Body {
 public:
  explicit Body(Order order) : fWriter(order) {}
  Body& Text(std::u16string_view text) {
    // A line feed is written as 13 and other units as they are. A zero word opens the tag records
    // below, so text must not contain U+0000.
    for (char16_t c : text) fWriter.Word(c == u'\n' ? 13 : c);
    return *this;
  }
  Body& Tag(uint16_t code, uint32_t value) {
    // A plain tag takes 8 bytes: the zero word that sets it apart from text, its code and a 4-byte
    // value.
    fWriter.Word(0).Word(code).Long(value);
    return *this;
  }
  Body& TabStop(int16_t points, uint8_t leader, int8_t kind) {
    // These fields fill the same 4 bytes as the value of a plain tag, but are written one by one:
    // only the points change with the byte order, while the leader stays before the kind.
    fWriter.Word(0).Word(64).Word(static_cast<uint16_t>(points)).Byte(leader).Byte(static_cast<uint8_t>(kind));
    return *this;
  }
  Body& LongTag(uint16_t code, const std::string& payload, uint32_t pictureOffset = 0) {
    // The size counts the payload alone, not the picture offset that stands between the two, so
    // the payload starts 12 bytes into the record.
    fWriter.Word(0).Word(code).Long(static_cast<uint32_t>(payload.size())).Long(pictureOffset).Raw(payload);
    return *this;
  }
  // A field tag whose own data (a block or bytes) follows 14 bytes not read.
  Body& FieldTag(uint16_t code, const std::string& data, uint32_t pictureOffset = 0) {
    // The 14 zero bytes count towards the tag's size: 10 bytes of data make a payload of 24.
    return LongTag(code, std::string(14, '\0') + data, pictureOffset);
  }
  const std::string& Bytes() const { return fWriter.Bytes(); }
  Writer& W() { return fWriter; }

 private:
  Writer fWriter;
};

// One entry of the resource block. The data must already be encoded in the document's order, since
// the build copies it as it is.
struct Resource {
  std::string type;
  std::string name;
  int16_t id = 0;
  std::string data;
};

// A whole document.
class Document {
 public:
  explicit Document(Order order) : fOrder(order) {}
  Order GetOrder() const { return fOrder; }
  Writer NewWriter() const { return Writer(fOrder); }

  std::string engineVersion = "0107";
  std::vector<Resource> resources;
  std::string body;
  // Must be 0 or from 2 to 65535, because the first two bytes of the prefix hold its length.
  size_t prefix = 0;  // bytes before the markers; a prefix brings a 6-byte trailer

  void Add(std::string type, std::string name, int16_t id, std::string data) {
    resources.push_back({std::move(type), std::move(name), id, std::move(data)});
  }

  static std::string EngineHeader(Order order, std::string_view version) {
    Writer w(order);
    w.Code("tENG").Code(version).Long(1).Long(2).Long(3).Byte(0);
    return w.Bytes();
  }

  // The resources are encoded into a writer of their own first, because their total size has to
  // stand before them. Nothing in the document changes, so it can be built again after edits.
  std::string Build() const {
    Writer block(fOrder);
    block.Code("VRES").Long(0).Long(static_cast<uint32_t>(resources.size()));
    for (const Resource& r : resources) {
      block.Long(0x8E8EA1A1).Code(r.type);
      std::string name(32, '\0');
      // The name field always has 32 bytes: a length byte and up to 31 characters, longer names
      // being cut. "Normal" gives a 6, six letters and 25 zeros.
      const size_t length = std::min<size_t>(r.name.size(), 31);
      name[0] = static_cast<char>(length);
      name.replace(1, length, r.name.substr(0, length));
      // The size written is that of the data before padding: 5 bytes are announced as 5 but take
      // up 8. The 12-byte block header and the 48 bytes before each resource's data are multiples
      // of 4, so the data starts aligned within the block.
      block.Raw(name).Long(static_cast<uint32_t>(r.data.size())).Word(static_cast<uint16_t>(r.id)).Word(0);
      block.Raw(r.data).Pad4();
    }
    Writer w(fOrder);
    if (prefix) {
      // The prefix's length is read in the reader's own order, before any marker.
      const uint16_t length = static_cast<uint16_t>(prefix);
      // The two bytes are copied as they lie in memory, whatever order the document has, and count
      // as part of the prefix: a prefix of 10 is these two and eight zeros.
      w.Raw(std::string(reinterpret_cast<const char*>(&length), 2)).Zeros(prefix - 2);
    }
    // Two words rather than one long, so the zero word comes first in both orders.
    w.Word(0).Word(0x8F8E).Long(8).Long(0).Raw(EngineHeader(fOrder, engineVersion));
    // The block is preceded by its size, which includes the block's own header; the body has no
    // size in front of it.
    w.Long(static_cast<uint32_t>(block.Size())).Raw(block.Bytes()).Raw(body);
    if (prefix) w.Zeros(6);
    return w.Bytes();
  }

 private:
  Order fOrder;
};

// ---- Resources ----

inline std::string FontTable(Order order, const std::vector<std::u16string>& names) {
  Writer w(order);
  w.Code("tFNT").Code("0100").Long(static_cast<uint32_t>(names.size()));
  for (const auto& name : names) w.Long(0).String(name);
  return w.Bytes();
}

inline std::string DocInfo(Order order, std::u16string_view title, std::u16string_view author) {
  Writer w(order);
  w.Code("tINF").Code("0100").Word(2001).Word(2).Word(3).Word(2002).Word(3).Word(4).Long(3600).Long(0).Byte(0);
  w.String(title).String(u"").String(author).String(u"").String(u"");
  return w.Bytes();
}

inline std::string PictureData(Order order, const std::string& picture = TinyPNG()) {
  Writer w(order);
  w.Long(10).Long(1).Long(static_cast<uint32_t>(picture.size())).Raw(picture);
  return w.Bytes();
}

// A field-reference expression object, or tokenized code when `code` is not empty.
inline std::string ExpressionObject(Order order, int16_t table, int16_t field, int16_t formatWord,
                                    std::u16string_view formatText, const std::string& code = {}) {
  Writer w(order);
  w.Code("4OBJ").Word(static_cast<uint16_t>(table)).Word(static_cast<uint16_t>(field));
  // The code's size is written even when there is no code, so a zero there marks a plain field
  // reference.
  w.Word(static_cast<uint16_t>(formatWord)).String(formatText).Long(static_cast<uint32_t>(code.size())).Raw(code);
  return w.Bytes();
}

struct PageParams {
  int32_t width = 11906, height = 16838, firstPageNumber = 1;
  bool firstDifferent = false, leftRightDifferent = false, facing = false, widows = true, columnRule = false;
  int16_t columns = 1;
  int32_t spacing = 567, gutter = 0, tab = 720, inner = 1417, outer = 1417, top = 1417, bottom = 1417;
  int32_t headerTop = 567, headerBottom = 1000, footerTop = 1000, footerBottom = 567;
  bool firstRight = true;
};

inline std::string PageParamsResource(Order order, const PageParams& p, std::string_view version = "0104") {
  Writer w(order);
  w.Code("tPRM").Code(version).Long(p.width).Long(p.height).Long(0).Long(p.firstPageNumber).Zeros(10);
  w.Byte(0).Byte(p.columnRule).Byte(p.firstDifferent).Byte(p.leftRightDifferent).Byte(p.widows).Zeros(8);
  w.Word(static_cast<uint16_t>(p.columns)).Long(p.spacing).Long(p.gutter).Long(p.tab).Byte(p.facing);
  w.Long(p.inner).Long(p.outer).Long(p.top).Long(p.bottom);
  w.Long(p.headerTop).Long(p.headerBottom).Long(p.footerTop).Long(p.footerBottom);
  // Versions compare as text, which works because they have four digits each. Each test includes
  // the later versions: "0102" adds 36 bytes here and 1 below, "0104" adds 46 in all.
  if (version >= "0101") {
    w.Zeros(2).Long(p.top).Long(p.bottom).Long(p.headerTop).Long(p.headerBottom).Long(p.footerTop).Long(p.footerBottom);
    w.Zeros(10);
  }
  if (version >= "0102") w.Byte(p.firstRight);
  if (version >= "0103") w.Byte(0);
  if (version >= "0104") w.Zeros(8);
  return w.Bytes();
}

struct StyleAttribute {
  int number;
  int32_t value;
};

// A style sheet setting the attributes given; tab positions in points.
inline std::string StyleSheet(Order order, bool paragraph, const std::vector<StyleAttribute>& attributes,
                              const std::vector<int16_t>& tabPoints = {}) {
  // Attribute numbers index these arrays and must lie from 0 to 64; if one is given twice, the
  // last value wins.
  int32_t values[65] = {};
  bool sets[65] = {};
  for (const auto& a : attributes) {
    values[a.number] = a.value;
    sets[a.number] = true;
  }
  Writer w(order);
  w.Code("tSTL").Code("0100").Byte(0).Byte(paragraph).Word(0);
  w.Code("tPRP").Code("0101").Byte(18);
  // Values are written just for numbers 0 to 17 and 32 to 47; another number shows up in the flags
  // alone. The {8, 12} used by the letter becomes the ninth value here and the ninth flag below.
  for (int i = 0; i < 18; ++i) w.Long(values[i]);
  w.Byte(16);
  for (int i = 32; i < 48; ++i) w.Long(values[i]);
  w.Code("tSTT").Code("0101").Long(65);
  for (bool set : sets) w.Byte(set);
  w.Code("tTAB").Code("0101").Long(static_cast<uint32_t>(tabPoints.size()));
  for (int16_t points : tabPoints) w.Word(static_cast<uint16_t>(points)).Byte(0).Byte(1);
  w.String(u"");
  return w.Bytes();
}

inline std::string HyperlinkBlock(Order order, uint8_t kind, std::u16string_view label, std::u16string_view target) {
  Writer w(order);
  w.Code("tHLK").Code("0100").Byte(kind).Byte(0).Long(0).Long(7).String(label).String(target);
  return w.Bytes();
}

inline std::string PageImages(Order order, int16_t resourceID, int32_t anchorPage, bool expression = false) {
  Writer w(order);
  w.Code("tPIX").Code("B103").Long(1);
  w.Long(720).Long(1440).Long(300).Long(300).Long(600).Long(600).Long(static_cast<uint32_t>(anchorPage));
  w.Byte(1).Byte(0).Word(5).Word(static_cast<uint16_t>(resourceID)).Byte(expression).Word(1);
  return w.Bytes();
}

// ---- Documents ----

// A letter with a style sheet, an italic run, a link, a header with the page number and a
// page picture whose resource is missing, which the import logs.
inline std::string Letter(Order order) {
  Document doc(order);
  doc.Add("tFNT", "", 0, FontTable(order, {u"Arial"}));
  doc.Add("tINF", "", 0, DocInfo(order, u"Letter", u"Ann"));
  doc.Add("tPRM", "", 0, PageParamsResource(order, {}));
  doc.Add("tSTL", "Normal", 1, StyleSheet(order, true, {{8, 12}}));
  // No resource added here has the id 9, which is what leaves the picture without its data.
  doc.Add("tPIX", "", 0, PageImages(order, 9, 0));
  Body header(order);
  header.Text(u"Page ").LongTag(24000, std::string(18, '\0'));
  // The header's text has an engine header of its own before its characters and tags, unlike the
  // body, which follows the one that the build writes.
  doc.Add("tENG", "", 4, Document::EngineHeader(order, "0107") + header.Bytes());
  Body body(order);
  body.Tag(15, 1).Text(u"Dear ").Tag(1, 1).Text(u"reader").Tag(1, 0).Text(u",\n");
  body.FieldTag(24006, HyperlinkBlock(order, 1, u"our site", u"http://example.org")).Text(u"\nBye");
  doc.body = body.Bytes();
  return doc.Build();
}

}  // namespace legacytest
