/*
 * Checks DesCipher at two levels: single 64-bit blocks against published vectors and OpenSSL, and
 * whole texts. For texts, a key string of any length is folded into eight key bytes and the text
 * is zero-padded to whole blocks, then encrypted block by block into uppercase hexadecimal.
 * Decryption parses that form back and stops at the first zero byte. CourseSecrets is checked to
 * decrypt its built-in hexadecimal constants with their key strings, unless an IniFile holds a
 * replacement pair for one of them.
 */
#include "coursedata/cipher.h"
#include "coursedata/cipherkeys.h"
#include "settings/inifile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// OpenSSL's low-level DES interface is deprecated in OpenSSL 3 but is the plainest second
// opinion on single blocks; it is used here only.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <random>

namespace {

// Packs a 64-bit key most significant byte first: 0x0123456789ABCDEF gives {0x01, 0x23, ...,
// 0xEF}, the byte order the vectors and OpenSSL use.
DesCipher::RawKey rawKey(quint64 key)
{
    DesCipher::RawKey raw{};
    for (int i = 0; i < 8; ++i)
        raw[i] = static_cast<quint8>(key >> (56 - 8 * i));
    return raw;
}

// Reference single-block DES through OpenSSL. The unchecked key setup accepts any parity bits,
// which random keys have. The block is packed and unpacked most significant byte first, like
// rawKey, and encrypt false decrypts.
quint64 opensslEncrypt(const DesCipher::RawKey &key, quint64 block, bool encrypt)
{
    DES_cblock keyBlock;
    std::copy(key.begin(), key.end(), keyBlock);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&keyBlock, &schedule);
    DES_cblock in;
    DES_cblock out;
    for (int i = 0; i < 8; ++i)
        in[i] = static_cast<unsigned char>(block >> (56 - 8 * i));
    DES_ecb_encrypt(&in, &out, &schedule, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    quint64 result = 0;
    for (const unsigned char byte : out)
        result = (result << 8) | byte;
    return result;
}

// Each byte is the low eight bits of one 64-bit draw, so a given seed always yields the same
// bytes; size 0 gives an empty array.
QByteArray randomBytes(std::mt19937_64 &random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

} // namespace

TEST(DesCipher, PublishedVectors)
{
    const struct
    {
        quint64 key;
        quint64 plain;
        quint64 cipher;
    } vectors[] = {
        {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
        {0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000},
        {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815}, // "Now is t"
        {0x0101010101010101, 0x95F8A5E5DD31D900, 0x8000000000000000},
        {0x0000000000000000, 0x0000000000000000, 0x8CA64DE9C1B123A7},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x7359B2163E4EDC58},
        {0x3000000000000000, 0x1000000000000001, 0x958E6E627A05557B},
        {0x1111111111111111, 0x1111111111111111, 0xF40379AB9E0EC533},
        {0x0123456789ABCDEF, 0x1111111111111111, 0x17668DFC7292532D},
        {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0xED39D950FA74BCC4},
    };
    // Each vector is checked both ways, so encryption and decryption with one key must invert each
    // other.
    for (const auto &v : vectors) {
        const DesCipher des = DesCipher::fromRawKey(rawKey(v.key));
        EXPECT_EQ(des.encryptBlock(v.plain), v.cipher) << std::hex << v.key << ' ' << v.plain;
        EXPECT_EQ(des.decryptBlock(v.cipher), v.plain) << std::hex << v.key << ' ' << v.cipher;
    }
}

TEST(DesCipher, AgreesWithOpenSslOnRandomKeysAndBlocks)
{
    // A fixed seed keeps the 2000 cases the same on every run, and the index streamed with a
    // failure points at the case. Decryption is fed the random block directly, since any 64-bit
    // value decrypts.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 2000; ++i) {
        const DesCipher::RawKey key = rawKey(random());
        const quint64 block = random();
        const DesCipher des = DesCipher::fromRawKey(key);
        ASSERT_EQ(des.encryptBlock(block), opensslEncrypt(key, block, true)) << i;
        ASSERT_EQ(des.decryptBlock(block), opensslEncrypt(key, block, false)) << i;
    }
}

