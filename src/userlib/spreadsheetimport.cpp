/*
 * Drives the import of words or sentences from a spreadsheet into one group, or into new groups of
 * a unit, of a LibraryStore. reset() sets where the entries go, loadPreview() reads the chosen
 * sheet into m_preview under the preview limits, and the dialog picks columns by their index in
 * columnChoices(). import() checks those choices, backs the library up and calls write(), which
 * inserts every row inside one LibraryTransaction. Focus, balloon and progress requests reach the
 * dialog through signals, and messages go through the context's messenger.
 */
#include "spreadsheetimport.h"

#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/librarybackups.h"

SpreadsheetImport::SpreadsheetImport(BookKind kind, Target target, AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_store(*context.databases, *context.codec, kind)
    , m_target(target)
{
    // The limits survive clear(), so they are set once here for every later preview.
    m_preview.setLimits(Sheet::previewLimits());
}

void SpreadsheetImport::reset(const QString &unit, const QString &group)
{
    m_unit = unit;
    m_group = group;
    m_path.clear();
    m_sheetNames.clear();
    m_sheetIndex = -1;
    m_preview.clear();
    m_textColumn = m_partOfSpeechColumn = m_meaningColumn = 0;
    m_skipFirstRow = false;
    // reset() emits previewChanged, so a preview model shows the emptied sheet at once.
    m_groupSize = kMinGroupSize;
    emit previewChanged();
}

void SpreadsheetImport::setGroupSize(int size)
{
    // Sizes below kMinGroupSize are raised to it, which also keeps write() from dividing by zero.
    m_groupSize = std::max(size, kMinGroupSize);
}

bool SpreadsheetImport::loadPreview(const QString &path, int sheet)
{
    m_path = path;
    m_sheetNames.clear();
    m_sheetIndex = -1;
    m_preview.clear();
    m_textColumn = m_partOfSpeechColumn = m_meaningColumn = 0;

    SpreadsheetError error;
    std::unique_ptr<Workbook> book = openWorkbook(path, &error);
    if (book) {
        m_sheetNames = book->sheetNames();
        // A sheet index outside the names, -1 included, lists the sheet names but leaves the
        // preview empty.
        if (sheet >= 0 && sheet < m_sheetNames.size()) {
            m_sheetIndex = sheet;
            // The return value is not needed: the error filled in here is checked below.
            book->readSheet(sheet, &m_preview, &error);
        }
    }
    if (!error.ok()) {
        m_preview.clear();
        // When the workbook opened but the sheet failed, the sheet names are kept so another sheet
        // can be chosen.
        if (!book)
            m_sheetNames.clear();
        emit previewChanged();
        m_ctx.messenger.inform(Product::hintTitle(), error.message(path), Messenger::Icon::Warning);
        return false;
    }
    emit previewChanged();
    return true;
}

QStringList SpreadsheetImport::fieldNames() const
{
    QStringList names;
    for (int c = 1; c <= m_preview.columnCount(); ++c)
        names << QStringLiteral("A") + QString::number(c);
    return names;
}

QStringList SpreadsheetImport::columnChoices() const
{
    // Choice 0 is the empty entry meaning "none"; choice n is preview column n − 1, as cellOf()
    // reads it.
    return QStringList{QString()} + fieldNames();
}

QString SpreadsheetImport::footer() const
{
    if (m_preview.columnCount() == 0)
        return {};
    // The count takes the first row for a title row.
    return QStringLiteral("记录数:") + QString::number(m_preview.rowCount() - 1);
}

QString SpreadsheetImport::groupName(const QString &unit, int index, int groupSize)
{
    // Rows 0 to groupSize − 1 go to group 1. For example, size 20 and index 45 give unit + "第3组".
    return unit + QStringLiteral("第") + QString::number(index / groupSize + 1) + QStringLiteral("组");
}

QString SpreadsheetImport::cellOf(int row, int choice) const
{
    // Choice 0 gives an empty string, so the part-of-speech column may be left unchosen; text and
    // meaning are required by import().
    return choice > 0 ? m_preview.text(choice - 1, row) : QString();
}

bool SpreadsheetImport::import(const QString &pathText)
{
    const bool words = kind().isWords();
    if (pathText.trimmed().isEmpty()) {
        emit focusRequested(Control::Path);
        emit balloonRequested(Control::ChooseButton, words ? QStringLiteral("请选择Execl词库文件!")
                                                           : QStringLiteral("请选择Execl句子文件!"));
        return false;
    }
    const int first = m_skipFirstRow ? 1 : 0;
    // A sheet of nothing but its title row has nothing to import either.
    if (m_preview.rowCount() - first <= 0) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("没有可用的") + kind().itemNoun + QStringLiteral("进行导入！"),
                               Messenger::Icon::Information);
        return false;
    }
    if (m_textColumn <= 0) {
        emit focusRequested(Control::TextColumn);
        emit balloonRequested(Control::TextColumn, words ? QStringLiteral("请选择要导入单词的字段!")
                                                         : QStringLiteral("请选择要导入句子的字段!"));
        return false;
    }
    if (m_meaningColumn <= 0) {
        emit focusRequested(Control::MeaningColumn);
        emit balloonRequested(Control::MeaningColumn, words ? QStringLiteral("请选择要导入词意的字段!")
                                                            : QStringLiteral("请选择要导入句意的字段!"));
        return false;
    }

    // The backup runs before anything is written; when it fails, the learner may still choose to
    // go on.
    if (!backUpLibrary())
        return false;

    // The maximum is the full row count, and progressed() reports row + 1 against it.
    emit progressStarted(m_preview.rowCount());
    int written = 0;
    const DbStatus status = write(&written);
    emit progressFinished();
    // write() returned before commit(), so the transaction rolled back as it left scope and
    // nothing of the import remains.
    if (!status.ok()) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("导入没有完成，%1保持原样，没有导入任何%2。\n%3")
                                   .arg(kind().libraryNoun, kind().itemNoun, status.text()),
                               Messenger::Icon::Warning);
        return false;
    }
    // The words are usable at once; their recordings follow in the background.
    if (m_ctx.learnerEntriesChanged)
        m_ctx.learnerEntriesChanged();
    m_ctx.messenger.inform(Product::hintTitle(),
                           words ? QStringLiteral("单词批量已导入完成!")
                                 : QStringLiteral("句子批量已导入完成!"),
                           Messenger::Icon::Information);
    emit imported();
    return true;
}

