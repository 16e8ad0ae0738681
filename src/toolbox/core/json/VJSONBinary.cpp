#include "toolbox/core/json/VJSONBinary.h"

#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONObjectFactory.h"

namespace nubo {

namespace {

constexpr char kMark[4] = {'J', 'S', 'N', 'B'};
constexpr VSize kHeaderSize = sizeof(kMark) + 1;  // the mark and the version byte
constexpr VSize kBlobCountSize = 8;               // before what an implementation writes

// Each stored value starts with one of these.
enum class ETag : uBYTE {
  kUndefined = 0,
  kNull = 1,
  kFalse = 2,
  kTrue = 3,
  kNumber = 4,
  kString = 5,  // count of UTF-16 units, then the units
  kDate = 6,    // milliseconds since 1970 UTC, signed
  kArray = 7,   // count, then the items
  kObject = 8,  // count, then name and value of each property
  // Signature, what the implementation wrote (8-byte count and bytes), then as kObject.
  kSignedObject = 9,
  kReference = 10,  // index of an array or object stored earlier, in the order they began
};

// Smallest stored sizes, to check counts against the bytes that remain.
constexpr VSize kMinValueSize = 1;
constexpr VSize kMinPropertySize = 4 + kMinValueSize;

// All numbers are stored little-endian.
template <class T>
void StoreLE(T value, uBYTE* bytes) {
  using U = std::make_unsigned_t<T>;
  U bits = static_cast<U>(value);
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uBYTE>(bits >> (8 * i));
}

template <class T>
T LoadLE(const uBYTE* bytes) {
  using U = std::make_unsigned_t<T>;
  U bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
  return static_cast<T>(bits);
}

class BinaryWriter {
 public:
  explicit BinaryWriter(VMemoryBuffer& buffer) : fBuffer(buffer) {}

  VError Write(const VJSONValue& value) {
    Put(kMark, sizeof(kMark));
    PutByte(kJSONBinaryVersion);
    WriteValue(value, 0);
    return fError;
  }

 private:
  void Put(const void* bytes, VSize size) {
    if (fError == VE_OK && !fBuffer.AddData(bytes, size)) fError = kToolboxErrorWrite;
  }
  void PutByte(uBYTE byte) { Put(&byte, 1); }
  void PutTag(ETag tag) { PutByte(static_cast<uBYTE>(tag)); }
  template <class T>
  void PutNumber(T value) {
    uBYTE bytes[sizeof(T)];
    StoreLE(value, bytes);
    Put(bytes, sizeof(T));
  }
  void PutCount(size_t count) {
    if (count > UINT32_MAX) fError = kToolboxErrorLimit;
    PutNumber(static_cast<uLONG>(count));
  }
  void PutString(const VString& text) {
    PutCount(static_cast<size_t>(text.GetLength()));
    std::string bytes = text.ToUTF16Bytes(false);
    Put(bytes.data(), static_cast<VSize>(bytes.size()));
  }

  // True when the container was stored before: a reference to it is stored instead.
  bool PutReferenceOrRemember(const void* container) {
    auto [found, added] = fIndex.emplace(container, static_cast<uLONG>(fIndex.size()));
    if (added) return false;
    PutTag(ETag::kReference);
    PutNumber(found->second);
    return true;
  }

  void WriteValue(const VJSONValue& value, sLONG depth) {
    if (fError != VE_OK) return;
    switch (value.GetType()) {
      case EJSONType::kUndefined:
        PutTag(ETag::kUndefined);
        return;
      case EJSONType::kNull:
        PutTag(ETag::kNull);
        return;
      case EJSONType::kBool:
        PutTag(value.GetBool() ? ETag::kTrue : ETag::kFalse);
        return;
      case EJSONType::kNumber:
        PutTag(ETag::kNumber);
        PutNumber(std::bit_cast<uLONG8>(value.GetNumber()));
        return;
      case EJSONType::kString:
        PutTag(ETag::kString);
        PutString(value.GetString());
        return;
      case EJSONType::kDate:
        PutTag(ETag::kDate);
        PutNumber(value.GetDateMilliseconds());
        return;
      case EJSONType::kArray:
        WriteArray(value.GetArray(), depth + 1);
        return;
      case EJSONType::kObject:
        WriteObject(value.GetObject(), depth + 1);
        return;
    }
  }

  bool CheckDepth(sLONG depth) {
    if (depth > kJSONMaxDepth) fError = kToolboxErrorLimit;
    return fError == VE_OK;
  }

  void WriteArray(const VJSONArray* array, sLONG depth) {
    if (!CheckDepth(depth) || PutReferenceOrRemember(array)) return;
    PutTag(ETag::kArray);
    PutCount(array->GetValues().size());
    for (const VJSONValue& item : array->GetValues()) WriteValue(item, depth);
  }

  void WriteProperties(const std::vector<std::pair<VString, VJSONValue>>& properties, sLONG depth) {
    PutCount(properties.size());
    for (const auto& [name, value] : properties) {
      PutString(name);
      WriteValue(value, depth);
    }
  }

