// A stream over a file of the local file system.
#pragma once

#include <memory>
#include <string>

#include "toolbox/core/VFile.h"
#include "toolbox/core/VStream.h"

namespace nubo {

class VFileReplacer;

// Reading reads the file. Writing writes a new file beside it, which replaces the file
// when the stream is closed with its bytes kept; after an error, or when the bytes are not
// kept, the file stays as it was.
class VFileStream : public VStream {
 public:
  explicit VFileStream(const VFilePath& path);
  explicit VFileStream(const VFile& file) : VFileStream(file.GetPath()) {}
  ~VFileStream() override;

  const VFilePath& GetPath() const { return fPath; }

 protected:
  VError DoOpenReading() override;
  VError DoCloseReading() override;
  VError DoOpenWriting() override;
  VError DoCloseWriting(bool keep) override;
  VError DoGetData(VSize pos, void* buffer, VSize& inOutCount) override;
  VError DoPutData(VSize pos, const void* data, VSize count) override;
  VSize DoGetSize() const override;

 private:
  // Bytes read ahead or written behind, so that small values cost no system call each.
  static constexpr VSize kBufferSize = VSize(64) * 1024;

  VError FlushWrites();

  VFilePath fPath;
  int fDescriptor = -1;
  VSize fReadSize = 0;
  std::unique_ptr<VFileReplacer> fReplacer;
  std::string fBuffer;
  VSize fBufferStart = 0;  // the file position of fBuffer's first byte
};

}  // namespace nubo
