/*
 * Holds the data and actions of the phonetic symbols lesson. The chart is built once from a fixed
 * table, and each symbol is numbered in chart order. symbolClicked reads the symbol's explanation
 * and sound from the "Phonetic" table, plays the sound as the reference and then loads its sample
 * words. readAloud repeats the current symbol and restores its stored picture. sampleClicked
 * writes a sample's sound to a file and plays it on the sample player, falling back to memory.
 */
#include "phoneticlesson.h"

#include "audio/playback.h"
#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "settings/learnerfolder.h"

#include <QFile>
#include <QFileInfo>

const QList<PhoneticLesson::ChartRow> &PhoneticLesson::chart()
{
    // A function-local static, so the table is converted on the first call only and the same list
    // is returned every time after.
    static const QList<ChartRow> rows = [] {
        // Each row holds its label and up to seven symbols. The unused trailing entries are null
        // pointers, and the inner loop stops at the first one.
        const char *const table[][8] = {
            {"前 元 音", "i", "é", "è"},
            {"中 元 音", "a"},
            {"后 元 音", "ó", "ò", "u"},
            {"爆 破 音", "p", "b", "t", "d", "c(h)", "g(h)", "q(u)"},
            {"鼻    音", "m", "n", "gn"},
            {"边    音", "l", "gl(i)"},
            {"擦    音", "f", "v", "s", "ṡ", "sc(i)", "sc(e)"},
            {"颤    音", "r"},
            {"塞 擦 音", "z", "ż", "c(i)", "c(e)", "g(i)", "g(e)"},
            {"哑    音", "h"},
        };
        QList<ChartRow> list;
        int code = 0;
        for (const auto &row : table) {
            ChartRow chartRow{QString::fromUtf8(row[0]), {}};
            for (int i = 1; i < 8 && row[i]; ++i)
                chartRow.symbols.append(
                    {QStringLiteral("h%1").arg(++code, 2, 10, QLatin1Char('0')), QString::fromUtf8(row[i])});
            list.append(chartRow);
        }
        return list;
    }();
    return rows;
}

QString PhoneticLesson::sampleFile()
{
    return LearnerFolder::locate(QStringLiteral("Temp\\Word.MP3"));
}

PhoneticLesson::PhoneticLesson(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent)
    : PronunciationLesson(context, play, recorder, RecordingBlock::Module::PhoneticLesson, parent)
{
}

void PhoneticLesson::symbolClicked(const QString &code, const QString &caption)
{
    // Nothing happens after leave() or for an empty code, such as a disabled button's.
    if (hasLeft() || code.isEmpty())
        return;
    m_code = code;
    m_caption = caption;
    emit symbolShown(caption);
    // A different symbol clears both panels. The same symbol again clears only the reference
    // panel, so the learner's recording stays for comparison. m_shownCode is compared before it is
    // updated.
    beginReference(code != m_shownCode);
    m_shownCode = code;
    // Without databases, the symbol still shows and the panels are cleared, but nothing plays and
    // the old explanation and samples stay.
    if (!m_ctx.databases)
        return;

    QString explanation;
    QByteArray sound;
    {
        Query query(*m_ctx.databases, DbName::ForeignVoice,
                    QStringLiteral("select *\nFrom Phonetic\nWhere SelectName=:dept1"));
        query.bind(QStringLiteral(":dept1"), caption);
        // A failed query or an unknown caption leaves the explanation empty and the sound empty,
        // and the empty explanation is still emitted.
        if (query.open().ok() && query.next()) {
            explanation = QString::fromUtf8(query.blob(QStringLiteral("Formula")));
            sound = query.blob(QStringLiteral("Sound"));
        }
    }
    m_explanation = explanation;
    emit explanationChanged(m_explanation);
    playReference(sound);

    // The list is emptied first, so a failed sample query leaves no rows; samplesChanged is
    // emitted in every case.
    m_samples.clear();
    Query query(*m_ctx.databases, DbName::ForeignVoice,
                QStringLiteral("select *\nFrom WordSample\nWhere Phonetic=:dept1"));
    query.bind(QStringLiteral(":dept1"), caption);
    if (query.open().ok())
        while (query.next())
            m_samples.append({query.text(QStringLiteral("Word")), query.text(QStringLiteral("Chinese")),
                              query.blob(QStringLiteral("Sound"))});
    emit samplesChanged();
}

void PhoneticLesson::readAloud()
{
    if (m_code.isEmpty())
        return;
    // The same code goes in again, so beginReference clears only the reference panel.
    // redrawReference then puts the stored picture back at once while the new analysis runs.
    symbolClicked(m_code, m_caption);
    redrawReference();
}

void PhoneticLesson::sampleClicked(int row)
{
    // A row outside the current samples, including -1, is ignored.
    if (hasLeft() || row < 0 || row >= m_samples.size())
        return;
    // The player is stopped and closed first, so that it lets go of the file before the file is
    // removed.
    m_play.Stop(kSamplePlayer);
    m_play.Close(kSamplePlayer);
    const QString path = sampleFile();
    if (QFileInfo::exists(path)) {
        // Adds the owner's write permission so that a read-only leftover file can still be
        // removed.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        QFile::remove(path);
    }
    // An empty sound leaves the old file removed and plays nothing.
    const QByteArray &sound = m_samples.at(row).sound;
    if (sound.isEmpty())
        return;
    QFile file(path);
    // The write counts only when the file opened and every byte was written. Checking the error
    // after close also catches a failure while flushing.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(sound) == sound.size();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    // Without the Temp folder the word plays from memory.
    if ((written && m_play.LoadFile(kSamplePlayer, path)) || m_play.LoadMemory(kSamplePlayer, sound))
        m_play.Play(kSamplePlayer);
}
