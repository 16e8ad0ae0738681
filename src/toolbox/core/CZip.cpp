/*
 * Writes and reads zip archives through libzip, behind a reference-counted component that hands
 * out writers and readers. A writer gathers its entries in an archive held in memory, and only
 * closing it compresses them and copies the finished bytes to a file, stream or memory buffer. The
 * first failed entry is remembered and blocks that delivery. A reader checks the names and
 * declared sizes of the whole directory before it is handed out, then unpacks one entry per call,
 * found by name. Results are toolbox error codes, into which libzip's own codes are translated;
 * the opening calls answer null when they fail.
 */
#include "toolbox/core/CZip.h"

#include <zip.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_map>
#include <variant>

#include "toolbox/core/VFileReplacer.h"

namespace nubo {

namespace {

// How much of an archive is copied to its target at a time.
constexpr zip_int64_t kCopyChunkSize = zip_int64_t(64) * 1024;
// How often, as a fraction of the archive, the progress callback is told.
constexpr double kProgressPrecision = 0.01;

// The end-of-central-directory record of an archive without entries; libzip writes
// nothing at all for one.
constexpr unsigned char kEmptyArchive[] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr size_t kEmptyArchiveCommentLengthOffset = 20;

// Names that would land outside a folder the archive is unpacked in: absolute, with a
// drive letter, or climbing out with "..". Backslashes count as separators here, as some
// unpackers take them so.
bool IsSafeEntryName(std::string_view name) {
  // A null character would end the name early where it is passed on as a C string, so it is
  // refused along with the empty name.
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  if (name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // Goes through the parts between separators. For "a/../b" the first part is "a" (0 to 1) and the
  // second is ".." (2 to 4), which is refused; "a..b" is a single part and passes. With a trailing
  // separator, as in "a/", start equals the size and the last part is empty, which the <= allows
  // for.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// Used only while an archive is being opened. A file that exists but cannot be opened is reported
// as not found too, as both codes share one case.
VError ErrorOfOpening(int zipError) {
  switch (zipError) {
    case ZIP_ER_MEMORY:
      return kToolboxErrorMemory;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
      return kToolboxErrorFileNotFound;
    case ZIP_ER_READ:
      return kToolboxErrorRead;
    default:
      return kToolboxErrorBadFormat;  // no archive, or damaged past reading
  }
}

// Used once an archive is open, while an entry is unpacked. Encryption, a password and an unknown
// compression method count as an unsupported version, so that callers can tell them from damaged
// data.
VError ErrorOfReading(int zipError) {
  switch (zipError) {
    case ZIP_ER_MEMORY:
      return kToolboxErrorMemory;
    case ZIP_ER_READ:
      return kToolboxErrorRead;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return kToolboxErrorUnsupportedVersion;
    default:
      return kToolboxErrorBadData;  // CRC, sizes, compressed data
  }
}

VError CheckLevel(sLONG level) {
  return level >= CZip::kLevelDefault && level <= CZip::kLevelBest ? VE_OK : kToolboxErrorBadData;
}

// Midnight of January 1st in the fixed year. The month stays 0, which is January, but the day has
// to be set: mktime takes day 0 as the last day of the month before. The -1 leaves it to mktime
// whether daylight saving applies.
time_t DeterministicTime() {
  std::tm date{};
  constexpr int kTmFirstYear = 1900;  // std::tm counts years from it
  // A year of 2000, for instance, is stored as 100.
  date.tm_year = CZip::kDeterministicYear - kTmFirstYear;
  date.tm_mday = 1;
  date.tm_isdst = -1;
  return std::mktime(&date);  // local time, as zip dates are
}

// ---------------------------------------------------------------------------------------
// Writing

struct FileTarget {
  VFilePath path;
};
struct StreamTarget {
  // Not owned: the stream must stay valid until the writer is closed, as nothing is put into it
  // earlier.
  VStream* stream;
};
struct MemoryTarget {
  VMemoryBuffer* buffer;
  // Where the archive begins in the buffer; the bytes before it are kept.
  VSize offset;
};
using WriterTarget = std::variant<FileTarget, StreamTarget, MemoryTarget>;

// Owns the libzip archive and its own reference to the memory source the archive is written to.
// Entries can be added until CloseWriter, which can deliver once; after it the archive is null,
// and both adding and closing answer with a write error.
class ZipWriter final : public VZipWriter {
 public:
  ZipWriter(WriterTarget target, zip_source_t* source, zip_t* archive)
      : fTarget(std::move(target)), fSource(source), fArchive(archive) {}
  ~ZipWriter() override { Discard(); }

  // A writer over an empty archive in memory; null when libzip cannot make one.
  static std::unique_ptr<ZipWriter> Make(WriterTarget target) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!source) return nullptr;
    zip_source_keep(source);  // the archive's bytes are read from it after zip_close
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
      zip_source_free(source);
      return nullptr;
    }
    // If the allocation throws, no ZipWriter exists yet whose destructor would release the two
    // handles, so they are released here: the archive with its reference to the source, then the
    // reference kept above.
    try {
      return std::make_unique<ZipWriter>(std::move(target), source, archive);
    } catch (const std::bad_alloc&) {
      zip_discard(archive);
      zip_source_free(source);
      return nullptr;
    }
  }

