// Byte order: the machine's own, and reversing the bytes of one value.
#pragma once

#include <bit>
#include <type_traits>

namespace nubo {

enum class VByteOrder { kBigEndian, kLittleEndian };

constexpr VByteOrder kNativeByteOrder =
    std::endian::native == std::endian::big ? VByteOrder::kBigEndian : VByteOrder::kLittleEndian;

// The value with its bytes in the reverse order.
template <class T>
requires std::is_integral_v<T>
constexpr T ByteSwap(T value) {
  using U = std::make_unsigned_t<T>;
  U in = static_cast<U>(value);
  U out = 0;
  for (unsigned i = 0; i < sizeof(T); ++i) {
    out = static_cast<U>((out << 8) | (in & 0xFFu));
    in = static_cast<U>(in >> 8);
  }
  return static_cast<T>(out);
}

}  // namespace nubo