// The wrapper against OpenSSL over whole texts: key folding, zero padding, block order and
// uppercase hexadecimal output.
TEST(DesCipher, TextEncryptionAgreesWithOpenSslEcb)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 300; ++i) {
        // Key strings of 0 to 39 bytes and texts of 0 to 49 bytes cover the empty key, keys long
        // enough to fold and texts of every length modulo eight.
        const QByteArray keyString = randomBytes(random, int(random() % 40));
        const QByteArray plain = randomBytes(random, int(random() % 50));
        const DesCipher::RawKey key = DesCipher::foldKey(keyString);

        QString expected;
        // One block per started eight bytes and at least one: 0 bytes give one block, 8 give one,
        // 9 give two.
        const qsizetype blocks = std::max<qsizetype>(1, (plain.size() + 7) / 8);
        for (qsizetype b = 0; b < blocks; ++b) {
            quint64 block = 0;
            for (qsizetype j = b * 8; j < b * 8 + 8; ++j)
                block = (block << 8) | (j < plain.size() ? quint8(plain[j]) : 0);
            // Each block becomes exactly 16 digits, left-padded with zeros and uppercased, and
            // blocks are appended in text order.
            expected +=
                QStringLiteral("%1").arg(opensslEncrypt(key, block, true), 16, 16, QChar(u'0')).toUpper();
        }
        ASSERT_EQ(DesCipher(keyString).encrypt(plain), expected) << i;
    }
}

