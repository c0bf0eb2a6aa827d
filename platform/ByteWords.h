#pragma once
// Eight bytes tested as one word, for the scans that pass over whole grids and files: a high bit
// for each byte that matches, then the first match or all of them as bits.
#include <cstdint>

namespace zem {

constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = kEachByte * 0x80;

// The high bit of each byte of the word that is zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = kEachByte * 0x7f;
    return ~(((word & kLow7) + kLow7) | word) & kHighBits;
}

// The high bit of each byte of the word that is not zero.
constexpr std::uint64_t NonZeroBytes(std::uint64_t word) { return ~ZeroBytes(word) & kHighBits; }

// The high bit of each byte of the word that holds the value.
constexpr std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t value) { return ZeroBytes(word ^ (kEachByte * value)); }

// The high bits as eight bits, that of the word's lowest byte lowest.
constexpr unsigned GatherHighBits(std::uint64_t high)
{
    return static_cast<unsigned>(((high >> 7) * 0x0102040810204080u) >> 56);
}

static_assert(GatherHighBits(BytesEqual(0x0000640032000064u, 100)) == 0b00100001);
static_assert(GatherHighBits(ZeroBytes(0xff00ff00ff00ff00u)) == 0b01010101);

}  // namespace zem