bool SpreadsheetImport::backUpLibrary()
{
    LibraryBackups backups(
        m_store.databases(),
        LibraryBackups::backupFolder(m_ctx.settings) + u'/' + LibraryBackups::subfolderName(), m_ctx.today);
    const DbStatus status = backups.take(LibraryBackups::Occasion::BeforeImport);
    if (status.ok())
        return true;
    // The learner's answer decides: true goes on with the import without a backup.
    return m_ctx.messenger.ask(Product::hintTitle(),
                               QStringLiteral("导入前没能自动备份用户资料（%1），是否仍然导入？")
                                   .arg(status.reason().isEmpty() ? status.text() : status.reason()),
                               Messenger::Icon::Warning);
}

DbStatus SpreadsheetImport::write(int *written)
{
    *written = 0;
    // Each early return below leaves the transaction uncommitted, so its destructor rolls back
    // every insert done so far.
    LibraryTransaction tx(m_store.databases());
    DbStatus status = tx.begin();
    if (!status.ok())
        return status;
    const int first = m_skipFirstRow ? 1 : 0;
    // For a group target, every row goes into m_group. For a unit target, it is replaced at row
    // index 0 and at every m_groupSize rows after.
    QString group = m_group;
    for (int row = first; row < m_preview.rowCount(); ++row) {
        const int index = row - first;
        if (m_target == Target::Unit && index % m_groupSize == 0) {
            group = groupName(m_unit, index, m_groupSize);
            // Groups are numbered from 1 on every import; one already there is filled further.
            const bool exists = m_store.groupExists(group, &status);
            if (!status.ok())
                return status;
            if (!exists) {
                status = m_store.insertGroupRow(m_unit, group);
                if (!status.ok())
                    return status;
            }
        }
        // Cells go in as they are: not trimmed, and an empty one still gives an entry.
        LibraryEntry entry;
        entry.text = cellOf(row, m_textColumn);
        entry.partOfSpeech = cellOf(row, m_partOfSpeechColumn);
        entry.meaning = cellOf(row, m_meaningColumn);
        status = m_store.insertEntry(m_unit, group, entry);
        if (!status.ok())
            return status;
        // Counted only after a successful insert, so on failure `written` holds the rows done
        // before it, all of which roll back.
        ++*written;
        emit progressed(row + 1);
    }
    return tx.commit();
}