  void SetDeterministic(bool deterministic) override { fDeterministic = deterministic; }
  void SetComment(std::string comment) { fComment = std::move(comment); }
  void SetProgress(CZip::ProgressCallback progress) { fProgress = std::move(progress); }

  VError AddTextEntry(const VString& name, const VString& text, sLONG charSet, sLONG level) override {
    return Remember(AddText(name, text, charSet, level));
  }

  VError AddBlobEntry(const VString& name, VBlobWithPtr* blob, sLONG level, bool takeOwnership) override {
    return Remember(AddBlob(name, blob, level, takeOwnership));
  }

  // An archive one of whose entries failed is incomplete: it never reaches the target.
  VError CloseWriter() override {
    if (!fArchive) return kToolboxErrorWrite;
    // Finishing comes before delivering because the source holds the archive's bytes only after
    // zip_close. Discard runs whatever the outcome, so a failed close cannot be tried again on the
    // same writer.
    VError error = fFirstError;
    if (error == VE_OK) error = FinishArchive();
    if (error == VE_OK) error = Deliver();
    Discard();
    return error;
  }

 private:
  VError Remember(VError error) {
    // Later errors do not replace the first one, and a later success does not clear it. The caller
    // still gets the result of its own call.
    if (fFirstError == VE_OK) fFirstError = error;
    return error;
  }

  VError AddText(const VString& name, const VString& text, sLONG charSet, sLONG level) {
    if (charSet != CZip::kCharSetUTF8) return kToolboxErrorBadData;
    std::string bytes;
    try {
      bytes = text.ToUTF8();
    } catch (const std::bad_alloc&) {
      return kToolboxErrorMemory;
    }
    return AddCopiedEntry(name, bytes.data(), bytes.size(), level);
  }

  VError AddBlob(const VString& name, VBlobWithPtr* blob, sLONG level, bool takeOwnership) {
    // Takes the blob before any check, so that every early return frees a blob that was handed
    // over.
    std::unique_ptr<VBlobWithPtr> owned(takeOwnership ? blob : nullptr);
    if (!blob) return kToolboxErrorBadData;
    if (!takeOwnership) return AddCopiedEntry(name, blob->GetDataPtr(), static_cast<size_t>(blob->GetSize()), level);
    try {
      // Makes room before libzip is given the blob's address: the push_back below then cannot
      // throw and destroy a blob that an entry points to.
      fOwnedBlobs.reserve(fOwnedBlobs.size() + 1);
    } catch (const std::bad_alloc&) {
      return kToolboxErrorMemory;
    }
    // The blob's bytes stay where they are until the archive is written.
    VError error = AddEntry(name, blob->GetDataPtr(), static_cast<size_t>(blob->GetSize()), false, level);
    if (error == VE_OK) fOwnedBlobs.push_back(std::move(owned));
    return error;
  }

