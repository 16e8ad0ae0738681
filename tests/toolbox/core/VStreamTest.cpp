/*
 * Checks byte streams over borrowed memory, blobs and files through the interface they share. A
 * stream is set to a byte order, opened for reading or writing, used through typed Get and Put
 * calls, and closed; for writing, the argument of CloseWriting decides whether the target takes
 * the new bytes. An error stays in the stream and comes back from later calls, so many steps below
 * ignore single results and look at the error once at the end. The blob and file tests add that a
 * target keeps its old content until a write has been closed with true and without error.
 */
#include "toolbox/core/VStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "TempFolder.h"
#include "toolbox/core/VBlob.h"
#include "toolbox/core/VFileReplacer.h"
#include "toolbox/core/VFileStream.h"

namespace nubo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

VFilePath PathOf(const std::string& path) { return VFilePath(VString(path)); }

// Takes ints so that values above 0x7F can be listed without a cast at each use. The bytes are
// appended one by one, so zeros in the middle are kept, which a C string literal would cut off.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// Writes with `write` in the byte order, returns the bytes.
template <class Write>
std::string WriteInOrder(VByteOrder order, Write write) {
  // The blob is declared before the stream that points to it, so it outlives the stream. Its bytes
  // are read only after CloseWriting(true), because until then the blob does not have them.
  VBlobWithPtr blob;
  VBlobStream stream(&blob);
  stream.SetByteOrder(order);
  EXPECT_EQ(stream.OpenWriting(), VE_OK);
  write(stream);
  EXPECT_EQ(stream.CloseWriting(true), VE_OK);
  return std::string(blob.GetBytes());
}

