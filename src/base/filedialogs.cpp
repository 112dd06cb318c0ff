/*
 * Runs every file dialog through one setup. prepareOpen and prepareSave set the filter, start
 * folder and mode, then call applyStyle. applyStyle forces Qt's widget dialog in detail view and
 * puts a proxy in front of the file model so the date column is written in Chinese. It also sizes
 * the dialog, its columns and its sidebar from the dialog's font. openFile and saveFile build a
 * dialog on the stack, prepare it and run it through ask, which returns the first chosen path or
 * an empty string.
 */
#include "filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QStandardPaths>
#include <QTranslator>
#include <QTreeView>

namespace FileDialogs {

namespace {

// Qt writes the modification dates in the desktop's language ("14 Dec 2026 09:05"), whatever
// translation is loaded; the learner reads them in Chinese ("2026/12/14 09:05").
class ChineseDates : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of column 3 (QFileSystemModel's modification date) is rewritten; other
    // roles and columns, and any source that is not a QFileSystemModel, pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != 3 || !files)
            return QIdentityProxyModel::data(index, role);
        // lastModified takes a source index, hence mapToSource; a file without a valid time shows
        // an empty cell, not a default date.
        const QDateTime modified = files->lastModified(mapToSource(index));
        return modified.isValid() ? m_chinese.toString(modified, QLocale::ShortFormat) : QString();
    }

private:
    const QLocale m_chinese{QLocale::Chinese, QLocale::China};
};

} // namespace

// The translator is a child of app, so app owns it once installed; if no qtbase file for Chinese
// (China) is found in Qt's translations folder it is deleted at once.
bool installQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// Safe to call again on the same dialog: the proxy is only added when the current one is not
// already a ChineseDates, and the resize never shrinks.
void applyStyle(QFileDialog &dialog)
{
    // The desktop's own dialog would be in its own language and look, or missing altogether.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    if (!dynamic_cast<ChineseDates *>(dialog.proxyModel()))
        dialog.setProxyModel(new ChineseDates(&dialog));
    const QFontMetrics metrics(dialog.font());
    dialog.resize(qMax(dialog.width(), metrics.horizontalAdvance(QLatin1Char('M')) * 60),
                  qMax(dialog.height(), metrics.height() * 26));
    // The name takes the room left; size, type and date are never cut.
    if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        // Without this the last visible column would take the spare width instead of the name.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // The file system's type names ("Folder", "dat File") have no Chinese; the name says enough.
        if (header->count() > 2)
            header->hideSection(2);
    }
    // The places on the left show their whole names.
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    // The sizes below assume a splitter of exactly two panes, sidebar then file area; any other
    // shape is left alone.
    if (sidebar && splitter && splitter->count() == 2) {
        int widest = metrics.horizontalAdvance(QStringLiteral("计算机"));
        for (int row = 0; sidebar->model() && row < sidebar->model()->rowCount(); ++row)
            widest =
                qMax(widest, metrics.horizontalAdvance(sidebar->model()->index(row, 0).data().toString()));
        // Example: widest entry 120 px and line height 16 px give a 168 px sidebar; the file area
        // gets the rest of the dialog's width but never less than 168.
        const int side = widest + metrics.height() * 3;
        splitter->setSizes({side, qMax(dialog.width() - side, side)});
    }
}

namespace {

QString allFiles(const QString &filter)
{
    // An empty filter becomes a single all-files filter, so the filter box is never empty.
    return filter.isEmpty() ? QStringLiteral("所有文件 (*)") : filter;
}

// No folder, or one that is gone: the learner's documents, not the list of drives.
QString startFolder(const QString &folder)
{
    // A non-empty folder is used only if it exists as a directory; otherwise Documents, and home
    // when Documents does not exist either.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

void prepareOpen(QFileDialog &dialog, const QString &folder, const QString &filter)
{
    dialog.setNameFilter(allFiles(filter));
    dialog.setDirectory(startFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one existing file can be accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    applyStyle(dialog);
}

void prepareSave(QFileDialog &dialog, const QString &folder, const QString &fileName, const QString &filter)
{
    dialog.setNameFilter(allFiles(filter));
    dialog.setDirectory(startFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing name is returned without asking, leaving that choice to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    applyStyle(dialog);
    // Set after applyStyle and the directory, so the proposed name lands in the name box of the
    // folder shown; an empty name leaves the box empty.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
}

namespace {

QString ask(QFileDialog &dialog)
{
    // Cancel and an accepted dialog with no selection both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString openFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    // The dialog lives on the stack and is destroyed on return; exec makes it modal over parent.
    QFileDialog dialog(parent, title);
    prepareOpen(dialog, folder, filter);
    return ask(dialog);
}

QString saveFile(QWidget *parent, const QString &title, const QString &folder, const QString &fileName,
                 const QString &filter)
{
    QFileDialog dialog(parent, title);
    prepareSave(dialog, folder, fileName, filter);
    return ask(dialog);
}

} // namespace FileDialogs
