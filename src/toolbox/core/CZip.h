// The zip component: writes zip archives to a file, a stream or memory and reads them from
// a file or memory. It is found through the component manager by type 'CZip', group 'BBBB'.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VComponentManager.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/VStream.h"
#include "toolbox/core/VString.h"

namespace nubo {

// Builds one archive. Entries are kept in the order they are added; the archive reaches
// its target only when CloseWriter succeeds, so a writer that fails, or that is destroyed
// without being closed, leaves the target as it was.
class VZipWriter {
 public:
  virtual ~VZipWriter() = default;

  // Every entry gets the same fixed date, so that equal content gives equal bytes.
  virtual void SetDeterministic(bool deterministic) = 0;
  // The text in the character set (CZip::kCharSetUTF8 only). Levels: CZip::kLevelDefault,
  // CZip::kLevelStored, or 1 (fastest) to 9 (smallest).
  virtual VError AddTextEntry(const VString& name, const VString& text, sLONG charSet, sLONG level) = 0;
  // With takeOwnership the writer owns the blob from the call on, whatever the result, and
  // deletes it; without, the bytes are copied and the caller keeps the blob.
  virtual VError AddBlobEntry(const VString& name, VBlobWithPtr* blob, sLONG level, bool takeOwnership) = 0;
  // Finishes the archive and hands it to the target. Nothing can be added afterwards.
  virtual VError CloseWriter() = 0;
};

// Reads one archive. Opening checks the whole directory: entry names that are absolute or
// climb out with "..", more entries or unpacked bytes than the limits allow, and entries
// that unpack far beyond what deflate can produce refuse the archive.
class VZipReader {
 public:
  virtual ~VZipReader() = default;

  // In the archive's order; folders end in '/'.
  virtual VError GetEntryNames(std::vector<VString>& outNames) = 0;
  virtual VError ReadTextEntry(const VString& name, VString& outText, sLONG charSet) = 0;
  virtual VError ReadBlobEntry(const VString& name, VBlobWithPtr& outBlob) = 0;
  virtual VError CloseReader() = 0;
};

class CZip : public CComponent {
 public:
  static constexpr OsType kComponentType = FourCC("CZip");
  static constexpr OsType kComponentGroup = FourCC("BBBB");

  static constexpr sLONG kCharSetUTF8 = 7;
  static constexpr sLONG kLevelDefault = -1;
  static constexpr sLONG kLevelStored = 0;
  static constexpr sLONG kLevelBest = 9;
  // What kLevelDefault compresses with: nearly the size of the best at a fraction of the time.
  static constexpr sLONG kLevelForDefault = 6;

  // The date of every entry of a deterministic archive: 2018-01-01 00:00:00.
  static constexpr int kDeterministicYear = 2018;

  // Limits of reading.
  static constexpr VSize kMaxEntryCount = 65536;
  static constexpr VSize kMaxEntryUnpackedSize = VSize(1) << 30;
  static constexpr VSize kMaxTotalUnpackedSize = VSize(1) << 31;
  // Deflate cannot unpack to more than about 1032 times its size; an entry that claims more
  // (beyond a small size) is a zip bomb or damaged.
  static constexpr VSize kMaxCompressionRatio = 1100;
  static constexpr VSize kRatioCheckMinSize = VSize(1) << 20;

  // The writer starts deterministic, as SetDeterministic(true) makes it.
  static constexpr uLONG kWriterFlagDeterministic = 1;

  // Told how much of the archive is written, from 0 to 1; answering false cancels it.
  using ProgressCallback = std::function<bool(double fraction)>;

  // Writers; null when the target cannot be written. A file is written beside the target
  // and renamed over it. The stream must be open for writing and gets the archive's bytes
  // at its position. The memory target keeps its first `offset` bytes (at most its size)
  // and receives the archive after them; `comment` is the archive's comment, `flags` a set
  // of kWriterFlag... bits.
  virtual std::unique_ptr<VZipWriter> OpenWriterOnFile(VFile* file) = 0;
  virtual std::unique_ptr<VZipWriter> OpenWriterOnStream(VStream* stream) = 0;
  virtual std::unique_ptr<VZipWriter> OpenWriterOnMemory(VMemoryBuffer* target, VSize offset = 0,
                                                         const VString& comment = VString(), uLONG flags = 0,
                                                         const ProgressCallback& progress = {}) = 0;

  // Readers; null when the data is no readable archive, with the reason in outError:
  // kToolboxErrorBadFormat for what is no archive or is damaged, kToolboxErrorBadData for
  // unsafe names, kToolboxErrorLimit for what passes a limit. The memory must stay alive
  // and unchanged until the reader is destroyed.
  virtual std::unique_ptr<VZipReader> OpenReaderOnFile(VFile* file, VError* outError = nullptr) = 0;
  virtual std::unique_ptr<VZipReader> OpenReaderOnMemory(const void* data, VSize size, VError* outError = nullptr) = 0;

 protected:
  ~CZip() = default;
};

// A new zip component with one reference for the caller, who releases it.
CZip* CreateZipComponent();

}  // namespace nubo