// Each row is written in both orders and compared with literal bytes, then those literal bytes are
// read back, not the written ones. A writer and a reader that made the same mistake would
// therefore not cancel each other out.
TEST(VStream, TypedValuesInBothByteOrders) {
  struct Case {
    const char* what;
    std::string big;
    std::string little;
    // Lambdas without captures convert to plain function pointers, so a row needs no
    // std::function; a row's lambda must not capture anything.
    void (*put)(VStream&);
    bool (*check)(VStream&);
  };
  const Case cases[] = {
      {"byte", Bytes({0xA5}), Bytes({0xA5}), [](VStream& s) { s.PutByte(0xA5); },
       [](VStream& s) {
         uBYTE v = 0;
         return s.GetByte(v) == VE_OK && v == 0xA5;
       }},
      {"word", Bytes({0x8F, 0x8E}), Bytes({0x8E, 0x8F}), [](VStream& s) { s.PutWord(0x8F8E); },
       [](VStream& s) {
         uWORD v = 0;
         return s.GetWord(v) == VE_OK && v == 0x8F8E;
       }},
      {"negative word", Bytes({0xFF, 0xFE}), Bytes({0xFE, 0xFF}), [](VStream& s) { s.PutWord(sWORD(-2)); },
       [](VStream& s) {
         // The signed overload has to bring the sign back: -2 is 0xFFFE, and reading it as
         // unsigned would give 65534.
         sWORD v = 0;
         return s.GetWord(v) == VE_OK && v == -2;
       }},
      {"long", Bytes({'t', 'E', 'N', 'G'}), Bytes({'G', 'N', 'E', 't'}), [](VStream& s) { s.PutLong(FourCC("tENG")); },
       [](VStream& s) {
         // FourCC puts the first letter in the highest byte, so the code reads as text in a
         // big-endian stream and backwards in a little-endian one.
         uLONG v = 0;
         return s.GetLong(v) == VE_OK && v == FourCC("tENG");
       }},
      {"negative long", Bytes({0xFF, 0xFF, 0xFF, 0xF9}), Bytes({0xF9, 0xFF, 0xFF, 0xFF}),
       [](VStream& s) { s.PutLong(sLONG(-7)); },
       [](VStream& s) {
         sLONG v = 0;
         return s.GetLong(v) == VE_OK && v == -7;
       }},
      {"long8", Bytes({1, 2, 3, 4, 5, 6, 7, 8}), Bytes({8, 7, 6, 5, 4, 3, 2, 1}),
       [](VStream& s) { s.PutLong8(0x0102030405060708ULL); },
       [](VStream& s) {
         uLONG8 v = 0;
         return s.GetLong8(v) == VE_OK && v == 0x0102030405060708ULL;
       }},
      {"real", Bytes({0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}),
       [](VStream& s) { s.PutReal(1.5); },
       [](VStream& s) {
         // 1.5 is 1.5 x 2^0: sign 0, exponent field 1023 (0x3FF), and a fraction of one half,
         // whose top hex digit is 8. That gives 0x3FF8 followed by zeros.
         Real v = 0;
         return s.GetReal(v) == VE_OK && v == 1.5;
       }},
      {"small real", Bytes({0xC0, 0x20, 0, 0}), Bytes({0, 0, 0x20, 0xC0}), [](VStream& s) { s.PutSmallReal(-2.5f); },
       [](VStream& s) {
         // -2.5 is -1.25 x 2^1: the sign bit, exponent field 128 and a fraction of one quarter
         // make 0xC0200000. Both real values are exact in binary, so comparing with == is sound.
         float v = 0;
         return s.GetSmallReal(v) == VE_OK && v == -2.5f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WriteInOrder(VByteOrder::kBigEndian, c.put), c.big);
    EXPECT_EQ(WriteInOrder(VByteOrder::kLittleEndian, c.put), c.little);
    // Only the first element spells out std::pair; the list's element type is deduced from it and
    // the second brace follows. The binding holds a copy of the bytes that lives for the whole
    // pass, as the stream only gets a pointer to them.
    for (auto [order, bytes] : {std::pair{VByteOrder::kBigEndian, c.big}, {VByteOrder::kLittleEndian, c.little}}) {
      VPtrStream stream(bytes.data(), static_cast<VSize>(bytes.size()));
      stream.SetByteOrder(order);
      ASSERT_EQ(stream.OpenReading(), VE_OK);
      EXPECT_TRUE(c.check(stream));
      // The position shows that the value took exactly its own width, which the value alone would
      // not prove.
      EXPECT_EQ(stream.GetPos(), static_cast<VSize>(bytes.size()));
    }
  }
}

TEST(VStream, SwapFlagTogglesAgainstTheMachineOrder) {
  // The same two bytes come twice, so both reads see equal input and differ only by the flag. A
  // little-endian machine reads 0x8F8E first and 0x8E8F after the toggle; a big-endian one gets
  // them the other way round, and the test holds on both.
  const std::string bytes = Bytes({0x8E, 0x8F, 0x8E, 0x8F});
  VPtrStream stream(bytes.data(), 4);
  ASSERT_EQ(stream.OpenReading(), VE_OK);
  uWORD first = 0, second = 0;
  stream.GetWord(first);
  // Flipping the flag in the middle of reading changes only the reads that follow; the position
  // stays where it was.
  stream.SetNeedSwap(!stream.NeedSwap());
  stream.GetWord(second);
  EXPECT_EQ(ByteSwap(first), second);
  EXPECT_NE(stream.GetByteOrder(), kNativeByteOrder);
  EXPECT_EQ(ByteSwap(uLONG(0x8E8EA1A1)), 0xA1A18E8Eu);
  EXPECT_EQ(ByteSwap(sWORD(-2)), sWORD(0xFEFF));
}

TEST(VStream, ReadingPastTheEndIsAStickyError) {
  const std::string bytes = Bytes({1, 2, 3});
  VPtrStream stream(bytes.data(), 3);
  ASSERT_EQ(stream.OpenReading(), VE_OK);
  stream.SetByteOrder(VByteOrder::kBigEndian);
  uWORD word = 0;
  EXPECT_EQ(stream.GetWord(word), VE_OK);
  EXPECT_EQ(word, 0x0102);
  // Starts with a value that is neither zero nor in the data, so the zero expected below must have
  // been stored by the failed call.
  uLONG value = 0xDEADBEEF;
  // One byte, 3, is left where four are needed. The result is 0 as a whole: the remaining byte is
  // not mixed in, which in this order could have given 0x03000000.
  EXPECT_EQ(stream.GetLong(value), kToolboxErrorRead);
  EXPECT_EQ(value, 0u) << "missing bytes read as zeros, not garbage";
  EXPECT_EQ(stream.GetLastError(), kToolboxErrorRead);
  // Once in error, nothing more is read, even where bytes remain.
  ASSERT_EQ(stream.SetPos(0), kToolboxErrorRead);
  uBYTE byte = 9;
  EXPECT_EQ(stream.GetByte(byte), kToolboxErrorRead);
  EXPECT_EQ(byte, 0);
  // SetPos alone does not clear the error, as shown above; the reset has to come first, and then
  // the stream can be moved and read again.
  stream.ResetLastError();
  EXPECT_EQ(stream.SetPos(0), VE_OK);
  EXPECT_EQ(stream.GetByte(byte), VE_OK);
  EXPECT_EQ(byte, 1);

  char buffer[8];
  // The count goes both ways: it brings in the room in the buffer and takes out the bytes really
  // read. After the byte 1, only 2 and 3 are left, so it drops from 8 to 2 and the rest of the
  // buffer is zeroed.
  VSize count = sizeof(buffer);
  EXPECT_EQ(stream.GetBytes(buffer, count), kToolboxErrorRead);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer, 8), Bytes({2, 3, 0, 0, 0, 0, 0, 0}));
  // Opening again starts clean.
  EXPECT_EQ(stream.CloseReading(), VE_OK);
  EXPECT_EQ(stream.OpenReading(), VE_OK);
  EXPECT_EQ(stream.GetLastError(), VE_OK);
}

