#include "pdb/double_bytes.h"

#include <bit>

namespace zentrip {

std::array<std::uint8_t, pdb::kDoubleSize> G_DoubleBytes{};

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

}  // namespace zentrip
