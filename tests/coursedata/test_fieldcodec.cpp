/*
 * Checks FieldCodec, which turns each of the four course text fields into a stored string and
 * back. Per these tests, DanCi and CiYi are enciphered with a word key and JuZi and JuYi with a
 * sentence key. Before enciphering, DanCi and JuZi text becomes UTF-8 bytes and CiYi and JuYi text
 * becomes code page 936 bytes. The keys are built in or read from settings, and decode returns
 * empty text for null, empty or damaged input.
 */
#include "coursedata/cipher.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/fieldcodec.h"
#include "settings/inifile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each field a printable name for gtest failure messages; the trailing "?" covers a value
// outside the four enumerators, since the switch would fall out of it without a return.
const char *fieldName(Field field)
{
    switch (field) {
    case Field::DanCi:
        return "DanCi";
    case Field::CiYi:
        return "CiYi";
    case Field::JuZi:
        return "JuZi";
    case Field::JuYi:
        return "JuYi";
    }
    return "?";
}

// Every Field value, so loops over this array cover all four fields.
constexpr Field kAllFields[] = {Field::DanCi, Field::CiYi, Field::JuZi, Field::JuYi};

} // namespace

TEST(FieldCodec, TextsRoundTrip)
{
    const FieldCodec codec;
    const struct
    {
        Field field;
        const char *text;
    } cases[] = {
        {Field::DanCi, "così"},
        {Field::DanCi, "però"},
        {Field::DanCi, "lunedì"},
        {Field::DanCi, "perché"},
        {Field::DanCi, "ṡ"}, // no 8-bit page holds it; UTF-8 does
        {Field::DanCi, "casa"},
        {Field::DanCi, ""},
        {Field::JuZi, "L’ho visto ieri, però non mi ha salutato."},
        {Field::JuZi, "Così è la vita… lunedì torno."},
        {Field::CiYi, "星期一"},
        {Field::CiYi, "n. 苹果；水果（复数）"},
        {Field::CiYi, "欧元符号€"},
        {Field::JuYi, "我昨天看见他了，但是他没有跟我打招呼。"},
        {Field::JuYi, ""},
    };
    // Each case, including both empty strings, must come back unchanged from encode followed by
    // decode.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString stored = codec.encode(c.field, text);
        // The stored form is at least 16 characters even for empty text, so an empty field still
        // stores a non-empty string.
        EXPECT_GE(stored.size(), 16) << fieldName(c.field) << ' ' << c.text;
        EXPECT_EQ(codec.decode(c.field, stored), text) << fieldName(c.field) << ' ' << c.text;
    }
}

TEST(FieldCodec, ByteForms)
{
    const struct
    {
        Field field;
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {Field::DanCi, "casa", "casa"},
        {Field::DanCi, "così", "cos\xC3\xAC"},
        {Field::JuZi, "L’ho", "L\xE2\x80\x99ho"},
        {Field::CiYi, "中文", "\xD6\xD0\xCE\xC4"},
        {Field::JuYi, "你好!", "\xC4\xE3\xBA\xC3!"},
        {Field::CiYi, "€", "\x80"}, // code page 936, not GB2312
    };
    // toBytes and fromBytes are static and give the byte form a field takes before enciphering;
    // each case checks both directions against the same bytes.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(FieldCodec::toBytes(c.field, text), c.bytes) << fieldName(c.field) << ' ' << c.text;
        EXPECT_EQ(FieldCodec::fromBytes(c.field, c.bytes), text) << fieldName(c.field) << ' ' << c.text;
    }
}

