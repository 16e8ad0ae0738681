// Any bytes, opened as a document package, give a document or an error; whatever opens is laid
// out, saved and exported.
//
// Under libFuzzer, half the mutations change one entry of the archive and pack it again, its
// entries stored: mutated bytes inside a compressed or checksummed entry would only ever reach
// the archive reader, never the HTML and pictures it holds.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "toolbox/core/CZip.h"
#include "toolbox/core/VBlob.h"
#include "toolbox/core/VComponentManager.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VMemoryBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  VRefPtr<VTeskObject> document = fuzz::NewDocumentObject();
  VError error = VE_OK;
  const bool loaded =
      document->LoadPackage(data ? data : reinterpret_cast<const uint8_t*>(""), static_cast<VSize>(size), &error);
  if (loaded != (error == VE_OK)) fuzz::Fail("a package load's answer and its error disagree");
  if (loaded) fuzz::ExerciseDocument(*document);
  VErrorTaskContext::ClearErrors();
  return 0;
}

#ifdef TESK_LIBFUZZER

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace nubo {
namespace {

struct Entry {
  VString name;
  std::string bytes;
};

bool Unpack(CZip& zip, const uint8_t* data, size_t size, std::vector<Entry>& out) {
  std::unique_ptr<VZipReader> reader = zip.OpenReaderOnMemory(data, static_cast<VSize>(size));
  if (!reader) return false;
  std::vector<VString> names;
  bool read = reader->GetEntryNames(names) == VE_OK && !names.empty();
  for (size_t i = 0; read && i < names.size(); ++i) {
    VBlobWithPtr blob;
    read = reader->ReadBlobEntry(names[i], blob) == VE_OK;
    if (read) out.push_back({names[i], std::string(blob.GetBytes())});
  }
  reader->CloseReader();
  return read;
}

// The entries in one archive of stored entries; 0 when it does not fit in maxSize.
size_t Pack(CZip& zip, std::vector<Entry>& entries, uint8_t* data, size_t maxSize) {
  VMemoryBuffer memory;
  std::unique_ptr<VZipWriter> writer = zip.OpenWriterOnMemory(&memory);
  if (!writer) return 0;
  bool written = true;
  for (Entry& entry : entries) {
    VBlobWithPtr blob(entry.bytes.data(), static_cast<VSize>(entry.bytes.size()));
    written = written && writer->AddBlobEntry(entry.name, &blob, CZip::kLevelStored, false) == VE_OK;
  }
  written = writer->CloseWriter() == VE_OK && written;
  const size_t size = static_cast<size_t>(memory.GetDataSize());
  if (!written || size == 0 || size > maxSize) return 0;
  std::memcpy(data, memory.GetDataPtr(), size);
  return size;
}

size_t MutateOneEntry(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  CZip* zip = VComponentManager::RetainComponentOfType<CZip>(CZip::kComponentType, CZip::kComponentGroup);
  if (!zip) return 0;
  std::vector<Entry> entries;
  size_t packed = 0;
  if (Unpack(*zip, data, size, entries)) {
    std::string& bytes = entries[seed % entries.size()].bytes;
    const size_t room = maxSize > size ? maxSize - size : 0;
    const size_t before = bytes.size();
    bytes.resize(before + room + 1);
    bytes.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(bytes.data()), before, bytes.size()));
    packed = Pack(*zip, entries, data, maxSize);
  }
  zip->Release();
  VErrorTaskContext::ClearErrors();
  return packed;
}

}  // namespace
}  // namespace nubo

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  if (seed % 2 == 0) {
    if (const size_t mutated = nubo::MutateOneEntry(data, size, maxSize, seed / 2)) return mutated;
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

#endif  // TESK_LIBFUZZER
