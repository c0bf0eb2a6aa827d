/*
 * Computes MD5 digests as lowercase hex. CMd5 keeps four state words, a running bit count and a
 * 64-byte buffer holding the unfinished block. Update feeds bytes through Transform one block at a
 * time. Final pads the message, appends its length, reads out the state and resets the object for
 * another message. Md5HexDigest hashes one buffer, and Md5HexInPlace hashes a text's GBK bytes.
 */
#include "app/shared/Md5.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// Per-step additive constants, indexed by step 0 to 63.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// The left-rotation amount of each step; each round of 16 steps repeats its own four amounts.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
    5, 9, 14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21,
    6, 10, 15, 21, 6, 10, 15, 21,
};

// n lies between 4 and 23 for every entry of kShift, so neither shift reaches 32.
std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

}  // namespace

CMd5::CMd5()
{
    Reset();
}

void CMd5::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bitCount = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void CMd5::Transform(const unsigned char block[64])
{
    std::uint32_t x[16];
    // Words are read little-endian, byte 0 lowest, whatever the host's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each group of 16 steps uses its own mixing function and its own order g of the message
        // words.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four working words rotate one place per step; after step 63 they are added into the
        // state.
        const std::uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const void* bytes, std::size_t length)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    // The bytes already waiting in the buffer are taken before the count grows. With 70 bytes fed,
    // 6 wait; adding 60 more fills the block with 58, transforms it and keeps the last 2.
    std::size_t used = static_cast<std::size_t>((m_bitCount / 8) % 64);
    m_bitCount += static_cast<std::uint64_t>(length) * 8;
    if (used > 0) {
        const std::size_t take = std::min(length, 64 - used);
        std::memcpy(m_buffer + used, in, take);
        used += take;
        in += take;
        length -= take;
        // Too few bytes to fill the block: everything waits for the next call.
        if (used < 64)
            return;
        Transform(m_buffer);
    }
    // Whole blocks are hashed straight from the input, without copying.
    for (; length >= 64; in += 64, length -= 64)
        Transform(in);
    if (length > 0)
        std::memcpy(m_buffer, in, length);
}

std::string CMd5::Final()
{
    // The message length is taken before padding, because the padding's own Update calls raise
    // m_bitCount.
    const std::uint64_t bits = m_bitCount;
    unsigned char padding[72] = {0x80};
    const std::size_t used = static_cast<std::size_t>((bits / 8) % 64);
    // Pads with 0x80 and then zeros until the length is 56 mod 64. With 10 bytes used it adds 46;
    // with 60 used it adds 60, spilling into a second block. At most 64 bytes are needed, so 72
    // are enough.
    Update(padding, used < 56 ? 56 - used : 120 - used);
    unsigned char length[8];
    // The bit count follows as 8 little-endian bytes, which completes the last block.
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(bits >> (8 * i));
    Update(length, 8);

    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint32_t word : m_state)
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(word >> (8 * i));
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    // Reset makes the object ready for a new message once the digest has been read.
    Reset();
    return hex;
}

std::string Md5HexDigest(const void* bytes, std::size_t length)
{
    CMd5 md5;
    md5.Update(bytes, length);
    return md5.Final();
}

void Md5HexInPlace(std::string& text)
{
    std::string gbk;
    // Hashes the text's GBK bytes; when the conversion fails, the UTF-8 bytes are hashed as they
    // stand.
    if (!zem::Utf8ToGbk(text, gbk))
        gbk = text;
    text = Md5HexDigest(gbk.data(), gbk.size());
}