  // Adds a copy of the bytes, which libzip frees.
  VError AddCopiedEntry(const VString& name, const void* data, size_t size, sLONG level) {
    // Must come from malloc, because libzip releases the copy with free. At least one byte is
    // asked for, as malloc(0) may return null, which would pass for a lack of memory when the
    // entry is merely empty.
    void* copy = std::malloc(size > 0 ? size : 1);
    if (!copy) return kToolboxErrorMemory;
    if (size > 0) std::memcpy(copy, data, size);
    // AddEntry hands the copy to libzip or frees it.
    return AddEntry(name, copy, size, true, level);  // NOLINT(clang-analyzer-unix.Malloc)
  }

  VError AddEntry(const VString& name, const void* data, size_t size, bool libzipFrees, sLONG level) {
    // The copy belongs to this method until zip_source_buffer succeeds, so the exits before that
    // call release() themselves. From then on the source owns it, and once zip_file_add succeeds
    // the archive owns the source.
    auto release = [&] {
      if (libzipFrees) std::free(const_cast<void*>(data));
    };
    if (!fArchive) return release(), kToolboxErrorWrite;
    if (VError error = CheckLevel(level); error != VE_OK) return release(), error;
    std::string utf8 = name.ToUTF8();
    if (!IsSafeEntryName(utf8)) return release(), kToolboxErrorBadData;
    zip_source_t* source = zip_source_buffer(fArchive, data, size, libzipFrees ? 1 : 0);
    if (!source) return release(), kToolboxErrorMemory;
    // Without the overwrite flag a name already in the archive fails with ZIP_ER_EXISTS, which is
    // reported below as bad data, like an invalid argument.
    zip_int64_t index = zip_file_add(fArchive, utf8.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      int zipError = zip_error_code_zip(zip_get_error(fArchive));
      zip_source_free(source);  // frees the copy too
      return zipError == ZIP_ER_EXISTS || zipError == ZIP_ER_INVAL ? kToolboxErrorBadData : kToolboxErrorWrite;
    }
    auto entry = static_cast<zip_uint64_t>(index);
    // Stored entries are not compressed at all. The others use deflate with the level given, where
    // the default level is first replaced by a concrete one.
    int result = level == CZip::kLevelStored
                     ? zip_set_file_compression(fArchive, entry, ZIP_CM_STORE, 0)
                     : zip_set_file_compression(
                           fArchive, entry, ZIP_CM_DEFLATE,
                           static_cast<zip_uint32_t>(level == CZip::kLevelDefault ? CZip::kLevelForDefault : level));
    // The entry is in the archive by now, but the error is remembered by the caller, so
    // CloseWriter will not write that archive.
    if (result != 0) return kToolboxErrorWrite;
    ++fEntryCount;
    return VE_OK;
  }

  // libzip calls this during zip_close. A callback that returns false only sets a flag; OnCancel
  // reports it when libzip next asks, zip_close then fails, and the target is left untouched.
  static void OnProgress(zip_t*, double fraction, void* self) {
    auto* writer = static_cast<ZipWriter*>(self);
    if (writer->fProgress && !writer->fProgress(fraction)) writer->fCancelled = true;
  }
  static int OnCancel(zip_t*, void* self) { return static_cast<ZipWriter*>(self)->fCancelled ? 1 : 0; }

  // Writes the archive into the memory source.
  VError FinishArchive() {
    // Drops the archive instead of closing it; ForEachChunk then supplies the bytes of an empty
    // one. The progress callback is not called in this case.
    if (fEntryCount == 0) {
      zip_discard(fArchive);
      fArchive = nullptr;
      return VE_OK;
    }
    if (fDeterministic) {
      time_t date = DeterministicTime();
      // The archive started empty and its entries are numbered in the order they were added, so 0
      // to fEntryCount - 1 covers them all.
      for (zip_uint64_t i = 0; i < fEntryCount; ++i) {
        if (zip_file_set_mtime(fArchive, i, date, 0) != 0) return kToolboxErrorWrite;
      }
    }
    // The size fits the 16-bit parameter because OpenWriterOnMemory, which sets the comment,
    // refuses longer ones.
    if (!fComment.empty() &&
        zip_set_archive_comment(fArchive, fComment.data(), static_cast<zip_uint16_t>(fComment.size())) != 0)
      return kToolboxErrorBadData;
    if (fProgress) {
      zip_register_progress_callback_with_state(fArchive, kProgressPrecision, OnProgress, nullptr, this);
      zip_register_cancel_callback_with_state(fArchive, OnCancel, nullptr, this);
    }
    // Compression happens here, which is why blobs and copies must live until now. On failure the
    // archive still exists and fArchive stays set for Discard to drop.
    if (zip_close(fArchive) != 0) {
      int zipError = zip_error_code_zip(zip_get_error(fArchive));
      return zipError == ZIP_ER_MEMORY ? kToolboxErrorMemory : kToolboxErrorWrite;
    }
    // A successful zip_close has freed the archive; the null keeps Discard from dropping it a
    // second time.
    fArchive = nullptr;
    return VE_OK;
  }