// One "?" per character GBK lacks, whatever the converter would put there by itself.
TEST(FieldCodec, ChineseFieldsStoreQuestionMarkForWhatGbkCannotHold)
{
    const FieldCodec codec;
    const struct
    {
        Field field;
        const char *text;
        const char *decoded;
    } cases[] = {
        {Field::CiYi, "ṡ", "?"},       {Field::CiYi, "苹果😀", "苹果?"},
        {Field::JuYi, "😀😀好", "??好"}, {Field::JuYi, "ṡì中", "?ì中"}, // ì is in GBK's pinyin letters
        {Field::CiYi, "ภาษา", "????"},
    };
    // Decoding shows what encode stored: each character outside GBK became one "?", while
    // characters GBK holds, such as the Chinese ones and ì, survive.
    for (const auto &c : cases) {
        const QString stored = codec.encode(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(codec.decode(c.field, stored), QString::fromUtf8(c.decoded))
            << fieldName(c.field) << ' ' << c.text;
    }

    // Lone surrogates, wherever they stand, are characters GBK cannot hold as well.
    const struct
    {
        QString text;
        QByteArray bytes;
    } lone[] = {
        {QStringLiteral("a") + QChar(0xD800), "a?"},
        {QStringLiteral("a") + QChar(0xDC00) + u'b', "a?b"},
        {QChar(0xD800) + QStringLiteral("a"), "?a"},
    };
    // A lone surrogate becomes one "?" and its neighbours keep their place, whether it leads, ends
    // or sits inside the text.
    for (const auto &c : lone)
        EXPECT_EQ(FieldCodec::toBytes(Field::CiYi, c.text), c.bytes) << c.bytes.constData();
}

TEST(FieldCodec, WordsUseTheWordKeyAndSentencesTheSentenceKey)
{
    const QByteArray wordKey = "word key";
    const QByteArray sentenceKey = "sentence key";
    const FieldCodec codec(wordKey, sentenceKey);
    const QString text = QStringLiteral("abc");
    const struct
    {
        Field field;
        const QByteArray &key;
        const QByteArray &otherKey;
    } rows[] = {
        {Field::DanCi, wordKey, sentenceKey},
        {Field::CiYi, wordKey, sentenceKey},
        {Field::JuZi, sentenceKey, wordKey},
        {Field::JuYi, sentenceKey, wordKey},
    };
    // ASCII text has the same bytes in both byte forms, so encode must equal plain DES encryption
    // of "abc" under the field's key, and decoding with the other key must not give the text back.
    for (const auto &row : rows) {
        EXPECT_EQ(codec.encode(row.field, text), DesCipher(row.key).encrypt("abc")) << fieldName(row.field);
        EXPECT_NE(codec.decode(row.field, DesCipher(row.otherKey).encrypt("abc")), text)
            << fieldName(row.field);
    }
}

TEST(FieldCodec, BuiltInKeysAndKeysFromSettings)
{
    const QString text = QStringLiteral("ciao");
    // The default constructor must match passing the built-in keys from CourseSecrets with no
    // settings.
    const FieldCodec builtIn;
    const FieldCodec explicitKeys(CourseSecrets::wordTextKey(nullptr),
                                  CourseSecrets::sentenceTextKey(nullptr));
    for (const Field field : kAllFields)
        EXPECT_EQ(builtIn.encode(field, text), explicitKeys.encode(field, text)) << fieldName(field);

    QTemporaryDir dir;
    IniFile settings(dir.path() + QStringLiteral("/Config.ini"));
    // The word key is stored enciphered with "k", and WordTextKeyKey names that key; the codec
    // built from these settings must decipher it and use "another word key" for DanCi.
    ASSERT_TRUE(settings.write(Keys::DataKeys::WordTextKey, DesCipher("k").encrypt("another word key")));
    ASSERT_TRUE(settings.write(Keys::DataKeys::WordTextKeyKey, QStringLiteral("k")));
    const FieldCodec fromSettings(&settings);
    EXPECT_EQ(fromSettings.encode(Field::DanCi, text), DesCipher("another word key").encrypt("ciao"));
    // No sentence key is in the settings, so sentence fields fall back to the built-in key.
    EXPECT_EQ(fromSettings.encode(Field::JuZi, text), builtIn.encode(Field::JuZi, text));
}

TEST(FieldCodec, NullEmptyAndDamagedFieldsDecodeToEmpty)
{
    const FieldCodec codec;
    // A valid DanCi value with its first character changed; it is decoded under every field, not
    // just DanCi.
    const QString damaged = codec.encode(Field::DanCi, QStringLiteral("ciao")).replace(0, 1, u'G');
    for (const Field field : kAllFields) {
        EXPECT_TRUE(codec.decode(field, QString()).isEmpty()) << fieldName(field);
        EXPECT_TRUE(codec.decode(field, QStringLiteral("")).isEmpty()) << fieldName(field);
        EXPECT_TRUE(codec.decode(field, damaged).isEmpty()) << fieldName(field);
        // Three characters, shorter than the 16 that every encoded value has, so no encode call
        // could have produced it.
        EXPECT_TRUE(codec.decode(field, QStringLiteral("ABC")).isEmpty()) << fieldName(field);
    }
}

TEST(FieldCodec, TextEndsAtItsFirstNulCharacter)
{
    const FieldCodec codec;
    // Characters after the first NUL are dropped on the round trip in both byte forms, leaving
    // "ciao" and "你好".
    const QString foreign = QStringLiteral("ciao") + QChar(u'\0') + QStringLiteral("mondo");
    const QString chinese = QStringLiteral("你好") + QChar(u'\0') + QStringLiteral("世界");
    EXPECT_EQ(codec.decode(Field::JuZi, codec.encode(Field::JuZi, foreign)), QStringLiteral("ciao"));
    EXPECT_EQ(codec.decode(Field::JuYi, codec.encode(Field::JuYi, chinese)), QStringLiteral("你好"));
}
