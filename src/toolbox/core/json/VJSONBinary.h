// Binary storage of JSON values: the host's records and variables.
//
// The stored form starts with a 4-byte mark and a format version, then holds one tagged value.
// Arrays and objects reached twice are stored once and referred back to, so sharing and cycles
// survive storage. An object whose implementation has a binary signature is stored as that
// signature, what its IJSON_WriteToBuffer appends (an 8-byte little-endian count and that many
// bytes), then its own plain properties; it is restored with those properties first, and then
// through the factory callback of its signature (VJSONObjectFactory).
//
// Reading trusts nothing: every count is checked against the bytes that remain before anything
// is allocated, and nesting stops at kJSONMaxDepth.
#pragma once

#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

constexpr uBYTE kJSONBinaryVersion = 1;

// Appends the value to `buffer`. On failure the buffer is as it was.
VError WriteJSONValueToBuffer(const VJSONValue& value, VMemoryBuffer& buffer);

// Reads a value stored by WriteJSONValueToBuffer from `bytes`. `outConsumed`, when not null,
// receives the count of bytes read. Damaged bytes give kToolboxErrorBadData (or
// kToolboxErrorBadFormat when the mark is wrong, kToolboxErrorUnsupportedVersion for a newer
// format, kToolboxErrorLimit for too deep nesting) and an undefined value.
//
// An object that its factory cannot restore stays a plain object with its stored properties;
// the value is still read whole, and the first such error is answered.
VError ReadJSONValueFromBytes(const void* bytes, VSize byteCount, VJSONValue& outValue, VSize* outConsumed = nullptr);

}  // namespace nubo
