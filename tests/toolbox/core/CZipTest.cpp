/*
 * Exercises the zip component through its writers and readers on files, streams and memory
 * buffers. The fixture creates one component for each test, and most round trips share
 * WritePackage and CheckPackage, which must agree on the names, order and contents of three
 * entries. A writer delivers its archive at CloseWriter, so the tests look at the target before
 * and after that call, and also after failed, cancelled or abandoned writes. The later tests patch
 * header bytes of a finished archive to see which damage is found on opening and which only on
 * reading.
 */
#include "toolbox/core/CZip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "TempFolder.h"
#include "toolbox/core/VFileReplacer.h"
#include "toolbox/core/VFileStream.h"

namespace nubo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const VString kBodyName = u"Lettre \u00E9t\u00E9.html";
// The last character lies outside the 16-bit range: it takes two UTF-16 units and four UTF-8
// bytes, so a conversion that handled units one by one would break it.
const VString kBodyText = u"<html><body>Bonjour \u00E9t\u00E9 \U0001F600</body></html>";
const VString kPictureName = u"images/my picture.png";

class CZipTest : public ::testing::Test {
 protected:
  // The fixture holds exactly one reference, which TearDown gives back. Tests that retain the
  // component must release it again, or it outlives them.
  void SetUp() override { fZip = CreateZipComponent(); }
  void TearDown() override { fZip->Release(); }

  // A small package: a text entry, a compressed blob and a stored one.
  static void WritePackage(VZipWriter& writer) {
    // The ASSERT macros return from this helper only, which is why it has to be void; the calling
    // test carries on after a failure here.
    ASSERT_EQ(writer.AddTextEntry(kBodyName, kBodyText, CZip::kCharSetUTF8, CZip::kLevelDefault), VE_OK);
    auto* picture = new VBlobWithPtr();
    ASSERT_EQ(picture->FromData(std::string(5000, 'p').data(), 5000), VE_OK);
    ASSERT_EQ(writer.AddBlobEntry(kPictureName, picture, 9, true), VE_OK);
    // This blob lives on the stack and is gone when the helper returns, before the caller closes
    // the writer. With false as the last argument the writer therefore may not depend on it later,
    // whereas the heap blob above is passed with true and is not released here.
    VBlobWithPtr stored;
    ASSERT_EQ(stored.FromData("\x89PNG", 4), VE_OK);
    ASSERT_EQ(writer.AddBlobEntry(u"stored.bin", &stored, CZip::kLevelStored, false), VE_OK);
  }

  static void CheckPackage(VZipReader& reader) {
    std::vector<VString> names;
    ASSERT_EQ(reader.GetEntryNames(names), VE_OK);
    // Names come back in the order in which the entries were added, so a reordering in
    // WritePackage has to be repeated here.
    EXPECT_EQ(names, (std::vector<VString>{kBodyName, kPictureName, u"stored.bin"}));
    VString text;
    ASSERT_EQ(reader.ReadTextEntry(kBodyName, text, CZip::kCharSetUTF8), VE_OK);
    EXPECT_EQ(text, kBodyText);
    VBlobWithPtr blob;
    ASSERT_EQ(reader.ReadBlobEntry(kPictureName, blob), VE_OK);
    EXPECT_EQ(blob.GetBytes(), std::string(5000, 'p'));
    // The blob still holds the 5000 bytes of the picture, so this also checks that a read replaces
    // the old contents instead of appending to them.
    ASSERT_EQ(reader.ReadBlobEntry(u"stored.bin", blob), VE_OK);
    EXPECT_EQ(blob.GetBytes(), "\x89PNG");
    EXPECT_EQ(reader.ReadBlobEntry(u"absent", blob), kToolboxErrorFileNotFound);
    EXPECT_EQ(reader.CloseReader(), VE_OK);
  }

