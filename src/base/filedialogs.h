#pragma once

#include <QString>

class QCoreApplication;
class QFileDialog;
class QWidget;

// Every file dialog of the program looks the same on every desktop: Qt's own dialog, in
// Chinese, with a detail view whose columns fit. The folder and the proposed file name are
// given apart, so a folder is never offered as a file name.
namespace FileDialogs {

// Loads Qt's own Chinese strings (standard buttons, file dialogs); false when the
// translations are not installed, and the dialogs stay in English.
bool installQtTranslations(QCoreApplication &app);

void applyStyle(QFileDialog &dialog);
// Sets up a dialog as openFile and saveFile do, before it is shown.
void prepareOpen(QFileDialog &dialog, const QString &folder, const QString &filter);
void prepareSave(QFileDialog &dialog, const QString &folder, const QString &fileName, const QString &filter);

QString openFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter = {});
// Asks no overwrite question: the caller decides what an existing file means.
QString saveFile(QWidget *parent, const QString &title, const QString &folder, const QString &fileName,
                 const QString &filter = {});

} // namespace FileDialogs
