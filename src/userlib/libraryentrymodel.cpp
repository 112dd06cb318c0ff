/*
 * Presents the library's entries as a table read straight from UserLibrary on every call, keeping
 * no copy of its own. Any entriesChanged signal resets the whole model, so views ask again for
 * counts, cells and headers. While addingRow() is set, one extra row after the entries stands for
 * the row being added: its cells are empty and its header shows "*".
 */
#include "libraryentrymodel.h"

#include "base/fonts.h"
#include "userlib/userlibrary.h"

LibraryEntryModel::LibraryEntryModel(UserLibrary &library, QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(library)
{
    // Begin and end come back to back because the model holds no state to change in between; the
    // reset only makes views query everything again.
    connect(&library, &UserLibrary::entriesChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int LibraryEntryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Example: 5 entries while a row is being added gives 6 rows, the sixth showing empty text.
    return int(m_library.entries().size()) + (m_library.addingRow() ? 1 : 0);
}

int LibraryEntryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_library.kind().hasPartOfSpeech ? 3 : 2;
}

QVariant LibraryEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (role == Qt::FontRole)
        return column == textColumn() ? Fonts::foreign(14) : Fonts::chinese(14);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // Any row at or past the entry count is the adding row, so display and tooltip both get an
    // empty string.
    if (index.row() >= m_library.entries().size())
        return QString(); // the row being added
    const LibraryEntry &e = m_library.entries().at(index.row());
    if (column == textColumn())
        return e.text;
    if (column == meaningColumn())
        return e.meaning;
    // Only reached with three columns, where column 1 is part of speech; meaningColumn() is 2 with
    // three columns and 1 with two.
    return e.partOfSpeech;
}

QVariant LibraryEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::FontRole)
        return Fonts::chinese(13, true);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < m_library.entries().size() ? QString::number(section + 1) : QStringLiteral("*");
    if (m_library.kind().hasPartOfSpeech) {
        static const char *const titles[] = {"单词", "词性", "词意"};
        return QString::fromUtf8(titles[section]);
    }
    return section == 0 ? QStringLiteral("句子") : QStringLiteral("句意");
}