TEST(DesCipher, KeyFolding)
{
    using Raw = DesCipher::RawKey;
    // Byte i of the key string is added modulo 256 to K[(i + 1) % 8]. Nine bytes of 0xFF put two
    // into K[1], so 0x1FE wraps to 0xFE, and one into every other slot.
    const struct
    {
        QByteArray keyString;
        Raw folded;
    } cases[] = {
        {QByteArray(), {0, 0, 0, 0, 0, 0, 0, 0}},
        {"A", {0, 0x41, 0, 0, 0, 0, 0, 0}},
        {"1234567", {0, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}},
        // The eighth byte goes to K[0], the ninth is added to K[1] again.
        {"12345678", {0x38, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}},
        {"123456789", {0x38, 0x31 + 0x39, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}},
        // Sums wrap modulo 256: K[1] receives three 0x80, every other slot two.
        {QByteArray(17, '\x80'), {0, 0x80, 0, 0, 0, 0, 0, 0}},
        {QByteArray(9, '\xFF'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DesCipher::foldKey(c.keyString), c.folded) << c.keyString.toHex().constData();
        // The string constructor must fold exactly as foldKey does, so both ciphers give the same
        // block.
        EXPECT_EQ(DesCipher(c.keyString).encryptBlock(0x0123456789ABCDEF),
                  DesCipher::fromRawKey(c.folded).encryptBlock(0x0123456789ABCDEF))
            << c.keyString.toHex().constData();
    }
}

TEST(DesCipher, OneBlockPerStartedEightBytesAndRoundTrip)
{
    const DesCipher des("any key at all");
    const struct
    {
        QByteArray plain;
        qsizetype digits;
    } cases[] = {
        {QByteArray(), 16},        {"a", 16},         {"abcdefg", 16},
        {"abcdefgh", 16},          {"abcdefghi", 32}, {"0123456789ABCDEF", 32},
        {"0123456789ABCDEFx", 48}, {"così €", 32},
    };
    // Sizes count UTF-8 bytes: "così €" is six characters but nine bytes, so it takes two blocks
    // and 32 digits. Eight bytes stay one block, 9 and 16 make two, 17 make three.
    for (const auto &c : cases) {
        const QString hex = des.encrypt(c.plain);
        EXPECT_EQ(hex.size(), c.digits) << c.plain.constData();
        EXPECT_EQ(hex, hex.toUpper()) << c.plain.constData();
        // The round trip holds because none of these texts contains a zero byte, so only the
        // padding is cut.
        EXPECT_EQ(des.decrypt(hex), c.plain) << c.plain.constData();
    }
    // The empty text is one block of zero bytes.
    EXPECT_EQ(des.encrypt(QByteArray()), des.encrypt(QByteArray(8, '\0')));
    // Read as one hexadecimal number, the digits equal the block value, so a block is written most
    // significant byte first.
    EXPECT_EQ(des.encrypt(QByteArray()).toULongLong(nullptr, 16), des.encryptBlock(0));
}

TEST(DesCipher, DecryptAcceptsEitherLetterCase)
{
    const DesCipher des("case");
    const QString hex = des.encrypt("Buongiorno a tutti");
    // The digits include letters, so lowering them changes the text and the lower-case decryption
    // tests something.
    ASSERT_NE(hex, hex.toLower());
    EXPECT_EQ(des.decrypt(hex.toLower()), QByteArray("Buongiorno a tutti"));
    QString mixed = hex;
    // Lowers every other digit, so the pairs mix upper and lower case.
    for (qsizetype i = 0; i < mixed.size(); i += 2)
        mixed[i] = mixed[i].toLower();
    EXPECT_EQ(des.decrypt(mixed), QByteArray("Buongiorno a tutti"));
}

TEST(DesCipher, DecryptCutsAtFirstZeroByte)
{
    const DesCipher des("zero");
    const struct
    {
        QByteArray plain;
        QByteArray decrypted;
    } cases[] = {
        {QByteArray("abc\0def", 7), "abc"},
        {QByteArray("\0abc", 4), ""},
        {QByteArray("12345678\0xyz\0w", 14), "12345678"},
        {QByteArray("123456789012\0", 13), "123456789012"},
    };
    // Decryption ends at the first zero byte wherever it lies: a zero at the start gives empty
    // text, and a zero in the second block keeps only what came before it.
    for (const auto &c : cases)
        EXPECT_EQ(des.decrypt(des.encrypt(c.plain)), c.decrypted) << c.plain.toHex().constData();
}

// Anything encrypt() cannot have produced decrypts to nothing, without touching memory
// beyond the input.
TEST(DesCipher, DecryptRejectsWhatEncryptCannotProduce)
{
    const DesCipher des("reject");
    const QString good = des.encrypt("ventitré parole");
    // The 16 UTF-8 bytes of this text make exactly two blocks, so the shortened inputs below end
    // inside or between blocks.
    ASSERT_EQ(good.size(), 32);
    // A real decryption is not empty, so an empty result below means the input was rejected.
    ASSERT_FALSE(des.decrypt(good).isEmpty());

    QString withG = good;
    withG[20] = u'G';
    QString withSpace = good;
    withSpace[0] = u' ';
    QString withHan = good;
    withHan[31] = u'中';

    // The inputs include a character outside the hexadecimal digits, a prefix, an odd count of
    // digits and digit counts that are not whole 16-digit blocks.
    const QString inputs[] = {
        QString(),     QStringLiteral(""), withG, withSpace, withHan, QStringLiteral("0x") + good.mid(2),
        good.left(31), // odd number of digits
        good.left(10), // five bytes
        good.left(24), // twelve bytes
        good + u'0',   // one digit too many
    };
    for (const QString &input : inputs)
        EXPECT_TRUE(des.decrypt(input).isEmpty()) << input.toStdString();
}

TEST(CourseSecrets, BuiltInConstantsHaveTheirSizes)
{
    const struct
    {
        const TextKey &hex;
        const TextKey &key;
        qsizetype keyBytes;
    } rows[] = {
        {Keys::DataKeys::CoursePassword, Keys::DataKeys::CoursePasswordKey, 32},
        {Keys::DataKeys::WordTextKey, Keys::DataKeys::WordTextKeyKey, 30},
        {Keys::DataKeys::SentenceTextKey, Keys::DataKeys::SentenceTextKeyKey, 27},
    };
    for (const auto &row : rows) {
        // Each constant is 64 uppercase digits, four blocks of cipher text, and each key string
        // has a fixed UTF-8 size, so an edit that changes either length is caught.
        const QString hex = row.hex.defaultValue();
        EXPECT_EQ(hex.size(), 64) << row.hex.name;
        EXPECT_EQ(hex, hex.toUpper()) << row.hex.name;
        EXPECT_EQ(row.key.defaultValue().toUtf8().size(), row.keyBytes) << row.key.name;
    }
}

// A damaged constant would still decrypt to something, but not to printable text that
// encrypts back to the very same constant.
TEST(CourseSecrets, BuiltInSecretsArePrintableAndEncryptBackToTheirConstants)
{
    const struct
    {
        QByteArray secret;
        const TextKey &hex;
        const TextKey &key;
    } rows[] = {
        {CourseSecrets::coursePassword(nullptr), Keys::DataKeys::CoursePassword,
         Keys::DataKeys::CoursePasswordKey},
        {CourseSecrets::wordTextKey(nullptr), Keys::DataKeys::WordTextKey, Keys::DataKeys::WordTextKeyKey},
        {CourseSecrets::sentenceTextKey(nullptr), Keys::DataKeys::SentenceTextKey,
         Keys::DataKeys::SentenceTextKeyKey},
    };
    for (const auto &row : rows) {
        // At least eight bytes, each a printable ASCII character other than space.
        EXPECT_GE(row.secret.size(), 8) << row.hex.name;
        for (const char c : row.secret)
            EXPECT_TRUE(c >= 0x21 && c <= 0x7E) << row.hex.name;
        // Encrypting the secret again must give the constant; since decryption stopped at the
        // first zero byte, this shows nothing after it was lost.
        EXPECT_EQ(DesCipher(row.key.defaultValue().toUtf8()).encrypt(row.secret), row.hex.defaultValue())
            << row.hex.name;
    }
    EXPECT_NE(rows[0].secret, rows[1].secret);
    EXPECT_NE(rows[0].secret, rows[2].secret);
    EXPECT_NE(rows[1].secret, rows[2].secret);
}

TEST(CourseSecrets, SettingsOverrideEachSecretAlone)
{
    using Secret = QByteArray (*)(const IniFile *);
    const Secret secrets[] = {&CourseSecrets::coursePassword, &CourseSecrets::wordTextKey,
                              &CourseSecrets::sentenceTextKey};
    const struct
    {
        const TextKey &hex;
        const TextKey &key;
        QByteArray value;
        QByteArray keyString;
    } rows[] = {
        {Keys::DataKeys::CoursePassword, Keys::DataKeys::CoursePasswordKey, "altra-password",
         "chiave di prova per la password"},
        {Keys::DataKeys::WordTextKey, Keys::DataKeys::WordTextKeyKey, "parole", "chiave parole"},
        {Keys::DataKeys::SentenceTextKey, Keys::DataKeys::SentenceTextKeyKey, "frasi", "chiave frasi"},
    };
    // Each pass starts from an empty settings file in a new folder and overrides one secret;
    // before the write, every secret read through the settings equals its built-in value.
    for (int overridden = 0; overridden < 3; ++overridden) {
        QTemporaryDir dir;
        IniFile settings(dir.path() + QStringLiteral("/Config.ini"));
        for (const Secret secret : secrets)
            EXPECT_EQ(secret(&settings), secret(nullptr)) << "before overriding " << overridden;

        const auto &row = rows[overridden];
        // The stored hexadecimal is made with the very key string written next, so the secret
        // decrypts to the chosen value; both entries are written for that one secret.
        ASSERT_TRUE(settings.write(row.hex, DesCipher(row.keyString).encrypt(row.value)));
        ASSERT_TRUE(settings.write(row.key, QString::fromUtf8(row.keyString)));
        for (int i = 0; i < 3; ++i) {
            // Only the overridden secret changes; the other two still come from the built-in
            // constants.
            const QByteArray expected = i == overridden ? row.value : secrets[i](nullptr);
            EXPECT_EQ(secrets[i](&settings), expected) << "overridden " << overridden << ", read " << i;
        }
    }
}
