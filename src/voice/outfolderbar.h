#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;
class TOutDirForm;
struct ModuleContext;

// The bar of a screen that writes files: where they go ("保存位置:"), "打开文件夹" and
// "设置", which opens the output folder dialog centred on the work area. The folder the
// learner takes there comes out as folderChosen; the screen's logic keeps it and the screen
// shows it in OutPathEdit.
class OutFolderBar : public QFrame
{
    Q_OBJECT

public:
    OutFolderBar(ModuleContext &context, QWidget *parent);

    // The output folder dialog, made on first use.
    TOutDirForm *outDirForm();

    QLineEdit *OutPathEdit = nullptr;
    QPushButton *OpenFolderButton = nullptr;
    QPushButton *SetFolderButton = nullptr;

signals:
    void folderChosen(const QString &folder);

private:
    void openFolder();
    void chooseFolder();

    ModuleContext &m_ctx;
    TOutDirForm *m_outDirForm = nullptr;
};