  // Calls `sink` with the archive's bytes, chunk by chunk.
  template <class Sink>
  VError ForEachChunk(Sink&& sink) {
    // An empty archive goes to the sink in one call, with the comment appended.
    if (fEntryCount == 0) {
      std::string empty(reinterpret_cast<const char*>(kEmptyArchive), sizeof(kEmptyArchive));
      // The comment's length goes in low byte first: 300 bytes give 300 & 0xFF = 44, then 300 >> 8
      // = 1.
      empty[kEmptyArchiveCommentLengthOffset] = static_cast<char>(fComment.size() & 0xFF);
      empty[kEmptyArchiveCommentLengthOffset + 1] = static_cast<char>(fComment.size() >> 8);
      empty += fComment;
      return sink(empty.data(), static_cast<VSize>(empty.size()));
    }
    if (zip_source_open(fSource) != 0) return kToolboxErrorWrite;
    std::string chunk(static_cast<size_t>(kCopyChunkSize), '\0');
    VError error = VE_OK;
    for (;;) {
      // A negative count is an error and zero is the end. Either leaves the loop, as does an error
      // from the sink, and the source is closed on each of these ways out.
      zip_int64_t got = zip_source_read(fSource, chunk.data(), static_cast<zip_uint64_t>(kCopyChunkSize));
      if (got < 0) error = kToolboxErrorWrite;
      if (got <= 0) break;
      error = sink(chunk.data(), static_cast<VSize>(got));
      if (error != VE_OK) break;
    }
    zip_source_close(fSource);
    return error;
  }

  // Called after FinishArchive has succeeded, so an entry that failed or a cancelled close leaves
  // the target as it was.
  VError Deliver() {
    if (auto* file = std::get_if<FileTarget>(&fTarget)) {
      VFileReplacer replacer(file->path);
      VError error = replacer.Open();
      VSize written = 0;
      if (error == VE_OK) {
        // The running count serves as the position of the next chunk. Commit is reached only when
        // every chunk was written without error.
        error = ForEachChunk([&](const char* bytes, VSize count) {
          VError e = replacer.WriteAt(written, bytes, count);
          written += count;
          return e;
        });
      }
      return error == VE_OK ? replacer.Commit() : error;
    }
    if (auto* stream = std::get_if<StreamTarget>(&fTarget)) {
      return ForEachChunk([&](const char* bytes, VSize count) { return stream->stream->PutBytes(bytes, count); });
    }
    auto& memory = std::get<MemoryTarget>(fTarget);
    // Cuts the buffer back to the offset first: with 100 bytes and an offset of 40, the first 40
    // stay and the archive follows them. If adding fails, the buffer is cut to 40 again, so no
    // partial archive remains, but the 60 bytes dropped at the start do not come back.
    if (!memory.buffer->SetDataSize(memory.offset)) return kToolboxErrorMemoryWriter;
    VError error = ForEachChunk([&](const char* bytes, VSize count) {
      return memory.buffer->AddData(bytes, count) ? VE_OK : kToolboxErrorMemoryWriter;
    });
    if (error != VE_OK) memory.buffer->SetDataSize(memory.offset);
    return error;
  }

