#pragma once

#include "userlib/librarystore.h"
#include "userlib/spreadsheet.h"

#include <QObject>
#include <QStringList>

struct AppContext;

// The import of a spreadsheet into the learner's word or sentence library, behind the four
// import dialogs: "单词批量导入(单元)" and "句子批量导入(单元)" import into a unit and cut the
// rows into groups unit + "第1组", "第2组" … of a chosen size (an existing group of that name
// is filled further); "单词批量导入(组)" and "句子批量导入(组)" import into one group.
//
// The preview holds every used row of the chosen sheet as text, in fields "A1", "A2" … .
// An import is one transaction: it lands whole, or on a failure half-way the library is
// as it was before, with a message saying so.
//
// User-interface thread only.
class SpreadsheetImport : public QObject
{
    Q_OBJECT

public:
    enum class Target
    {
        Unit,
        Group
    };
    // The controls the checks point at: the path field, "选择...", and the lists of the
    // text column (sComboBox2) and the meaning column (sComboBox4, sentences sComboBox3).
    enum class Control
    {
        Path,
        ChooseButton,
        TextColumn,
        MeaningColumn
    };

    static constexpr int kMinGroupSize = 15;

    SpreadsheetImport(BookKind kind, Target target, AppContext &context, QObject *parent = nullptr);

    const LibraryKind &kind() const { return m_store.kind(); }
    Target target() const { return m_target; }
    LibraryStore &store() { return m_store; }

    // Showing the dialog: everything empty, the import goes into `unit` (and `group`).
    void reset(const QString &unit, const QString &group = {});
    const QString &unit() const { return m_unit; }
    const QString &group() const { return m_group; }

    // Reads a sheet of a file into the preview. An unreadable file is reported in a box and
    // leaves an empty preview; false then.
    bool loadPreview(const QString &path, int sheet);
    const QString &path() const { return m_path; }
    const QStringList &sheetNames() const { return m_sheetNames; }
    int sheetIndex() const { return m_sheetIndex; }
    const Sheet &preview() const { return m_preview; }
    // "A1" … "An", one per used column.
    QStringList fieldNames() const;
    // What the column lists offer: an empty entry ("no column") and the field names.
    QStringList columnChoices() const;
    // "记录数:" and the rows less the title row; empty without columns.
    QString footer() const;

    // Positions in columnChoices(): 0 is no column.
    void setTextColumn(int choice) { m_textColumn = choice; }
    void setPartOfSpeechColumn(int choice) { m_partOfSpeechColumn = choice; }
    void setMeaningColumn(int choice) { m_meaningColumn = choice; }
    int textColumn() const { return m_textColumn; }
    int partOfSpeechColumn() const { return m_partOfSpeechColumn; }
    int meaningColumn() const { return m_meaningColumn; }
    void setSkipFirstRow(bool skip) { m_skipFirstRow = skip; }
    bool skipFirstRow() const { return m_skipFirstRow; }
    // Never below 15.
    void setGroupSize(int size);
    int groupSize() const { return m_groupSize; }

    // "导 入" with the text of the path field. The checks come in the order of the
    // dialog: a path, rows, a text column, a meaning column. The library is backed up
    // automatically before it changes. True when the import is done.
    bool import(const QString &pathText);

    // The group an imported row goes to, for a unit import: row `index` of those imported.
    static QString groupName(const QString &unit, int index, int groupSize);

signals:
    void previewChanged();
    void balloonRequested(SpreadsheetImport::Control control, const QString &text);
    void focusRequested(SpreadsheetImport::Control control);
    void progressStarted(int maximum);
    void progressed(int value);
    void progressFinished();
    // The import is done and reported; the dialog starts the library's group loader and closes.
    void imported();

private:
    // A copy of the library before it changes; false when the copy failed and the learner
    // chose not to import without it.
    bool backUpLibrary();
    DbStatus write(int *written);
    QString cellOf(int row, int choice) const;

    AppContext &m_ctx;
    LibraryStore m_store;
    Target m_target;
    QString m_unit;
    QString m_group;
    QString m_path;
    QStringList m_sheetNames;
    int m_sheetIndex = -1;
    Sheet m_preview;
    int m_textColumn = 0;
    int m_partOfSpeechColumn = 0;
    int m_meaningColumn = 0;
    bool m_skipFirstRow = false;
    int m_groupSize = kMinGroupSize;
};
