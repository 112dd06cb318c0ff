#pragma once

#include <QDialog>
#include <QString>

class IniFile;
class Messenger;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// 输出位置: the output folder dialog of the MP3 maker and of reading and translation. A
// folder tree of the whole file system (folders only) that opens on the current output
// folder; "确定" takes the folder the learner chose, writes it to "VoiceOut"/"OutPath" and
// closes; "新建..." makes "新建文件夹1" (or the next free number) in the chosen folder and
// lets the learner name it.
class TOutDirForm : public QDialog
{
    Q_OBJECT

public:
    TOutDirForm(IniFile &settings, Messenger &messenger, QWidget *parent = nullptr);

    // Opens the tree on the folder of the output-folder box and forgets earlier choices.
    void openAt(const QString &boxText);
    // The folder taken by "确定", with a trailing '/'.
    QString chosenFolder() const { return m_chosen; }
    // The folder selected in the tree; empty when nothing or not a folder.
    QString selectedFolder() const;
    bool selectionChanged() const { return m_changed; }
    void select(const QString &folder);

    void okClicked();
    void newFolderClicked();

    QLabel *Label1 = nullptr;
    QTreeView *ShellTreeView = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *NewButton = nullptr;

private:
    IniFile &m_settings;
    Messenger &m_messenger;
    QFileSystemModel *m_model = nullptr;
    QString m_chosen;
    bool m_changed = false;
    bool m_selecting = false;
};
