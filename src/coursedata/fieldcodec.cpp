#include "fieldcodec.h"

#include "cipherkeys.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool isChinese(Field field)
{
    return field == Field::CiYi || field == Field::JuYi;
}

// Encodes to GBK with "?" for every code point GBK cannot hold. The converter's own
// substitute is not relied upon: unmappable code points come out as zero bytes, which GBK
// never produces otherwise (no trail byte is below 0x40), and are replaced here. Should the
// platform lack a GBK converter, only ASCII survives.
QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::ConvertInvalidToNull);
    if (!encoder.isValid()) {
        QByteArray ascii;
        ascii.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            ascii.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        }
        return ascii;
    }
    // A high surrogate at the very end is held back by the converter, waiting for its
    // partner, and would vanish.
    const bool dangling = !text.isEmpty() && text.back().isHighSurrogate();
    QByteArray bytes = encoder.encode(dangling ? QStringView(text).chopped(1) : QStringView(text));
    bytes.replace('\0', '?');
    if (dangling)
        bytes.append('?');
    return bytes;
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace

FieldCodec::FieldCodec(const IniFile *settings)
    : FieldCodec(CourseSecrets::wordTextKey(settings), CourseSecrets::sentenceTextKey(settings))
{
}

FieldCodec::FieldCodec(QByteArrayView wordTextKey, QByteArrayView sentenceTextKey)
    : m_wordCipher(wordTextKey)
    , m_sentenceCipher(sentenceTextKey)
{
}

const DesCipher &FieldCodec::cipherFor(Field field) const
{
    return field == Field::DanCi || field == Field::CiYi ? m_wordCipher : m_sentenceCipher;
}

QByteArray FieldCodec::toBytes(Field field, const QString &text)
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    const QString kept = end < 0 ? text : text.left(end);
    return isChinese(field) ? toGbk(kept) : kept.toUtf8();
}

QString FieldCodec::fromBytes(Field field, const QByteArray &bytes)
{
    return isChinese(field) ? fromGbk(bytes) : QString::fromUtf8(bytes);
}

QString FieldCodec::decode(Field field, const QString &stored) const
{
    if (stored.isEmpty())
        return {};
    return fromBytes(field, cipherFor(field).decrypt(stored));
}

QString FieldCodec::encode(Field field, const QString &text) const
{
    return cipherFor(field).encrypt(toBytes(field, text));
}
