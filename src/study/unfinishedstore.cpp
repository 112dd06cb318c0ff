#include "unfinishedstore.h"

#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "shell/messenger.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kFinishProgress = QStringLiteral("FinishProgress");
const QString kUnfinishedWZ = QStringLiteral("UnfinishedWZ");
const QString kResidual = QStringLiteral("ResidualRecordCount");
const QString kRecordWZ = QStringLiteral("RecordWZ");
} // namespace

UnfinishedStore::UnfinishedStore(Databases *databases, IniFile &settings, Screen screen)
    : m_databases(databases)
    , m_settings(settings)
    , m_screen(screen)
{
}

QString UnfinishedStore::section() const
{
    return m_screen == Screen::WordMemorising ? QStringLiteral("WordSteno") : QStringLiteral("WordReview");
}

QString UnfinishedStore::diskTable() const
{
    return Schema::unfinishedWordTable(m_screen == Screen::WordReview);
}

int UnfinishedStore::finishProgress() const
{
    return m_settings.readInteger(section(), kFinishProgress, 0);
}

int UnfinishedStore::unfinishedMode() const
{
    return m_settings.readInteger(section(), kUnfinishedWZ, 1);
}

int UnfinishedStore::residualCount() const
{
    return m_settings.readInteger(section(), kResidual, 0);
}

int UnfinishedStore::recordRow() const
{
    return m_settings.readInteger(section(), kRecordWZ, 0);
}

void UnfinishedStore::leaveEmpty(int nextMode)
{
    m_settings.writeInteger(section(), kUnfinishedWZ, nextMode);
    m_settings.writeInteger(section(), kFinishProgress, 0);
    m_settings.writeInteger(section(), kResidual, 0);
}

void UnfinishedStore::leaveUnfinished(int mode, std::optional<int> residual, std::optional<int> row,
                                      const QString &memoryTable)
{
    m_settings.writeInteger(section(), kUnfinishedWZ, mode);
    m_settings.writeInteger(section(), kFinishProgress, 1);
    if (residual)
        m_settings.writeInteger(section(), kResidual, *residual);
    if (row)
        m_settings.writeInteger(section(), kRecordWZ, *row);
    saveTable(memoryTable);
}

bool UnfinishedStore::ensureDiskFile()
{
    if (!m_databases || !m_databases->isBound(DbName::UnFinishedDB))
        return false;
    const QString file = m_databases->file(DbName::UnFinishedDB);
    if (QFileInfo(file).isFile())
        return true;
    // A program folder without the store (first run, data folder copied by hand): make it.
    m_databases->bind(DbName::UnFinishedDB, file, {}, Databases::Open::CreateIfMissing);
    return Schema::create(*m_databases, DbName::UnFinishedDB, Schema::Store::UnFinished).ok();
}

bool UnfinishedStore::saveTable(const QString &memoryTable)
{
    if (!m_databases || !m_databases->tableExists(DbName::Memory, memoryTable))
        return false;
    if (!ensureDiskFile())
        return false;
    return m_databases->copyTable(DbName::Memory, memoryTable, DbName::UnFinishedDB, diskTable()).ok();
}

UnfinishedStore::Question UnfinishedStore::questionFor(int mode) const
{
    if (finishProgress() != 1)
        return Question::None;
    const int residual = residualCount();
    if (m_screen == Screen::WordMemorising) {
        switch (mode) {
        case 2:
            return Question::A;
        case 3:
            return residual > 4 ? Question::B : Question::None;
        case 4:
            return Question::B;
        default:
            return Question::None;
        }
    }
    switch (mode) {
    case 1:
    case 3:
        return Question::B;
    case 2:
        return residual > 4 ? Question::B : Question::None;
    default:
        return Question::None;
    }
}

QString UnfinishedStore::questionText(Question question, int residual)
{
    switch (question) {
    case Question::A:
        return QStringLiteral("上次未学完，是否要接着继续学完吗？");
    case Question::B:
        return QStringLiteral("上次有 ") + QString::number(residual) +
               QStringLiteral(" 个单词未学完，是否要继续学完吗？");
    case Question::None:
        break;
    }
    return {};
}

bool UnfinishedStore::ask(Messenger &messenger, Question question) const
{
    if (question == Question::None)
        return false;
    return messenger.ask(Product::hintTitle(), questionText(question, residualCount()),
                         Messenger::Icon::Question);
}

void UnfinishedStore::reset(bool clearRow)
{
    m_settings.writeInteger(section(), kUnfinishedWZ, 1);
    m_settings.writeInteger(section(), kFinishProgress, 0);
    m_settings.writeInteger(section(), kResidual, 0);
    if (clearRow)
        m_settings.writeInteger(section(), kRecordWZ, 0);
}

bool UnfinishedStore::restore(const QString &memoryTable)
{
    if (!m_databases || !m_databases->isBound(DbName::UnFinishedDB) ||
        !QFileInfo(m_databases->file(DbName::UnFinishedDB)).isFile())
        return false;
    if (!m_databases->tableExists(DbName::UnFinishedDB, diskTable()))
        return false;
    return m_databases->copyTable(DbName::UnFinishedDB, diskTable(), DbName::Memory, memoryTable).ok();
}

QString UnfinishedStore::queueFile()
{
    return LearnerFolder::locate(QStringLiteral("data\\WZStrList.dat"));
}

bool UnfinishedStore::writeQueue(const QList<int> &rows) const
{
    QFile file(queueFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (int row : rows)
        text += QByteArray::number(row) + "\r\n";
    return file.write(text) == text.size();
}

std::optional<QList<int>> UnfinishedStore::readQueue() const
{
    QFile file(queueFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<int> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        bool ok = false;
        const int row = trimmed.toInt(&ok);
        if (ok)
            rows << row;
    }
    return rows;
}
