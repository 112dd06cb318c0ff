#pragma once

#include "host/moduleframe.h"
#include "userlib/userlibrary.h"

#include <memory>

class DialogPrompt;
class LibraryEntryModel;
class LibraryGrid;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TImportForm;

// The view of a user library (用户单词 or 用户句子): the grid of the selected group's
// entries on top; below it the units with "增加", "改名", "删除", "导入", the groups with the
// same four, and the entry panel with "增加", "修改", "删除", "保存", "放弃". Everything it
// shows and every button's work comes from UserLibrary.
class UserLibraryFrame : public ModuleFrame
{
    Q_OBJECT

public:
    UserLibraryFrame(ModuleKind module, BookKind kind, ModuleContext &context, QWidget *parent = nullptr);
    ~UserLibraryFrame() override;

    void start() override;
    void release() override;
    void applySkin() override;

    UserLibrary &library() { return *m_library; }
    // The import dialogs, made when first needed.
    TImportForm *unitImportForm();
    TImportForm *groupImportForm();
    // The text the grid shows while it has no rows.
    QString gridHint() const;

    // Named controls, for the code that drives them (and tests).
    LibraryGrid *DBGridEh1 = nullptr;
    QListWidget *sListBox1 = nullptr; // units
    QListWidget *sListBox2 = nullptr; // groups
    QPushButton *sSpeedButton1 = nullptr, *sSpeedButton2 = nullptr, *sSpeedButton3 = nullptr,
                *sSpeedButton12 = nullptr; // the units' 增加 改名 删除 导入
    QPushButton *sSpeedButton4 = nullptr, *sSpeedButton5 = nullptr, *sSpeedButton6 = nullptr,
                *sSpeedButton13 = nullptr; // the groups' 增加 改名 删除 导入
    QPushButton *sBitBtn1 = nullptr, *sBitBtn2 = nullptr, *sBitBtn3 = nullptr, *sBitBtn4 = nullptr,
                *sBitBtn5 = nullptr; // 增加 修改 删除 保存 放弃
    // Words: sEdit1 (word), sEdit2 (part of speech), sMemo1 (meaning).
    // Sentences: sMemo1 (sentence), sMemo2 (translation).
    QLineEdit *sEdit1 = nullptr;
    QLineEdit *sEdit2 = nullptr;
    QPlainTextEdit *sMemo1 = nullptr;
    QPlainTextEdit *sMemo2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildUnits();
    QWidget *buildGroups();
    QWidget *buildEntry();
    void fillUnits();
    void fillGroups();
    void showEntries();
    void showRow();
    void showFields();
    void showState();
    void focusOn(UserLibrary::Focus focus);
    void sizeColumns();
    UserLibrary::Fields typed() const;
    void openImport(TImportForm *form, const QString &group);

    BookKind m_kind;
    std::unique_ptr<DialogPrompt> m_prompt;
    UserLibrary *m_library;
    LibraryEntryModel *m_model;
    QList<QGroupBox *> m_panels;
    TImportForm *m_unitImport = nullptr;
    TImportForm *m_groupImport = nullptr;
    bool m_filling = false;
};