  // The system's own unzip agrees that the archive is sound; skipped where it is missing.
  static void CheckWithUnzip(const std::string& path) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) return;
    EXPECT_EQ(std::system(("unzip -tq '" + path + "' >/dev/null 2>&1").c_str()), 0) << path;
  }

  std::string WriteToMemory(bool deterministic) {
    VMemoryBuffer buffer;
    auto writer = fZip->OpenWriterOnMemory(&buffer, 0, VString(), deterministic ? CZip::kWriterFlagDeterministic : 0);
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(writer);
    WritePackage(*writer);
    EXPECT_EQ(writer->CloseWriter(), VE_OK);
    return buffer.TakeBytes();
  }

  VError OpenError(const std::string& bytes) {
    VError error = VE_OK;
    auto reader = fZip->OpenReaderOnMemory(bytes.data(), static_cast<VSize>(bytes.size()), &error);
    // A reader and an error exclude each other: a null reader must come with a code, and a usable
    // one must leave VE_OK.
    EXPECT_EQ(reader == nullptr, error != VE_OK);
    return error;
  }

  CZip* fZip = nullptr;
};

TEST_F(CZipTest, IsACountedComponent) {
  EXPECT_EQ(fZip->GetComponentType(), FourCC("CZip"));
  EXPECT_EQ(fZip->GetComponentGroup(), FourCC("BBBB"));
  EXPECT_EQ(fZip->Retain(), 2);
  EXPECT_EQ(fZip->Release(), 1);
  EXPECT_EQ(fZip->GetRefCount(), 1);
  EXPECT_EQ(fZip->RetainResourceFile(), nullptr);
  // The block is handed to the caller and freed with std::free. Read as an array of uLONG, it has
  // the type at index 2 and the group at index 4.
  auto* info = static_cast<uLONG*>(fZip->CreateComponentInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info[2], FourCC("CZip"));
  EXPECT_EQ(info[4], FourCC("BBBB"));
  std::free(info);
}

TEST_F(CZipTest, RoundTripThroughAFile) {
  TempFolder folder;
  const std::string path = folder.File("letter.tesk");
  WriteFile(path, "previous version");
  VFile file{VFilePath(VString(path))};
  {
    auto writer = fZip->OpenWriterOnFile(&file);
    ASSERT_TRUE(writer);
    WritePackage(*writer);
    EXPECT_EQ(ReadFile(path), "previous version") << "nothing reaches the file before the close";
    ASSERT_EQ(writer->CloseWriter(), VE_OK);
    EXPECT_EQ(writer->AddTextEntry(u"late.txt", u"", CZip::kCharSetUTF8, 0), kToolboxErrorWrite);
  }
  // A count of one means that saving left no temporary file beside the target.
  EXPECT_EQ(folder.CountEntries(), 1u);
  CheckWithUnzip(path);
  auto reader = fZip->OpenReaderOnFile(&file);
  ASSERT_TRUE(reader);
  CheckPackage(*reader);
}

TEST_F(CZipTest, AnUnclosedOrFailedWriterLeavesTheFile) {
  TempFolder folder;
  const std::string path = folder.File("letter.tesk");
  WriteFile(path, "previous version");
  VFile file{VFilePath(VString(path))};
  {
    // This writer is destroyed at the end of the scope without CloseWriter, and its entries must
    // vanish with it.
    auto writer = fZip->OpenWriterOnFile(&file);
    WritePackage(*writer);
  }
  {
    // An entry that failed leaves the archive incomplete: closing delivers nothing.
    auto writer = fZip->OpenWriterOnFile(&file);
    WritePackage(*writer);
    EXPECT_EQ(writer->AddTextEntry(kBodyName, u"again", CZip::kCharSetUTF8, 0), kToolboxErrorBadData) << "duplicate";
    EXPECT_EQ(writer->CloseWriter(), kToolboxErrorBadData);
  }
  {
    auto writer = fZip->OpenWriterOnFile(&file);
    WritePackage(*writer);
    VFileReplacer::FailNthCallForTesting(2);  // a write of the archive's bytes
    EXPECT_EQ(writer->CloseWriter(), kToolboxErrorWrite);
    // The setting is static and would outlive this test, so it is put back to 0 before another
    // test saves a file.
    VFileReplacer::FailNthCallForTesting(0);
  }
  EXPECT_EQ(ReadFile(path), "previous version");
  EXPECT_EQ(folder.CountEntries(), 1u);
}

