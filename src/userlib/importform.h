#pragma once

#include "userlib/spreadsheetimport.h"

#include <QDialog>

#include <functional>

class Balloons;
class PreviewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;
struct AppContext;

// The four spreadsheet import dialogs: a fixed window with the file and its sheet, the
// target (and, for a unit, the group size and "去掉首行"), the column lists, the preview
// grid with its "记录数:" footer, and the progress shown while importing. The logic is
// SpreadsheetImport's; this only lays it out.
class TImportForm : public QDialog
{
    Q_OBJECT

public:
    TImportForm(BookKind kind, SpreadsheetImport::Target target, AppContext &context, Balloons *balloons,
                QWidget *parent = nullptr);

    SpreadsheetImport &logic() { return m_import; }

    // Starts empty for the unit (and group), centred over `area`, and shows the dialog
    // modally. Returns whether an import was done.
    bool showModalOver(QWidget *area, const QString &unit, const QString &group = {});
    // The showing without the modal loop (tests).
    void prepare(const QString &unit, const QString &group = {});

    // The file-open dialog, replaceable for tests: returns the chosen file or nothing.
    std::function<QString()> askOpenFile;

    // Named controls, for the code that drives them (and tests).
    QLineEdit *sEdit1 = nullptr;           // the file's path
    QPushButton *sBitBtn1 = nullptr;       // "选择..."
    QComboBox *sComboBox1 = nullptr;       // sheets
    QLabel *sLabel4 = nullptr;             // the unit
    QLabel *groupLabel = nullptr;          // the group (group dialogs)
    QSpinBox *sDecimalSpinEdit1 = nullptr; // words per group (unit dialogs)
    QCheckBox *sCheckBox1 = nullptr;       // "去掉首行"
    QComboBox *sComboBox2 = nullptr;       // the word or sentence column
    QComboBox *sComboBox3 = nullptr;       // part of speech (words), the translation (sentences)
    QComboBox *sComboBox4 = nullptr;       // the meaning (words only)
    QTableView *sDBGrid1 = nullptr;
    QLabel *footer = nullptr;
    QPushButton *sBitBtn2 = nullptr; // "导 入"
    QPushButton *sBitBtn3 = nullptr; // "取 消"
    QWidget *sPanel6 = nullptr;      // progress
    QProgressBar *sProgressBar1 = nullptr;

signals:
    // An import is done: the library reloads its groups.
    void imported();

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    void choose();
    void loadSheet(int index);
    void previewChanged();
    void placeFooter();
    void runImport();
    QComboBox *meaningList() const;
    QWidget *control(SpreadsheetImport::Control which) const;

    SpreadsheetImport m_import;
    Balloons *m_balloons;
    PreviewModel *m_model;
    int m_columnWidth;
    QString m_folder; // where the file-open dialog starts: the last file's folder
    bool m_filling = false;
};