  // Called by CloseWriter and again by the destructor, so each handle is set to null once
  // released. The blobs go last because entries of a discarded archive may still point into them.
  void Discard() {
    if (fArchive) zip_discard(fArchive);
    fArchive = nullptr;
    if (fSource) zip_source_free(fSource);
    fSource = nullptr;
    fOwnedBlobs.clear();
  }

  WriterTarget fTarget;
  // The writer's own reference, which keeps the source alive after zip_close has released the
  // archive's.
  zip_source_t* fSource;
  zip_t* fArchive;
  // Counts only entries that were added completely; zero selects the separate path for an empty
  // archive.
  zip_uint64_t fEntryCount = 0;
  bool fDeterministic = false;
  VError fFirstError = VE_OK;  // the first entry that failed, if any
  bool fCancelled = false;
  std::string fComment;
  CZip::ProgressCallback fProgress;
  // Blobs taken over from callers; their entries refer to these bytes without a copy.
  std::vector<std::unique_ptr<VBlobWithPtr>> fOwnedBlobs;
};

// ---------------------------------------------------------------------------------------
// Reading

class ZipReader final : public VZipReader {
 public:
  // Takes over the archive, which CloseReader or the destructor discards. Index must succeed
  // before entries are read, as lookups rely on what it collects.
  explicit ZipReader(zip_t* archive) : fArchive(archive) {}
  ~ZipReader() override { CloseReader(); }

  // Reads and checks the directory.
  VError Index() {
    zip_int64_t count = zip_get_num_entries(fArchive, 0);
    if (count < 0) return kToolboxErrorBadFormat;
    if (count > CZip::kMaxEntryCount) return kToolboxErrorLimit;
    VSize total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
      zip_stat_t stat;
      zip_stat_init(&stat);
      if (zip_stat_index(fArchive, i, 0, &stat) != 0) return kToolboxErrorBadFormat;
      // libzip marks in valid which fields it could fill in, so the sizes below are used only when
      // they are really known.
      const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
      if ((stat.valid & needed) != needed) return kToolboxErrorBadFormat;
      const char* rawName = zip_get_name(fArchive, i, ZIP_FL_ENC_GUESS);
      if (!rawName || !IsSafeEntryName(rawName)) return kToolboxErrorBadData;
      // Compared while still unsigned, before the conversion to a signed size.
      if (stat.size > static_cast<zip_uint64_t>(CZip::kMaxEntryUnpackedSize)) return kToolboxErrorLimit;
      auto size = static_cast<VSize>(stat.size);
      total += size;
      // Checked after each entry, so a long directory is given up as soon as the sum passes the
      // limit.
      if (total > CZip::kMaxTotalUnpackedSize) return kToolboxErrorLimit;
      // Counting at least one packed byte avoids a division by zero: 1000 bytes declared as packed
      // into 0 give a ratio of 1000. Entries below the minimum size skip the ratio check.
      VSize packed = std::max<VSize>(static_cast<VSize>(stat.comp_size), 1);
      if (size >= CZip::kRatioCheckMinSize && size / packed > CZip::kMaxCompressionRatio) return kToolboxErrorLimit;
      VString name = VString::FromUTF8(rawName);
      fIndexOfName.emplace(name, i);  // the first of equal names wins
      // Pushed for every entry, duplicates included, so that positions in fNames and fSizes equal
      // libzip's indexes. An equal name is therefore listed twice, but reading it gives the first
      // entry.
      fNames.push_back(std::move(name));
      fSizes.push_back(size);
    }
    return VE_OK;
  }

  VError GetEntryNames(std::vector<VString>& outNames) override {
    if (!fArchive) return kToolboxErrorRead;
    outNames = fNames;
    return VE_OK;
  }

  VError ReadTextEntry(const VString& name, VString& outText, sLONG charSet) override {
    if (charSet != CZip::kCharSetUTF8) return kToolboxErrorBadData;
    std::string bytes;
    VError error = ReadEntry(name, bytes);
    // The caller's text is replaced only after the entry was read completely; on an error it keeps
    // its old value.
    if (error == VE_OK) outText = VString::FromUTF8(bytes);
    return error;
  }

