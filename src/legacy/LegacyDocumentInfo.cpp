// Document-wide resources that are not page layout: the document information, the font
// table and the print record (of which the page orientation is used).
#include <algorithm>
#include <iterator>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr OsType kInfoCode = FourCC("tINF");
constexpr OsType kFontTableCode = FourCC("tFNT");
constexpr OsType kPrintCode = FourCC("tPRT");
constexpr OsType kPrintRecordCode = FourCC("XPRI");
constexpr OsType kPrintUserBlock = FourCC("UPRI");
constexpr OsType kPrintSkippedBlocks[] = {FourCC("CPRI"), FourCC("MPRI"), FourCC("WPRI")};

// The seconds count from midnight UTC of the given day: 3661 gives 01:01:01. When the date is
// refused, the seconds are not added and the time stays as FromUTCTime left it.
VTime MakeTime(uWORD year, uWORD month, uWORD day, sLONG seconds) {
  VTime time;
  if (time.FromUTCTime(year, month, day, 0, 0, 0, 0)) time.AddSeconds(seconds);
  return time;
}

// Font names may carry a parenthesised note and a leading at sign; neither is the family.
void CleanFontName(VString& name) {
  // The cut can leave a space at the end, as in "@Name (note)", so trimming comes last and gives
  // "Name".
  if (VIndex paren = name.FindUniChar(u'('); paren >= 0) name.Truncate(paren);
  if (name.GetLength() > 0 && name[0] == u'@') name.Remove(0, 1);
  name.TrimSpaces();
}

}  // namespace

VError VTeskLegacyImport::ReadDocInfo(VStream& stream) {
  if (VError error = ReadCode(stream, kInfoCode); error != VE_OK) return error;
  if (VError error = ReadVersion(stream, kVersion100, kVersion100); error != VE_OK) return error;
  uWORD created[3] = {}, modified[3] = {};
  for (uWORD& part : created) stream.GetWord(part);
  for (uWORD& part : modified) stream.GetWord(part);
  sLONG createdSeconds = 0, modifiedSeconds = 0;
  stream.GetLong(createdSeconds);
  stream.GetLong(modifiedSeconds);

  // The properties gather in a style node, because the document does not exist yet; ReadDocument
  // copies them over once it does. A string that fails below leaves the dates and the earlier
  // strings in place.
  if (!fDocInfoStyle) fDocInfoStyle = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  fDocInfoStyle->SetDateTimeCreation(MakeTime(created[0], created[1], created[2], createdSeconds));
  fDocInfoStyle->SetDateTimeModified(MakeTime(modified[0], modified[1], modified[2], modifiedSeconds));

  uBYTE reserved = 0;
  if (VError error = stream.GetByte(reserved); error != VE_OK) return error;

  using Setter = bool (VDocNode::*)(const VString&);
  // The order is that of the strings in the stream, so moving an entry would put texts under the
  // wrong property.
  constexpr Setter kSetters[] = {&VDocNode::SetTitle, &VDocNode::SetSubject, &VDocNode::SetAuthor,
                                 &VDocNode::SetCompany, &VDocNode::SetNotes};
  for (Setter set : kSetters) {
    VString text;
    if (VError error = ReadUniString(stream, text); error != VE_OK) return error;
    // An empty string is still consumed, but its property is left unset.
    if (!text.IsEmpty()) (fDocInfoStyle.Get()->*set)(text);
  }
  return VE_OK;
}

VError VTeskLegacyImport::ReadFontTable(VStream& stream) {
  if (VError error = ReadCode(stream, kFontTableCode); error != VE_OK) return error;
  if (VError error = ReadVersion(stream, kVersion100, kVersion100); error != VE_OK) return error;
  sLONG count = 0;
  if (VError error = stream.GetLong(count); error != VE_OK) return error;
  // A count of zero or less reads nothing; one that is too large ends with an error at the first
  // read that fails, and the names read before it are kept.
  for (sLONG i = 0; i < count; ++i) {
    sLONG unused = 0;
    if (VError error = stream.GetLong(unused); error != VE_OK) return error;
    VString name;
    if (VError error = ReadUniString(stream, name); error != VE_OK) return error;
    CleanFontName(name);
    // Table order is kept, since GetDefaultFont takes the first name as the default font.
    fFontNames.push_back(name);
  }
  return VE_OK;
}

// Looks through the blocks after the record's head for the user block and takes only the
// orientation from it. A record without that block changes nothing.
VError VTeskLegacyImport::ReadPrintRecord(VStream& stream, sLONG size) {
  const VSize dataStart = stream.GetPos();
  if (VError error = ReadCode(stream, kPrintCode); error != VE_OK) return error;
  if (VError error = ReadVersion(stream, kVersion100, kVersion100); error != VE_OK) return error;
  if (VError error = ReadCode(stream, kPrintRecordCode); error != VE_OK) return error;
  sLONG reserved = 0;
  stream.GetLong(reserved);

  bool foundUserBlock = false;
  // The size counts from the record's first byte, so the code and version already read are part of
  // it.
  while (stream.GetPos() < dataStart + size && stream.GetLastError() == VE_OK) {
    uLONG code = 0;
    if (VError error = stream.GetLong(code); error != VE_OK) return error;
    if (code == kPrintUserBlock) {
      foundUserBlock = true;
      break;
    }
    // An unfamiliar code ends the search without an error, as its layout, and so the distance to
    // the next block, is not known.
    if (std::find(std::begin(kPrintSkippedBlocks), std::end(kPrintSkippedBlocks), code) ==
        std::end(kPrintSkippedBlocks))
      return VE_OK;
    sLONG length = 0;
    stream.GetLong(length);
    // A length of zero or less skips nothing, so the position never moves backwards.
    if (length > 0) SkipBytes(stream, length);
    if (VError error = stream.GetLastError(); error != VE_OK) return error;
  }
  if (!foundUserBlock) return stream.GetLastError();

  // The user block: a word, the orientation, six longs and three words.
  uWORD unusedWord = 0, orientation = 0;
  stream.GetWord(unusedWord);
  stream.GetWord(orientation);
  for (int i = 0; i < 6; ++i) {
    sLONG unused = 0;
    stream.GetLong(unused);
  }
  for (int i = 0; i < 3; ++i) stream.GetWord(unusedWord);
  // Kept aside so that the orientation is stored first and the stream's state is still reported at
  // the end.
  const VError streamError = stream.GetLastError();

  const VString name = VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0);
  bool isNew = false;
  VRefPtr<VDocClassStyle> section = RetainOrMakeClassStyle(name, &isNew);
  // Any value but zero counts as landscape. ReadDocument looks for this 1 after the last resource
  // and then exchanges the page's width and height.
  const sLONG landscape = orientation != 0 ? 1 : 0;
  if (section->GetPageOrientation() != landscape) section->SetPageOrientation(landscape);
  // A new section is stored only if it received a property; one that was already there is not
  // stored again.
  if (isNew && section->HasProps()) StoreClassStyle(name, section.Get());
  return streamError;
}

}  // namespace nubo