TEST(VStream, PositionsAndStates) {
  const std::string bytes = "abcdef";
  VPtrStream stream(bytes.data(), 6);
  uBYTE byte = 0;
  EXPECT_EQ(stream.GetByte(byte), kToolboxErrorRead) << "closed";
  EXPECT_EQ(stream.OpenWriting(), kToolboxErrorWrite) << "memory over a pointer is read-only";
  ASSERT_EQ(stream.OpenReading(), VE_OK);
  // The refused second opening does no harm to the first: the stream stays open and carries no
  // error, or the SetPos calls below would fail.
  EXPECT_EQ(stream.OpenReading(), kToolboxErrorRead) << "already open";
  EXPECT_TRUE(stream.IsReading());
  EXPECT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(stream.SetPos(6), VE_OK) << "the end itself is a position";
  EXPECT_EQ(stream.SetPos(4), VE_OK);
  EXPECT_EQ(stream.GetByte(byte), VE_OK);
  EXPECT_EQ(byte, 'e');
  // Positions 0 to 6 are valid for six bytes. Asking for 7 leaves a read error behind, and the
  // PutByte that follows returns this one instead of a write error.
  EXPECT_EQ(stream.SetPos(7), kToolboxErrorRead);
  EXPECT_EQ(stream.PutByte(1), kToolboxErrorRead) << "the first error is the one kept";
}