  void WriteObject(const VJSONObject* object, sLONG depth) {
    if (!CheckDepth(depth)) return;
    IJSONObject* implementation = object->GetImplementation();
    const uLONG signature = implementation ? implementation->IJSON_GetBinarySignature() : 0;
    if (implementation && signature == 0) {
      // Stored in its place, every time it occurs: it is no container of ours.
      VJSONValue substitute;
      implementation->IJSON_GetValueToWriteToBuffer(substitute);
      if (!substitute.IsUndefined()) {
        WriteValue(substitute, depth);
        return;
      }
    }
    if (PutReferenceOrRemember(object)) return;
    if (signature == 0) {
      PutTag(ETag::kObject);
      std::vector<std::pair<VString, VJSONValue>> properties;
      for (VJSONPropertyIterator it(object); it.IsValid(); ++it) {
        properties.emplace_back(it.GetName(), it.GetValue());
      }
      WriteProperties(properties, depth);
      return;
    }
    PutTag(ETag::kSignedObject);
    PutNumber(signature);
    WriteImplementation(implementation);
    WriteProperties(object->CopyOwnProperties(), depth);
  }

  // The implementation appends an 8-byte count and that many bytes; anything else is refused,
  // since the reader could not find the end of it.
  void WriteImplementation(IJSONObject* implementation) {
    if (fError != VE_OK) return;
    const VSize start = fBuffer.GetDataSize();
    VError error = VE_OK;
    if (implementation->IJSON_WriteToBuffer(fBuffer, &error) != kJSONStatusDone) {
      fError = error != VE_OK ? error : kToolboxErrorWrite;
      return;
    }
    const VSize written = fBuffer.GetDataSize() - start;
    if (written < kBlobCountSize || LoadLE<uLONG8>(static_cast<const uBYTE*>(fBuffer.GetDataPtr()) + start) !=
                                        static_cast<uLONG8>(written - kBlobCountSize)) {
      fError = kToolboxErrorBadData;
    }
  }

  VMemoryBuffer& fBuffer;
  std::unordered_map<const void*, uLONG> fIndex;  // stored container to its reference index
  VError fError = VE_OK;
};

class BinaryReader {
 public:
  BinaryReader(const void* bytes, VSize size)
      : fStart(static_cast<const uBYTE*>(bytes)), fNext(fStart), fEnd(fStart + size) {}

  VError Read(VJSONValue& outValue) {
    if (Remaining() < kHeaderSize) return kToolboxErrorBadData;
    if (std::memcmp(fNext, kMark, sizeof(kMark)) != 0) return kToolboxErrorBadFormat;
    fNext += sizeof(kMark);
    const uBYTE version = *fNext++;
    if (version == 0) return kToolboxErrorBadFormat;
    if (version > kJSONBinaryVersion) return kToolboxErrorUnsupportedVersion;
    return ReadValue(outValue, 0);
  }

  VSize Consumed() const { return fNext - fStart; }
  // The first object that its factory could not restore.
  VError GetRestoreError() const { return fRestoreError; }

  // Empties what was read, so that references among damaged parts keep nothing alive.
  void Discard() {
    for (VJSONValue& container : fContainers) {
      if (VJSONArray* array = container.GetArray()) array->Clear();
      if (VJSONObject* object = container.GetObject()) {
        object->SetImplementation(nullptr);
        object->Clear();
      }
    }
    fContainers.clear();
  }

 private:
  VSize Remaining() const { return fEnd - fNext; }

  template <class T>
  bool Take(T& outNumber) {
    if (Remaining() < static_cast<VSize>(sizeof(T))) return false;
    outNumber = LoadLE<T>(fNext);
    fNext += sizeof(T);
    return true;
  }

  // A count of items that each take at least `itemSize` bytes.
  bool TakeCount(VSize itemSize, uLONG& outCount) {
    return Take(outCount) && static_cast<VSize>(outCount) <= Remaining() / itemSize;
  }

  bool TakeString(VString& outText) {
    uLONG count = 0;
    if (!TakeCount(sizeof(UniChar), count)) return false;
    outText = VString::FromUTF16Bytes(fNext, static_cast<size_t>(count) * sizeof(UniChar), false);
    fNext += static_cast<VSize>(count) * sizeof(UniChar);
    return true;
  }

