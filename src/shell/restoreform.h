#pragma once

#include "coursedata/librarybackups.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

// "恢复": the automatic copies of the learner's library, newest first by date, and beside
// them the choice of any other backup file. It only chooses; the restore is done by the
// caller with the chosen file.
class TRestoreForm : public QDialog
{
    Q_OBJECT

public:
    // `chooseFile` shows the open-file dialog; an empty result keeps this dialog open.
    TRestoreForm(const QList<LibraryBackups::Copy> &copies, std::function<QString()> chooseFile,
                 QWidget *parent = nullptr);

    // The file to restore from, once the dialog was accepted.
    QString chosenFile() const { return m_chosen; }

    QListWidget *CopyList = nullptr;
    QPushButton *RestoreCopy_Button = nullptr;
    QPushButton *ChooseFile_Button = nullptr;
    QPushButton *Cancel_Button = nullptr;

private:
    void restoreSelected();
    void chooseFile();

    std::function<QString()> m_chooseFile;
    QString m_chosen;
};
