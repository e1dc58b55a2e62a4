#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pdb/pdb_layout.h"

namespace zentrip {

// Program-wide: the eight bytes through which a coordinate moves between its
// value and the file. Slot 0 holds the most significant byte of the IEEE 754
// double (sign and high exponent bits), slot 7 the least significant byte of
// the mantissa.
extern thread_local std::array<std::uint8_t, pdb::kDoubleSize> G_DoubleBytes;

// `value` with its two bytes exchanged: 0x0188 gives 0x8801. Stored
// little-endian, the result puts `value` big-endian into the file.
std::int16_t SwapInt16(std::int16_t value);

// Fills G_DoubleBytes with the bytes of `value`, most significant first.
void DoubleToBytes(double value);

// Fills G_DoubleBytes with `value` and appends its eight slots to `file`.
void WriteDoubleBigEndian(std::string& file, double value);

// The double whose bytes G_DoubleBytes holds, most significant first. Any bit
// pattern is returned unchanged.
double BytesToDouble();

// The whole-word ways for records in bulk, which give the same bytes and
// values as the slots above without going through them byte by byte.
// The double whose eight bytes at `bytes` are most significant first.
double DoubleFromBigEndian(const char* bytes);
// Stores the eight bytes of `value` at `out`, most significant first.
void PutDoubleBigEndian(char* out, double value);

}  // namespace zentrip