TEST_F(CZipTest, RoundTripThroughAStream) {
  TempFolder folder;
  const std::string path = folder.File("stream.tesk");
  VFileStream stream{VFilePath(VString(path))};
  EXPECT_FALSE(fZip->OpenWriterOnStream(&stream)) << "the stream must be open for writing";
  // The stream belongs to the caller, who opens it before the writer is created and closes it
  // after CloseWriter; only then is the file read back.
  ASSERT_EQ(stream.OpenWriting(), VE_OK);
  auto writer = fZip->OpenWriterOnStream(&stream);
  ASSERT_TRUE(writer);
  WritePackage(*writer);
  ASSERT_EQ(writer->CloseWriter(), VE_OK);
  ASSERT_EQ(stream.CloseWriting(true), VE_OK);
  CheckWithUnzip(path);
  const std::string bytes = ReadFile(path);
  auto reader = fZip->OpenReaderOnMemory(bytes.data(), static_cast<VSize>(bytes.size()));
  ASSERT_TRUE(reader);
  CheckPackage(*reader);
}

TEST_F(CZipTest, RoundTripThroughMemory) {
  VMemoryBuffer buffer;
  ASSERT_TRUE(buffer.AddData("KEEP", 4));
  double lastProgress = 0;
  // The offset equals the buffer's current size of 4, which is allowed and appends the archive
  // after "KEEP". Returning true from the callback lets the work go on, and the last fraction
  // reported must be exactly 1.0.
  auto writer = fZip->OpenWriterOnMemory(&buffer, 4, u"made by the tests", 0, [&](double fraction) {
    lastProgress = fraction;
    return true;
  });
  ASSERT_TRUE(writer);
  WritePackage(*writer);
  ASSERT_EQ(writer->CloseWriter(), VE_OK);
  EXPECT_EQ(lastProgress, 1.0);
  std::string_view bytes = buffer.GetBytes();
  ASSERT_EQ(bytes.substr(0, 4), "KEEP") << "the bytes before the offset stay";
  EXPECT_NE(bytes.find("made by the tests"), std::string_view::npos);
  TempFolder folder;
  WriteFile(folder.File("memory.zip"), std::string(bytes.substr(4)));
  CheckWithUnzip(folder.File("memory.zip"));
  // The reader gets only the part after the 4 kept bytes, so the archive has to be complete by
  // itself, wherever it sits in the buffer.
  auto reader = fZip->OpenReaderOnMemory(bytes.data() + 4, static_cast<VSize>(bytes.size() - 4));
  ASSERT_TRUE(reader);
  CheckPackage(*reader);

  EXPECT_FALSE(fZip->OpenWriterOnMemory(&buffer, buffer.GetDataSize() + 1)) << "an offset past the end";
  // A cancelled archive reaches nothing.
  VMemoryBuffer untouched;
  auto cancelled = fZip->OpenWriterOnMemory(&untouched, 0, VString(), 0, [](double) { return false; });
  // The entries are still accepted although the callback returns false; the cancellation shows
  // only when the writer is closed.
  WritePackage(*cancelled);
  EXPECT_EQ(cancelled->CloseWriter(), kToolboxErrorWrite);
  EXPECT_TRUE(untouched.IsEmpty());
}

TEST_F(CZipTest, AnEmptyArchiveIsAValidArchive) {
  VMemoryBuffer buffer;
  auto writer = fZip->OpenWriterOnMemory(&buffer);
  ASSERT_EQ(writer->CloseWriter(), VE_OK);
  auto reader = fZip->OpenReaderOnMemory(buffer.GetDataPtr(), buffer.GetDataSize());
  ASSERT_TRUE(reader);
  // The stale name proves that GetEntryNames clears the list even when it has nothing to add.
  std::vector<VString> names{u"stale"};
  EXPECT_EQ(reader->GetEntryNames(names), VE_OK);
  EXPECT_TRUE(names.empty());
}