TEST(VBlobStream, WritingReplacesTheBlobOnlyWhenKept) {
  VBlobWithPtr blob;
  ASSERT_EQ(blob.FromData("old", 3), VE_OK);
  {
    VBlobStream stream(&blob);
    ASSERT_EQ(stream.OpenWriting(), VE_OK);
    stream.PutBytes("new bytes", 9);
    // While writing, the size is that of the pending bytes, not of the three the blob still holds.
    EXPECT_EQ(stream.GetSize(), 9);
    EXPECT_EQ(stream.CloseWriting(false), VE_OK);
    EXPECT_EQ(blob.GetBytes(), "old");
    // Writing back over earlier bytes, as headers are patched.
    ASSERT_EQ(stream.OpenWriting(), VE_OK);
    stream.SetByteOrder(VByteOrder::kBigEndian);
    // A placeholder that reserves four bytes, to be overwritten once the body is known.
    stream.PutLong(0);
    stream.PutBytes("body", 4);
    ASSERT_EQ(stream.SetPos(0), VE_OK);
    stream.PutLong(FourCC("head"));
    // Eight bytes have been written, so 8 would be the last valid position. The failure at 9
    // sticks, and that is what makes the close below fail although each Put before it worked.
    EXPECT_EQ(stream.SetPos(9), kToolboxErrorWrite) << "beyond what was written";
    EXPECT_EQ(stream.CloseWriting(true), kToolboxErrorWrite) << "an error while writing is reported at close";
    EXPECT_EQ(blob.GetBytes(), "old") << "and the blob keeps what it held";
    ASSERT_EQ(stream.OpenWriting(), VE_OK);
    // Zero has the same bytes in either order, so the byte order matters only from the patch below
    // on.
    stream.PutLong(0);
    stream.PutBytes("body", 4);
    stream.SetPos(0);
    stream.SetByteOrder(VByteOrder::kBigEndian);
    stream.PutLong(FourCC("head"));
    EXPECT_EQ(stream.CloseWriting(true), VE_OK);
  }
  EXPECT_EQ(blob.GetBytes(), "headbody");
  // A stream destroyed while writing keeps nothing.
  {
    VBlobStream stream(&blob);
    ASSERT_EQ(stream.OpenWriting(), VE_OK);
    stream.PutBytes("lost", 4);
  }
  EXPECT_EQ(blob.GetBytes(), "headbody");
}

TEST(VBlobWithPtr, BorrowedBytesAreCopiedOnFirstChange) {
  std::string source = "borrowed";
  // The blob only points into the string here, so the string must stay alive and unchanged until
  // the blob has made its own copy.
  VBlobWithPtr blob(source.data(), static_cast<VSize>(source.size()));
  EXPECT_EQ(blob.GetDataPtr(), source.data()) << "not copied";
  ASSERT_EQ(blob.PutData("B", 1, 0), VE_OK);
  EXPECT_EQ(blob.GetBytes(), "Borrowed");
  EXPECT_EQ(source, "borrowed") << "the caller's bytes are never written";
  // Offset 8 equals the size, so the blob grows to 9 bytes. Offset 10 in the next call would leave
  // byte 9 undefined, so it is refused.
  EXPECT_EQ(blob.PutData("!", 1, 8), VE_OK) << "appending at the end";
  EXPECT_EQ(blob.PutData("x", 1, 10), kToolboxErrorBadData) << "leaving a hole";
  EXPECT_EQ(blob.SetSize(VBlob::kMaxSize + 1), kToolboxErrorLimit);
  char out[4];
  VSize copied = 0;
  // Of "Borrowed!" only two bytes lie from offset 7 on. A short copy is no error here, unlike
  // GetBytes on a stream, so callers must look at the copied count.
  EXPECT_EQ(blob.GetData(out, 4, 7, &copied), VE_OK);
  EXPECT_EQ(std::string(out, static_cast<size_t>(copied)), "d!");
  blob.Clear();
  EXPECT_TRUE(blob.IsEmpty());
}

