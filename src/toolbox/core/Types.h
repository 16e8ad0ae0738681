// Basic types of the toolbox: sizes, characters, four-character codes and error codes.
#pragma once

#include <cstdint>

namespace nubo {

using sLONG = int32_t;
using uLONG = uint32_t;
using sLONG8 = int64_t;
using uLONG8 = uint64_t;
using sWORD = int16_t;
using uWORD = uint16_t;
using uBYTE = uint8_t;
using sBYTE = int8_t;
using Real = double;
using GReal = double;
using UniChar = char16_t;
using VIndex = int32_t;
using VSize = int64_t;
using OsType = uint32_t;

// A four-character code: its bytes, from the most significant down, are the characters.
constexpr OsType FourCC(const char (&code)[5]) {
  return (static_cast<OsType>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<OsType>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<OsType>(static_cast<uint8_t>(code[2])) << 8) | static_cast<OsType>(static_cast<uint8_t>(code[3]));
}

// An error code: a signature in the high 32 bits and a number in the low 32 bits; 0 is no error.
using VError = uint64_t;
constexpr VError VE_OK = 0;

constexpr VError MakeError(OsType signature, uint32_t number) {
  return (static_cast<VError>(signature) << 32) | number;
}
constexpr OsType ErrorSignature(VError error) { return static_cast<OsType>(error >> 32); }
constexpr uint32_t ErrorNumber(VError error) { return static_cast<uint32_t>(error & 0xFFFFFFFFu); }

// The toolbox's own errors.
constexpr OsType kToolboxSignature = FourCC("nubo");
constexpr VError kToolboxErrorMemory = MakeError(kToolboxSignature, 100);
constexpr VError kToolboxErrorFileNotFound = MakeError(kToolboxSignature, 200);
constexpr VError kToolboxErrorRead = MakeError(kToolboxSignature, 201);
constexpr VError kToolboxErrorBadFormat = MakeError(kToolboxSignature, 207);
constexpr VError kToolboxErrorUnsupportedVersion = MakeError(kToolboxSignature, 212);
constexpr VError kToolboxErrorBadData = MakeError(kToolboxSignature, 215);
constexpr VError kToolboxErrorWrite = MakeError(kToolboxSignature, 216);
constexpr VError kToolboxErrorLimit = MakeError(kToolboxSignature, 220);
// A thread waited in vain for the turn of the cooperative tasks.
constexpr VError kToolboxErrorTurnNotGiven = MakeError(kToolboxSignature, 230);
constexpr VError kToolboxErrorMemoryWriter = MakeError(kToolboxSignature, 607);
constexpr VError kToolboxErrorNoComponent = MakeError(kToolboxSignature, 1003);
constexpr VError kToolboxErrorLibraryMessage = MakeError(kToolboxSignature, 1008);

}  // namespace nubo
