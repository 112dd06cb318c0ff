/*
 * Checks the FileDialogs helpers that prepare a QFileDialog. Installed Qt translations give the
 * non-native dialog Chinese labels. The folder and the proposed file name go separately to the
 * directory and the name field, and an empty or missing folder falls back to Documents. The detail
 * view's columns fit their contents, with the type column hidden, and dates read year/month/day
 * hour:minute. The tests find the dialog's inner widgets by Qt's object names lookInLabel,
 * fileNameEdit and treeView.
 */
#include "base/filedialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void qtStringsAreChinese();
    void folderAndFileNameStayApart_data();
    void folderAndFileNameStayApart();
    void withoutAFolderTheyOpenInTheDocuments();
    void columnsFitTheirContents();
    void datesAreWrittenInChinese();
};

void TestFileDialogs::qtStringsAreChinese()
{
    QVERIFY(FileDialogs::installQtTranslations(*QCoreApplication::instance()));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    QFileDialog dialog;
    FileDialogs::prepareOpen(dialog, QDir::tempPath(), {});
    // The dialog's own labels and buttons come out in Chinese, whatever the desktop.
    const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QVERIFY2(lookIn->text().contains(QStringLiteral("查找范围")), qPrintable(lookIn->text()));
    // Only the non-native dialog has Qt child widgets that findChild can inspect.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

void TestFileDialogs::folderAndFileNameStayApart_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("restore: a folder, no name") << false << QString();
    QTest::newRow("backup: a folder and a proposed name")
        << true << QStringLiteral("资料备份(2026-12-13).dat");
    QTest::newRow("save without a proposed name") << true << QString();
}

void TestFileDialogs::withoutAFolderTheyOpenInTheDocuments()
{
    QTemporaryDir home;
    // The old values are saved so they can be put back; QStandardPaths derives Documents from HOME
    // here.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME"); // no user-dirs.dirs: Documents is ~/Documents
    // The guard restores the environment even when a QCOMPARE returns early; XDG_CONFIG_HOME comes
    // back only if it held a value.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty folder and a path never created are each tried for open and for save, making four
    // dialogs.
    for (const QString &folder : {QString(), home.filePath(QStringLiteral("gone"))}) {
        for (const bool save : {false, true}) {
            QFileDialog dialog;
            if (save)
                FileDialogs::prepareSave(dialog, folder, QStringLiteral("a.txt"), {});
            else
                FileDialogs::prepareOpen(dialog, folder, {});
            // Comparing canonical paths ignores symlinks in the temporary location.
            QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(documents).canonicalPath());
        }
    }
}

void TestFileDialogs::folderAndFileNameStayApart()
{
    QFETCH(bool, save);
    QFETCH(QString, fileName);
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Backup"));
    QVERIFY(QDir().mkpath(folder));
    QFileDialog dialog;
    if (save)
        FileDialogs::prepareSave(dialog, folder, fileName, {});
    else
        FileDialogs::prepareOpen(dialog, folder, {});
    const auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The name field holds exactly the proposed name, or stays empty, so the folder is never
    // joined onto it.
    QCOMPARE(name->text(), fileName);
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(folder).canonicalPath());
    QCOMPARE(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
}

void TestFileDialogs::columnsFitTheirContents()
{
    QFileDialog dialog;
    FileDialogs::prepareOpen(dialog, QDir::tempPath(), QStringLiteral("文本文件(*.txt)"));
    QCOMPARE(dialog.viewMode(), QFileDialog::Detail);
    const auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    const QHeaderView *header = view->header();
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
    // Column 0, the name, stretches; every other column sizes to its contents.
    for (int column = 1; column < header->count(); ++column)
        QCOMPARE(header->sectionResizeMode(column), QHeaderView::ResizeToContents);
    QVERIFY(header->isSectionHidden(2)); // "Folder", "dat File": the type column is English only
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("文本文件(*.txt)")});
}

void TestFileDialogs::datesAreWrittenInChinese()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("课文.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A fixed modification time makes the expected text known; month and day are shown without
    // leading zeros.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    file.close();

    for (const bool save : {false, true}) {
        QFileDialog dialog;
        if (save)
            FileDialogs::prepareSave(dialog, folder.path(), QStringLiteral("备份.dat"), {});
        else
            FileDialogs::prepareOpen(dialog, folder.path(), {});
        const auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        // The folder is read in the background.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
        const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
        QCOMPARE(row.data().toString(), QStringLiteral("课文.txt"));
        // Column 3 of the tree view is the modification date.
        QCOMPARE(row.siblingAtColumn(3).data().toString(), QStringLiteral("2026/3/5 14:07"));
    }
}

QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