  VError ReadBlobEntry(const VString& name, VBlobWithPtr& outBlob) override {
    std::string bytes;
    VError error = ReadEntry(name, bytes);
    if (error == VE_OK) outBlob.AdoptBytes(std::move(bytes));
    return error;
  }

  VError CloseReader() override {
    // Nothing was changed, so the archive is discarded rather than closed. Calling this again does
    // nothing and still succeeds, while reads after it answer with a read error.
    if (fArchive) zip_discard(fArchive);
    fArchive = nullptr;
    return VE_OK;
  }

 private:
  // Reads exactly the size that the directory gives: more or fewer bytes is damage.
  VError ReadEntry(const VString& name, std::string& outBytes) {
    if (!fArchive) return kToolboxErrorRead;
    auto found = fIndexOfName.find(name);
    if (found == fIndexOfName.end()) return kToolboxErrorFileNotFound;
    zip_uint64_t index = found->second;
    VSize size = fSizes[static_cast<size_t>(index)];
    try {
      // Index has already held this size to the limit for one entry, so the directory cannot ask
      // for more than that here.
      outBytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      return kToolboxErrorMemory;
    }
    zip_file_t* file = zip_fopen_index(fArchive, index, 0);
    if (!file) return ErrorOfReading(zip_error_code_zip(zip_get_error(fArchive)));
    VError error = VE_OK;
    VSize done = 0;
    // zip_fread may return less than asked for. With a size of 10 and a first read of 6, the next
    // asks for 4 bytes at position 6; if that gives 0, done stays at 6 and the entry counts as
    // damaged. An entry of size 0 skips the loop but still goes through the probe below.
    while (done < size) {
      zip_int64_t got = zip_fread(file, outBytes.data() + done, static_cast<zip_uint64_t>(size - done));
      if (got < 0) error = ErrorOfReading(zip_error_code_zip(zip_file_get_error(file)));
      if (got <= 0) break;
      done += got;
    }
    if (error == VE_OK && done < size) error = kToolboxErrorBadData;
    if (error == VE_OK) {
      char probe;  // reaching the end also checks the CRC
      zip_int64_t extra = zip_fread(file, &probe, 1);
      if (extra < 0) error = ErrorOfReading(zip_error_code_zip(zip_file_get_error(file)));
      if (extra > 0) error = kToolboxErrorBadData;
    }
    zip_fclose(file);
    // Leaves no partial or unchecked bytes behind for the caller.
    if (error != VE_OK) outBytes.clear();
    return error;
  }

  zip_t* fArchive;
  std::vector<VString> fNames;
  std::vector<VSize> fSizes;
  std::unordered_map<VString, zip_uint64_t> fIndexOfName;
};

// Takes over the archive in every case. On success the returned reader owns it.
std::unique_ptr<VZipReader> FinishOpening(zip_t* archive, VError* outError) {
  std::unique_ptr<ZipReader> reader;
  VError error = VE_OK;
  try {
    reader = std::make_unique<ZipReader>(archive);
    error = reader->Index();
  } catch (const std::bad_alloc&) {
    // Only when creating the reader itself failed is the archive still without an owner. If Index
    // threw, the reader exists and discards the archive when it is destroyed on return.
    if (!reader) zip_discard(archive);
    error = kToolboxErrorMemory;
  }
  if (outError) *outError = error;
  // Destroys the reader, and with it the archive, when the directory was refused.
  if (error != VE_OK) return nullptr;
  return reader;
}

// ---------------------------------------------------------------------------------------
// The component

// The block that CreateComponentInfo returns.
struct ComponentInfo {
  uLONG version;
  uLONG size;
  OsType type;
  OsType signature;
  OsType group;
  uLONG flags;
  unsigned char reserved[16];
  uLONG8 reserved8;
  uLONG reserved4;
};
constexpr uLONG kComponentInfoVersion = 0x10000;