TEST_F(CZipTest, DeterministicArchivesAreIdentical) {
  const std::string first = WriteToMemory(true);
  const std::string second = WriteToMemory(true);
  EXPECT_EQ(first, second);
  // The local header's time and date fields hold 2018-01-01 00:00:00 in DOS form.
  constexpr size_t kLocalHeaderTime = 10;
  // A DOS date keeps the years since 1980 above bit 9, the month above bit 5 and the day below it:
  // 38 << 9 | 1 << 5 | 1 is 0x4C21. It is stored low byte first, as 21 4C, after two zero bytes
  // for the time.
  constexpr uWORD kDate = ((2018 - 1980) << 9) | (1 << 5) | 1;
  ASSERT_GT(first.size(), kLocalHeaderTime + 4);
  EXPECT_EQ(first.substr(kLocalHeaderTime, 4),
            std::string({0, 0, static_cast<char>(kDate & 0xFF), static_cast<char>(kDate >> 8)}));

  // Levels change the bytes; the default is a real level, not libzip's own.
  VMemoryBuffer stored, best;
  for (auto [buffer, level] : {std::pair{&stored, CZip::kLevelStored}, {&best, CZip::kLevelBest}}) {
    auto writer = fZip->OpenWriterOnMemory(buffer);
    ASSERT_EQ(writer->AddTextEntry(u"a.txt", VString(std::string(10000, 'a')), CZip::kCharSetUTF8, level), VE_OK);
    ASSERT_EQ(writer->CloseWriter(), VE_OK);
  }
  // Stored data keeps its 10000 bytes and gains headers, while a run of one repeated letter packs
  // down to a small fraction of that.
  EXPECT_GT(stored.GetDataSize(), 10000);
  EXPECT_LT(best.GetDataSize(), 1000);
}

TEST_F(CZipTest, WriterRefusesBadInput) {
  VMemoryBuffer buffer;
  auto writer = fZip->OpenWriterOnMemory(&buffer);
  struct Case {
    const char16_t* name;
    sLONG charSet;
    sLONG level;
    VError error;
  };
  // The path "images/../../up.png" goes down one level and up two, so it ends above the root. In
  // "..hidden" the dots are merely part of a longer name, so that entry is accepted, even after
  // the refusals before it: each call reports its own result, and the failure is remembered for
  // CloseWriter.
  const Case cases[] = {
      {u"", CZip::kCharSetUTF8, 0, kToolboxErrorBadData},
      {u"/etc/passwd", CZip::kCharSetUTF8, 0, kToolboxErrorBadData},
      {u"images/../../up.png", CZip::kCharSetUTF8, 0, kToolboxErrorBadData},
      {u"ok.txt", 3, 0, kToolboxErrorBadData},
      {u"ok.txt", CZip::kCharSetUTF8, 10, kToolboxErrorBadData},
      {u"ok.txt", CZip::kCharSetUTF8, -2, kToolboxErrorBadData},
      {u"..hidden/ok.txt", CZip::kCharSetUTF8, 0, VE_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VString(c.name).ToUTF8());
    EXPECT_EQ(writer->AddTextEntry(c.name, u"text", c.charSet, c.level), c.error);
  }
  EXPECT_EQ(writer->AddBlobEntry(u"null.bin", nullptr, 0, true), kToolboxErrorBadData);
  EXPECT_EQ(writer->CloseWriter(), kToolboxErrorBadData);  // refused entries: nothing is delivered
  EXPECT_TRUE(buffer.IsEmpty());
}

