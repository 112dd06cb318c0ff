#pragma once

#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FieldCodec;

// One word or sentence of the voice repeater, its text decoded. A null in the book stays
// null.
struct RepeatItem
{
    qint64 id = 0;                  // the row's "ID" in "WordTextTemp"
    std::optional<QString> foreign; // "DanCi" or "JuZi"
    std::optional<QString> yinBiao; // words only
    std::optional<QString> ciXing;  // words only
    std::optional<QString> chinese; // "CiYi" or "JuYi"
    QString lesson;
};

// The voice repeater's (and the MP3 maker's) item list: the in-memory table "WordTextTemp",
// rebuilt by every load with its table script, holding one lesson of a word or sentence
// book in study order with the enciphered texts decoded. The recordings stay in the table
// and are read when an item is played. User-interface thread.
class RepeatItems
{
public:
    static QString table() { return QStringLiteral("WordTextTemp"); }

    RepeatItems(Databases &databases, const FieldCodec *codec);

    // "select * From TB_Word" (or "TB_Sentence") "Where Lesson=:dept1" on the bound book
    // ("Word_Data" or "Sentence_Data"), copied in the order studyOrder() gives with
    // `draw`. On an error the list is empty and the status says why.
    DbStatus load(BookKind kind, const QString &lesson, bool random, const std::function<int(int)> &draw);

    BookKind kind() const { return m_kind; }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const RepeatItem &at(int index) const { return m_items.at(index); }
    const QList<RepeatItem> &items() const { return m_items; }

    // The foreign recording ("Sound_Zv") of an item; empty when it has none.
    QByteArray foreignSound(int index) const;

    // What the three display labels show for an item: the word or sentence, the phonetic
    // transcription (words only) and the meaning, "[n.] 房子" with a part of speech.
    static QString foreignText(const RepeatItem &item);
    static QString romanText(const RepeatItem &item);
    static QString chineseText(const RepeatItem &item);

private:
    Databases &m_databases;
    const FieldCodec *m_codec;
    BookKind m_kind = BookKind::Word;
    QList<RepeatItem> m_items;
};