class ZipComponent final : public CZip {
 public:
  // Relaxed order is enough, because whoever adds a reference already holds one. Release needs the
  // stronger order, so that the thread that deletes the object sees what the others did before
  // giving up theirs.
  sLONG Retain() override { return fRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  sLONG Release() override {
    sLONG count = fRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }
  sLONG GetRefCount() override { return fRefCount.load(std::memory_order_relaxed); }

  // Allocated with malloc; the caller frees it with free.
  void* CreateComponentInfo() override {
    // calloc leaves the flags and reserved fields, which are not set below, at zero.
    auto* info = static_cast<ComponentInfo*>(std::calloc(1, sizeof(ComponentInfo)));
    if (!info) return nullptr;
    info->version = kComponentInfoVersion;
    info->size = sizeof(ComponentInfo);
    info->type = kComponentType;
    info->signature = kToolboxSignature;
    info->group = kComponentGroup;
    return info;
  }
  OsType GetComponentType() override { return kComponentType; }
  OsType GetComponentGroup() override { return kComponentGroup; }
  // The zip component has no resources.
  VFile* RetainResourceFile() override { return nullptr; }

  std::unique_ptr<VZipWriter> OpenWriterOnFile(VFile* file) override {
    if (!file || !file->GetPath().IsFile()) return nullptr;
    // The writer keeps the path, not the VFile, and the file is first touched when the writer is
    // closed.
    return ZipWriter::Make(FileTarget{file->GetPath()});
  }

  std::unique_ptr<VZipWriter> OpenWriterOnStream(VStream* stream) override {
    if (!stream || !stream->IsWriting()) return nullptr;
    return ZipWriter::Make(StreamTarget{stream});
  }

  std::unique_ptr<VZipWriter> OpenWriterOnMemory(VMemoryBuffer* target, VSize offset, const VString& comment,
                                                 uLONG flags, const ProgressCallback& progress) override {
    if (!target || offset < 0 || offset > target->GetDataSize()) return nullptr;
    std::string utf8Comment = comment.ToUTF8();
    // The limit applies to the UTF-8 bytes, not the characters, since the zip format stores the
    // comment's length in 16 bits: 65535 bytes pass, 65536 are refused.
    if (utf8Comment.size() > UINT16_MAX) return nullptr;
    auto writer = ZipWriter::Make(MemoryTarget{target, offset});
    if (!writer) return nullptr;
    writer->SetComment(std::move(utf8Comment));
    writer->SetDeterministic((flags & kWriterFlagDeterministic) != 0);
    writer->SetProgress(progress);
    return writer;
  }

  std::unique_ptr<VZipReader> OpenReaderOnFile(VFile* file, VError* outError) override {
    if (outError) *outError = VE_OK;
    if (!file) {
      if (outError) *outError = kToolboxErrorFileNotFound;
      return nullptr;
    }
    int zipError = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers more strictly, so an inconsistent
    // archive already fails here.
    zip_t* archive = zip_open(file->GetPath().GetNativePath().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
      if (outError) *outError = ErrorOfOpening(zipError);
      return nullptr;
    }
    return FinishOpening(archive, outError);
  }

  std::unique_ptr<VZipReader> OpenReaderOnMemory(const void* data, VSize size, VError* outError) override {
    // Set in advance as the answer for null or empty data; the later steps replace it with their
    // own result.
    if (outError) *outError = kToolboxErrorBadFormat;
    if (!data || size <= 0) return nullptr;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data. It is not copied either, so the caller must keep it
    // alive and unchanged for as long as the reader is used.
    zip_source_t* source = zip_source_buffer_create(data, static_cast<zip_uint64_t>(size), 0, &error);
    zip_error_fini(&error);
    if (!source) {
      if (outError) *outError = kToolboxErrorMemory;
      return nullptr;
    }
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // The code has to be taken out before zip_error_fini clears the error.
    int zipError = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive) {
      // A failed zip_open_from_source does not take over the source, so it is still released here.
      zip_source_free(source);
      if (outError) *outError = ErrorOfOpening(zipError);
      return nullptr;
    }
    return FinishOpening(archive, outError);
  }

 private:
  // Private, so that the object can only end through Release.
  ~ZipComponent() = default;
  // Starts at 1: the creator holds the first reference and gives it up with Release.
  std::atomic<sLONG> fRefCount{1};
};

}  // namespace

// Returns null when memory is lacking instead of throwing.
CZip* CreateZipComponent() { return new (std::nothrow) ZipComponent(); }

}  // namespace nubo