  VError ReadValue(VJSONValue& outValue, sLONG depth) {
    uBYTE tag = 0;
    if (!Take(tag)) return kToolboxErrorBadData;
    switch (static_cast<ETag>(tag)) {
      case ETag::kUndefined:
        outValue.SetUndefined();
        return VE_OK;
      case ETag::kNull:
        outValue.SetNull();
        return VE_OK;
      case ETag::kFalse:
        outValue.SetBool(false);
        return VE_OK;
      case ETag::kTrue:
        outValue.SetBool(true);
        return VE_OK;
      case ETag::kNumber: {
        uLONG8 bits = 0;
        if (!Take(bits)) return kToolboxErrorBadData;
        outValue.SetNumber(std::bit_cast<double>(bits));
        return VE_OK;
      }
      case ETag::kString: {
        VString text;
        if (!TakeString(text)) return kToolboxErrorBadData;
        outValue.SetString(text);
        return VE_OK;
      }
      case ETag::kDate: {
        sLONG8 milliseconds = 0;
        if (!Take(milliseconds)) return kToolboxErrorBadData;
        outValue.SetDate(milliseconds);
        return VE_OK;
      }
      case ETag::kArray:
        return ReadArray(outValue, depth + 1);
      case ETag::kObject:
        return ReadObject(outValue, depth + 1, 0);
      case ETag::kSignedObject: {
        uLONG signature = 0;
        if (!Take(signature) || signature == 0) return kToolboxErrorBadData;
        return ReadObject(outValue, depth + 1, signature);
      }
      case ETag::kReference: {
        uLONG index = 0;
        if (!Take(index) || index >= fContainers.size()) return kToolboxErrorBadData;
        outValue = fContainers[index];
        return VE_OK;
      }
    }
    return kToolboxErrorBadData;
  }

  VError ReadArray(VJSONValue& outValue, sLONG depth) {
    if (depth > kJSONMaxDepth) return kToolboxErrorLimit;
    uLONG count = 0;
    if (!TakeCount(kMinValueSize, count)) return kToolboxErrorBadData;
    auto array = MakeRef<VJSONArray>();
    fContainers.emplace_back(array);  // before the items, which may refer back to it
    for (uLONG i = 0; i < count; ++i) {
      VJSONValue item;
      if (VError error = ReadValue(item, depth)) return error;
      array->Push(item);
    }
    outValue = VJSONValue(array);
    return VE_OK;
  }

  VError ReadObject(VJSONValue& outValue, sLONG depth, uLONG signature) {
    if (depth > kJSONMaxDepth) return kToolboxErrorLimit;
    const uBYTE* blob = nullptr;
    uLONG8 blobSize = 0;
    if (signature != 0) {
      if (!Take(blobSize) || blobSize > static_cast<uLONG8>(Remaining())) {
        return kToolboxErrorBadData;
      }
      blob = fNext;
      fNext += blobSize;
    }
    auto object = MakeRef<VJSONObject>();
    fContainers.emplace_back(object);
    uLONG count = 0;
    if (!TakeCount(kMinPropertySize, count)) return kToolboxErrorBadData;
    for (uLONG i = 0; i < count; ++i) {
      VString name;
      VJSONValue value;
      if (!TakeString(name)) return kToolboxErrorBadData;
      if (VError error = ReadValue(value, depth)) return error;
      object->SetProperty(name, value);
    }
    if (signature != 0) Restore(object.Get(), signature, blob, blobSize);
    outValue = VJSONValue(object);
    return VE_OK;
  }

  // Gives the object its implementation back; the object keeps its stored properties whether
  // or not that works.
  void Restore(VJSONObject* object, uLONG signature, const uBYTE* blob, uLONG8 blobSize) {
    VError error = VE_OK;
    VRefPtr<IJSONObject> implementation =
        VRefPtr<IJSONObject>::Adopt(VJSONObjectFactory::Get().CreateObject(object, signature, blob, blobSize, error));
    if (implementation) object->SetImplementation(implementation.Get());
    if (fRestoreError == VE_OK) fRestoreError = error;
  }

  const uBYTE* fStart;
  const uBYTE* fNext;
  const uBYTE* fEnd;
  std::vector<VJSONValue> fContainers;  // the arrays and objects read, in the order they began
  VError fRestoreError = VE_OK;
};

}  // namespace

VError WriteJSONValueToBuffer(const VJSONValue& value, VMemoryBuffer& buffer) {
  const VSize originalSize = buffer.GetDataSize();
  VError error = VE_OK;
  try {
    BinaryWriter writer(buffer);
    error = writer.Write(value);
  } catch (const std::bad_alloc&) {
    error = kToolboxErrorMemory;
  }
  if (error != VE_OK) buffer.SetDataSize(originalSize);
  return error;
}

VError ReadJSONValueFromBytes(const void* bytes, VSize byteCount, VJSONValue& outValue, VSize* outConsumed) {
  outValue.SetUndefined();
  if (outConsumed) *outConsumed = 0;
  if (!bytes || byteCount < 0) return kToolboxErrorBadData;
  VError error = VE_OK;
  try {
    BinaryReader reader(bytes, byteCount);
    VJSONValue value;
    error = reader.Read(value);
    if (error != VE_OK) {
      reader.Discard();
      return error;
    }
    // An object that could not be restored still leaves the value whole.
    outValue = std::move(value);
    if (outConsumed) *outConsumed = reader.Consumed();
    error = reader.GetRestoreError();
  } catch (const std::bad_alloc&) {
    error = kToolboxErrorMemory;
  }
  return error;
}

}  // namespace nubo
