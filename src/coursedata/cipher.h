#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

// The cipher that guards the course password, the text-field keys and the enciphered text
// fields: DES (FIPS 46-3) in ECB mode, keyed by folding a key string of any length into
// eight bytes, with zero padding and hexadecimal text on the outside.
//
// A DesCipher holds the sixteen round keys of one key; build it once and reuse it. All
// methods are const and touch no shared state, so one object may serve several threads.
class DesCipher
{
public:
    using RawKey = std::array<quint8, 8>;

    // The key string's byte i (counting from 1) is added, modulo 256, into K[i mod 8]: the
    // first seven bytes land in K[1]..K[7], the eighth in K[0], the ninth in K[1] again.
    static RawKey foldKey(QByteArrayView keyString);

    explicit DesCipher(QByteArrayView keyString);
    // The eight bytes are the DES key as it is (parity bits ignored), without folding.
    static DesCipher fromRawKey(const RawKey &key);

    // One 8-byte block, first byte in the most significant position.
    quint64 encryptBlock(quint64 block) const;
    quint64 decryptBlock(quint64 block) const;

    // Zero-padded 8-byte blocks, each written as 16 uppercase hexadecimal digits; the empty
    // input still gives one block.
    QString encrypt(QByteArrayView plain) const;

    // Hexadecimal digits of either case to bytes, cut at the first zero byte. Only what
    // encrypt() can produce is accepted: anything else (an empty text, a character that is
    // not a hexadecimal digit, an odd number of digits or a byte count that is not a
    // multiple of 8) gives an empty result.
    QByteArray decrypt(QStringView hex) const;

private:
    DesCipher() = default;
    void setKey(const RawKey &key);
    quint64 crypt(quint64 block, bool decrypting) const;

    std::array<quint64, 16> m_roundKeys{};
};
