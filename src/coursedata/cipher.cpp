/*
 * Implements single DES in ECB mode. setKey applies PC-1, the per-round rotations and PC-2 to fill
 * sixteen 48-bit round keys. crypt runs the initial permutation through byte lookup tables, then
 * sixteen Feistel rounds that use combined S-box and P tables, then the final permutation; for
 * decryption it walks the round keys in reverse. encrypt and decrypt wrap blocks in zero padding
 * and uppercase hexadecimal text. foldKey turns a key string of any length into the eight key
 * bytes.
 */
#include "cipher.h"

#include <algorithm>
#include <cstddef>

namespace {

// The tables of FIPS 46-3, numbered as printed there: bit 1 is the most significant bit of
// the first byte.

constexpr std::array<quint8, 64> kInitialPermutation{
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

// P, applied to the 32-bit S-box output in every round.
constexpr std::array<quint8, 32> kRoundPermutation{16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                                   26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                                   3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

// PC-1 drops every eighth key bit (the parity bits) and orders the remaining 56 bits as C followed
// by D, 28 bits each.
constexpr std::array<quint8, 56> kPermutedChoice1{57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                                  10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                                  63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                                  14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// PC-2 picks 48 of the 56 rotated key bits; its positions count within the 56-bit C‖D value.
constexpr std::array<quint8, 48> kPermutedChoice2{
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// These are left rotations of C and D before each round. They add up to 28, so after round 16 both
// halves are back where PC-1 left them.
constexpr std::array<quint8, 16> kKeyShifts{1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Eight boxes of four rows of sixteen.
constexpr quint8 kSBoxes[8][64]{
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Output bit i (counting from 1, most significant first) is input bit table[i - 1] of an
// inputBits-wide value.
template <std::size_t N>
constexpr quint64 permute(quint64 in, int inputBits, const std::array<quint8, N> &table)
{
    // One bit is shifted in per table entry, so the result is N bits wide and most significant
    // first. For example, with inputBits 64, position 58 reads bit (in >> 6).
    quint64 out = 0;
    for (const quint8 position : table)
        out = (out << 1) | ((in >> (inputBits - position)) & 1);
    return out;
}

// If output i takes input bit table[i], the inverse sends that bit back to position i.
constexpr std::array<quint8, 64> inverse(const std::array<quint8, 64> &table)
{
    std::array<quint8, 64> result{};
    for (std::size_t i = 0; i < table.size(); ++i)
        result[table[i] - 1] = static_cast<quint8>(i + 1);
    return result;
}

// FP is derived from IP, so the two permutations cannot disagree.
constexpr std::array<quint8, 64> kFinalPermutation = inverse(kInitialPermutation);

constexpr bool isPermutation(const std::array<quint8, 64> &table)
{
    std::array<bool, 64> seen{};
    for (const quint8 position : table) {
        if (position < 1 || position > 64 || seen[position - 1])
            return false;
        seen[position - 1] = true;
    }
    return true;
}

// A repeated or out-of-range entry in IP would leave inverse() with gaps and break decryption;
// this check turns that into a compile error.
static_assert(isPermutation(kInitialPermutation));
// Spot-checks the derived FP against its first and last entries in FIPS 46-3.
static_assert(kFinalPermutation[0] == 40 && kFinalPermutation[63] == 25);

// A 64-bit permutation applied byte by byte: each input byte's share of the output is
// looked up, so a block costs eight lookups instead of 64 bit moves.
using ByteTables = std::array<std::array<quint64, 256>, 8>;

// Entry [byte][value] is the permutation of a block with only that byte set, where byte 0 is the
// most significant. A bit permutation maps the OR of inputs to the OR of outputs, so OR-ing the
// eight looked-up entries gives the full result.
constexpr ByteTables byteTables(const std::array<quint8, 64> &table)
{
    ByteTables result{};
    for (int byte = 0; byte < 8; ++byte) {
        for (int value = 0; value < 256; ++value)
            result[byte][value] = permute(quint64(value) << (56 - 8 * byte), 64, table);
    }
    return result;
}

// Each of these tables holds 8 × 256 × 8 bytes, which is 16 KiB.
const ByteTables kInitialTables = byteTables(kInitialPermutation);
const ByteTables kFinalTables = byteTables(kFinalPermutation);

quint64 permuteBytes(const ByteTables &tables, quint64 in)
{
    quint64 out = 0;
    // The eight contributions come from disjoint input bits, so they land on disjoint output bits
    // and OR merges them without loss.
    for (int byte = 0; byte < 8; ++byte)
        out |= tables[byte][(in >> (56 - 8 * byte)) & 0xFF];
    return out;
}

// The S-boxes followed by the round permutation, indexed by the box's 6-bit input as it
// comes (row from the outer bits, column from the inner four).
using SpBoxes = std::array<std::array<quint32, 64>, 8>;

constexpr SpBoxes spBoxes()
{
    SpBoxes result{};
    for (int box = 0; box < 8; ++box) {
        for (int input = 0; input < 64; ++input) {
            // The row comes from the outer bits, input bit 5 and bit 0. For example, input 33
            // (binary 100001) gives row 3 and column 0.
            const int row = ((input >> 4) & 2) | (input & 1);
            const int column = (input >> 1) & 0xF;
            // The box's 4-bit result is placed at that box's nibble of the S output, box 0
            // highest, so P can be applied one box at a time. Because the boxes set disjoint bits,
            // feistel can simply OR them.
            const quint64 out = quint64(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
            result[box][input] = static_cast<quint32>(permute(out, 32, kRoundPermutation));
        }
    }
    return result;
}

const SpBoxes kSpBoxes = spBoxes();

// E takes six bits at every fourth position of the half block, wrapping at the ends. Copying FIPS
// bit 32 above bit 1 and bit 1 below bit 32 makes each group a plain shift of one 34-bit value.
quint32 feistel(quint32 right, quint64 roundKey)
{
    // The expansion E takes six bits at every fourth position of the half block, wrapping
    // around: with bit 32 copied above bit 1 and bit 1 below bit 32 the groups are plain
    // shifts of one 34-bit value.
    const quint64 wrapped = (quint64(right & 1) << 33) | (quint64(right) << 1) | (right >> 31);
    quint32 out = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 reads bits 33…28 of wrapped, which are FIPS bits 32, 1, 2, 3, 4, 5, together with
        // the top six bits of the 48-bit round key. Box 7 reads the low six bits of each.
        const unsigned input = ((wrapped >> (28 - 4 * box)) ^ (roundKey >> (42 - 6 * box))) & 0x3F;
        out |= kSpBoxes[box][input];
    }
    return out;
}

// Returns -1 for anything outside 0-9, A-F and a-f; decrypt() treats that as invalid input.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

DesCipher::RawKey DesCipher::foldKey(QByteArrayView keyString)
{
    RawKey key{};
    for (qsizetype i = 0; i < keyString.size(); ++i) {
        // Sums wrap modulo 256; for example, 0xF0 followed by 0x20 in the same slot leaves 0x10.
        quint8 &slot = key[(i + 1) % 8];
        slot = static_cast<quint8>(slot + static_cast<quint8>(keyString[i]));
    }
    return key;
}

DesCipher::DesCipher(QByteArrayView keyString)
{
    setKey(foldKey(keyString));
}

// Skips folding. The private default constructor leaves the round keys at zero until setKey fills
// them.
DesCipher DesCipher::fromRawKey(const RawKey &key)
{
    DesCipher cipher;
    cipher.setKey(key);
    return cipher;
}

void DesCipher::setKey(const RawKey &key)
{
    // Key byte 0 becomes the most significant byte, matching FIPS bit numbering.
    quint64 key64 = 0;
    for (const quint8 byte : key)
        key64 = (key64 << 8) | byte;

    const quint64 halves = permute(key64, 64, kPermutedChoice1);
    constexpr quint32 kMask28 = 0x0FFFFFFF;
    // C is the upper 28 bits of the 56-bit PC-1 result, and D is the lower 28.
    quint32 c = static_cast<quint32>(halves >> 28) & kMask28;
    quint32 d = static_cast<quint32>(halves) & kMask28;
    for (std::size_t round = 0; round < m_roundKeys.size(); ++round) {
        const int shift = kKeyShifts[round];
        // A 28-bit left rotation; the mask drops the bits shifted past bit 27.
        c = ((c << shift) | (c >> (28 - shift))) & kMask28;
        d = ((d << shift) | (d >> (28 - shift))) & kMask28;
        // Each round key is PC-2 of C‖D after that round's rotation, so the rotations build on one
        // another.
        m_roundKeys[round] = permute((quint64(c) << 28) | d, 56, kPermutedChoice2);
    }
}

quint64 DesCipher::crypt(quint64 block, bool decrypting) const
{
    const quint64 permuted = permuteBytes(kInitialTables, block);
    quint32 left = static_cast<quint32>(permuted >> 32);
    quint32 right = static_cast<quint32>(permuted);
    for (int round = 0; round < 16; ++round) {
        // Decryption runs the same network with the round keys in reverse order.
        const quint64 roundKey = m_roundKeys[decrypting ? 15 - round : round];
        const quint32 next = left ^ feistel(right, roundKey);
        left = right;
        right = next;
    }
    // The halves are not swapped after the last round.
    return permuteBytes(kFinalTables, (quint64(right) << 32) | left);
}

quint64 DesCipher::encryptBlock(quint64 block) const
{
    return crypt(block, false);
}

quint64 DesCipher::decryptBlock(quint64 block) const
{
    return crypt(block, true);
}

QString DesCipher::encrypt(QByteArrayView plain) const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // There is always at least one block. An empty input gives 16 digits, and 9 bytes give 2
    // blocks, or 32 digits.
    const qsizetype blocks = std::max<qsizetype>(1, (plain.size() + 7) / 8);
    QString hex(blocks * 16, Qt::Uninitialized);
    QChar *out = hex.data();
    for (qsizetype b = 0; b < blocks; ++b) {
        quint64 block = 0;
        for (qsizetype i = b * 8; i < b * 8 + 8; ++i)
            block = (block << 8) | (i < plain.size() ? static_cast<quint8>(plain[i]) : 0);
        const quint64 cipherBlock = encryptBlock(block);
        // Nibble 15 is written first, so the digits read most significant first.
        for (int nibble = 15; nibble >= 0; --nibble)
            *out++ = QLatin1Char(kDigits[(cipherBlock >> (4 * nibble)) & 0xF]);
    }
    return hex;
}

QByteArray DesCipher::decrypt(QStringView hex) const
{
    // Only whole 16-digit blocks are accepted.
    if (hex.isEmpty() || hex.size() % 16 != 0)
        return {};
    QByteArray plain;
    plain.reserve(hex.size() / 2);
    for (qsizetype b = 0; b < hex.size(); b += 16) {
        quint64 block = 0;
        for (qsizetype i = b; i < b + 16; ++i) {
            const int value = hexValue(hex[i]);
            // One bad digit anywhere discards the whole result, including blocks already
            // decrypted.
            if (value < 0)
                return {};
            block = (block << 4) | unsigned(value);
        }
        const quint64 plainBlock = decryptBlock(block);
        for (int byte = 7; byte >= 0; --byte)
            plain.append(static_cast<char>(plainBlock >> (8 * byte)));
    }
    // Cutting at the first zero removes the padding that encrypt() added.
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    return plain;
}