// Finds the central directory entry and the local header of the first entry.
struct Layout {
  size_t local = 0;
  size_t central = 0;
};
// Takes the first match of each signature and does not check for a miss, so the archive must
// contain at least one entry.
Layout FindHeaders(const std::string& archive) {
  Layout layout;
  layout.local = archive.find("PK\x03\x04");
  layout.central = archive.find("PK\x01\x02");
  return layout;
}
// Zip headers store numbers low byte first: 4001, or 0x0FA1, becomes A1 0F 00 00.
void PutLong(std::string& bytes, size_t at, uLONG value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
// Claims another unpacked size for the first entry, in both of its headers.
std::string WithClaimedSize(std::string archive, uLONG size) {
  // The size sits two bytes further on in the central entry because that header has an extra
  // two-byte version field near its start. Both copies are changed alike, so that a mismatch
  // between them cannot be the reason for a refusal.
  constexpr size_t kLocalSize = 22, kCentralSize = 24;
  Layout layout = FindHeaders(archive);
  PutLong(archive, layout.local + kLocalSize, size);
  PutLong(archive, layout.central + kCentralSize, size);
  return archive;
}

TEST_F(CZipTest, DamagedTruncatedAndHostileArchivesGiveErrors) {
  VMemoryBuffer buffer;
  auto writer = fZip->OpenWriterOnMemory(&buffer);
  ASSERT_EQ(writer->AddTextEntry(u"body.html", VString(std::string(4000, 'z')), CZip::kCharSetUTF8, 6), VE_OK);
  ASSERT_EQ(writer->CloseWriter(), VE_OK);
  const std::string good(buffer.GetBytes());
  ASSERT_EQ(OpenError(good), VE_OK);

  EXPECT_EQ(OpenError("this is no archive at all"), kToolboxErrorBadFormat);
  EXPECT_EQ(OpenError(""), kToolboxErrorBadFormat);
  // The record that locates the central directory stands at the very end of a zip, so losing even
  // the last byte is enough to make opening fail.
  for (size_t cut : {good.size() / 2, good.size() - 1, size_t(10)}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(OpenError(good.substr(0, cut)), kToolboxErrorBadFormat);
  }
  // A zip bomb: one entry claiming far more than it could unpack to.
  EXPECT_EQ(OpenError(WithClaimedSize(good, 0xFFFFFF00u)), kToolboxErrorLimit) << "beyond the entry limit";
  // Deflate expands by at most about 1032 to 1, so 0x20000000 bytes, or 512 MiB, would need some
  // 520,000 bytes of packed data; this entry packs only 4000 repeated letters.
  EXPECT_EQ(OpenError(WithClaimedSize(good, 0x20000000u)), kToolboxErrorLimit) << "beyond any deflate ratio";

  // Damage that only reading the data finds.
  auto readError = [&](const std::string& archive) {
    VError error = VE_OK;
    auto reader = fZip->OpenReaderOnMemory(archive.data(), static_cast<VSize>(archive.size()), &error);
    // An archive refused on opening yields that error, otherwise the result of the read is
    // returned, so the checks below do not depend on which of the two steps notices the damage.
    if (!reader) return error;
    VString text;
    return reader->ReadTextEntry(u"body.html", text, CZip::kCharSetUTF8);
  };
  EXPECT_EQ(readError(good), VE_OK);
  // The entry really unpacks to 4000 bytes, so claims of 3999 and 4001 test the smallest possible
  // difference in each direction.
  EXPECT_EQ(readError(WithClaimedSize(good, 3999)), kToolboxErrorBadData) << "more data than claimed";
  EXPECT_EQ(readError(WithClaimedSize(good, 4001)), kToolboxErrorBadData) << "less data than claimed";
  std::string flipped = good;
  Layout layout = FindHeaders(flipped);
  constexpr size_t kLocalHeaderSize = 30;
  // The fixed part of the local header takes 30 bytes and the name 9, so with no extra field after
  // the name the packed data starts 39 bytes into the entry.
  size_t data = layout.local + kLocalHeaderSize + std::strlen("body.html");
  flipped[data + 5] = static_cast<char>(flipped[data + 5] ^ 0x55);
  VError damaged = readError(flipped);
  // A changed byte may make the deflate stream invalid or merely unpack to data with the wrong
  // checksum, so either error is accepted.
  EXPECT_TRUE(damaged == kToolboxErrorBadData || damaged == kToolboxErrorBadFormat) << std::hex << damaged;
}

TEST_F(CZipTest, ArchivesWithUnsafeNamesAreRefused) {
  // The writer refuses such names itself, so the reader's own check can only be reached by
  // patching a finished archive. The name with backslashes climbs no higher than its starting
  // folder and still has to be refused.
  for (const char* name : {"/abs.html", "../up.html", "a/../../up.html", "a\\..\\up.html", "C:evil.html"}) {
    SCOPED_TRACE(name);
    VMemoryBuffer buffer;
    auto writer = fZip->OpenWriterOnMemory(&buffer);
    // Written under a harmless name of the same length, then renamed in both headers.
    std::string harmless(std::strlen(name), 'x');
    ASSERT_EQ(writer->AddTextEntry(VString(harmless), u"text", CZip::kCharSetUTF8, 0), VE_OK);
    ASSERT_EQ(writer->CloseWriter(), VE_OK);
    std::string archive(buffer.GetBytes());
    // The equal length keeps every offset and size in the headers valid, and the checksum covers
    // the data but not the name, so the name alone is left as a reason to refuse the archive.
    for (size_t at = archive.find(harmless); at != std::string::npos; at = archive.find(harmless, at + 1))
      archive.replace(at, harmless.size(), name);
    EXPECT_EQ(OpenError(archive), kToolboxErrorBadData);
  }
}

}  // namespace
}  // namespace nubo
