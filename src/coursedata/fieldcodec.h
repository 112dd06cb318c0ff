#pragma once

#include "coursedata/cipher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class IniFile;

// The four enciphered text fields of the word and sentence tables.
enum class Field
{
    DanCi,
    CiYi,
    JuZi,
    JuYi
};

// Turns the text of an enciphered field into its stored hexadecimal form and back.
//
// Foreign text (DanCi, JuZi) is enciphered as UTF-8: the OEM code page would lose the
// accented vowels and the typographic apostrophe of Italian (così, lunedì, L’ho). Chinese
// text (CiYi, JuYi) is enciphered in the GBK code page, every character it cannot hold
// becoming "?". Words use the word-text key, sentences the sentence-text key.
//
// Build one codec and keep it: it holds the two key schedules. Its methods are const and
// share no state, so the lesson-menu threads may use the same codec as the UI thread.
class FieldCodec
{
public:
    // Keys from the "DataKeys" section of `settings`, or the built-in ones when it is null.
    explicit FieldCodec(const IniFile *settings = nullptr);
    FieldCodec(QByteArrayView wordTextKey, QByteArrayView sentenceTextKey);

    // A null or empty stored value, or one that is not valid hexadecimal, gives an empty text.
    QString decode(Field field, const QString &stored) const;
    // Also used to look a word or sentence up by its stored form. The text ends at its first
    // U+0000, since the stored form could not carry anything after it.
    QString encode(Field field, const QString &text) const;

    // The byte form of a field's text before enciphering, and back.
    static QByteArray toBytes(Field field, const QString &text);
    static QString fromBytes(Field field, const QByteArray &bytes);

private:
    const DesCipher &cipherFor(Field field) const;

    DesCipher m_wordCipher;
    DesCipher m_sentenceCipher;
};
