#include "pdb/double_bytes.h"

#include <bit>
#include <cstring>

namespace zentrip {

// One per thread, so that conversions on several threads never share it.
thread_local std::array<std::uint8_t, pdb::kDoubleSize> G_DoubleBytes{};

namespace {

// A word read or written in memory as it stands in the file, most
// significant byte first, from or to the machine's order; compilers make one
// byte-swap instruction of the shifts.
std::uint64_t SwapToBigEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return word;
    word = ((word & 0x00FF00FF00FF00FF) << 8) | ((word >> 8) & 0x00FF00FF00FF00FF);
    word = ((word & 0x0000FFFF0000FFFF) << 16) | ((word >> 16) & 0x0000FFFF0000FFFF);
    return (word << 32) | (word >> 32);
}

}  // namespace

std::int16_t SwapInt16(std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((bits << 8) | (bits >> 8)));
}

void DoubleToBytes(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (std::size_t slot = 0; slot < G_DoubleBytes.size(); ++slot)
        G_DoubleBytes[slot] = static_cast<std::uint8_t>(bits >> (56 - 8 * slot));
}

void WriteDoubleBigEndian(std::string& file, double value) {
    DoubleToBytes(value);
    for (const std::uint8_t byte : G_DoubleBytes) file += static_cast<char>(byte);
}

double BytesToDouble() {
    std::uint64_t bits = 0;
    for (const std::uint8_t byte : G_DoubleBytes) bits = (bits << 8) | byte;
    return std::bit_cast<double>(bits);
}

double DoubleFromBigEndian(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::bit_cast<double>(SwapToBigEndian(word));
}

void PutDoubleBigEndian(char* out, double value) {
    const std::uint64_t word = SwapToBigEndian(std::bit_cast<std::uint64_t>(value));
    std::memcpy(out, &word, sizeof word);
}

}  // namespace zentrip