TEST(VFileStream, RoundTripWithBufferedReadsAndWrites) {
  TempFolder folder;
  VFileStream stream(PathOf(folder.File("data.bin")));
  EXPECT_EQ(stream.OpenReading(), kToolboxErrorFileNotFound);
  ASSERT_EQ(stream.OpenWriting(), VE_OK);
  stream.SetByteOrder(VByteOrder::kLittleEndian);
  const sLONG kCount = 100000;  // several buffers' worth
  for (sLONG i = 0; i < kCount; ++i) stream.PutLong(i);
  // Goes back to the second value, far behind the current position, so the patch has to reach
  // bytes that left the write buffer long ago.
  stream.SetPos(4);
  stream.PutLong(sLONG(-1));
  ASSERT_EQ(stream.CloseWriting(true), VE_OK);
  EXPECT_EQ(stream.GetSize(), 4 * kCount);

  ASSERT_EQ(stream.OpenReading(), VE_OK);
  stream.SetByteOrder(VByteOrder::kLittleEndian);
  // Gathers the result in one flag, so a fault gives one failure instead of up to 100000.
  bool allMatch = true;
  for (sLONG i = 0; i < kCount; ++i) {
    sLONG value = 0;
    // The result can be ignored because an error sticks: the single GetLastError after the loop
    // speaks for all the reads.
    stream.GetLong(value);
    allMatch = allMatch && value == (i == 1 ? -1 : i);
  }
  EXPECT_TRUE(allMatch);
  EXPECT_EQ(stream.GetLastError(), VE_OK);
  // Moves backwards from the end, so buffered data has to be dropped or reloaded. Byte 8 is where
  // the value with index 2 starts.
  ASSERT_EQ(stream.SetPos(8), VE_OK);
  sLONG value = 0;
  stream.GetLong(value);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(stream.CloseReading(), VE_OK);
  EXPECT_EQ(folder.CountEntries(), 1u) << "no file is left beside the target";
}

// Every file-system call of a write is failed in turn: each failure leaves the old file
// whole and nothing beside it, and the run without failure replaces it.
TEST(VFileStream, AFailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const std::string target = folder.File("letter.tesk");
  WriteFile(target, "old content");
  const std::string newContent(200000, 'n');  // more than one buffer, so several writes
  // The loop has no upper limit: it ends at the first n greater than the number of calls a write
  // makes, since then nothing fails and the write succeeds.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    VFileStream stream(PathOf(target));
    VFileReplacer::FailNthCallForTesting(n);
    VError error = stream.OpenWriting();
    // The failing call may belong to the opening or to a later step. The result of PutBytes is not
    // needed, because CloseWriting reports an earlier error.
    if (error == VE_OK) {
      stream.PutBytes(newContent.data(), static_cast<VSize>(newContent.size()));
      error = stream.CloseWriting(true);
    }
    VFileReplacer::FailNthCallForTesting(0);
    // The stream still exists at this point, so anything beside the target must have been removed
    // by the failed call itself and not by the destructor.
    ASSERT_EQ(folder.CountEntries(), 1u);
    if (error == VE_OK) {
      EXPECT_EQ(ReadFile(target), newContent);
      // Without this, a hook that made nothing fail would pass: the first run would succeed with n
      // at 1.
      EXPECT_GT(n, 3) << "open, writes, sync, close and rename were all failed once";
      break;
    }
    EXPECT_EQ(error, kToolboxErrorWrite);
    ASSERT_EQ(ReadFile(target), "old content");
  }
}

TEST(VFileStream, UnkeptAndUnwritableWritesKeepTheOldFile) {
  TempFolder folder;
  const std::string target = folder.File("kept.txt");
  WriteFile(target, "old");
  {
    VFileStream stream(PathOf(target));
    ASSERT_EQ(stream.OpenWriting(), VE_OK);
    stream.PutBytes("new", 3);
    EXPECT_EQ(stream.CloseWriting(false), VE_OK);
  }
  {
    VFileStream stream(PathOf(target));
    ASSERT_EQ(stream.OpenWriting(), VE_OK);
    stream.PutBytes("new", 3);
  }  // destroyed while writing
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(folder.CountEntries(), 1u);

  VFileStream nowhere(PathOf(folder.File("missing/folder/file")));
  EXPECT_EQ(nowhere.OpenWriting(), kToolboxErrorWrite);
  EXPECT_EQ(nowhere.GetLastError(), kToolboxErrorWrite);

  if (::geteuid() != 0) {  // the superuser writes into read-only folders
    // The folder loses its write permission, not the file, so an opening that simply wrote into
    // the existing target would not be refused here.
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    VFileStream stream(PathOf(target));
    EXPECT_EQ(stream.OpenWriting(), kToolboxErrorWrite);
    EXPECT_EQ(ReadFile(target), "old");
  }
}

}  // namespace
}  // namespace nubo
