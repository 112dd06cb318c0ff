/*
 * A fixed-size dialog that imports words or sentences from a spreadsheet into a unit or a group.
 * It builds its widgets, passes each user choice to the SpreadsheetImport m_import, and redraws
 * itself from that object's signals. Choosing a file calls loadPreview, and m_import then emits
 * previewChanged, which refills the sheet and column lists and the footer under the preview grid;
 * the grid's PreviewModel reads the same m_import. Importing goes through m_import.import, which
 * drives the progress panel through progressStarted, progressed and progressFinished and closes
 * the dialog through imported. showModalOver resets the form before each showing, and done resets
 * it again on every close.
 */
#include "importform.h"

#include "base/balloonhint.h"
#include "base/filedialogs.h"
#include "base/fittedlabel.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "userlib/previewmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One of four titles, chosen by book kind (word or sentence) and by target (unit or group).
QString titleOf(BookKind kind, SpreadsheetImport::Target target)
{
    const bool unit = target == SpreadsheetImport::Target::Unit;
    if (kind == BookKind::Word)
        return unit ? QStringLiteral("单词批量导入(单元)") : QStringLiteral("单词批量导入(组)");
    return unit ? QStringLiteral("句子批量导入(单元)") : QStringLiteral("句子批量导入(组)");
}

QString objectNameOf(BookKind kind, SpreadsheetImport::Target target)
{
    // For example, a word import into a unit is named WordImportForm1, and a sentence import into
    // a group SentenceImportForm2.
    return (kind == BookKind::Word ? QStringLiteral("WordImportForm")
                                   : QStringLiteral("SentenceImportForm")) +
           (target == SpreadsheetImport::Target::Unit ? u'1' : u'2');
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::chinese(14));
    return label;
}

} // namespace

TImportForm::TImportForm(BookKind kind, SpreadsheetImport::Target target, AppContext &context,
                         Balloons *balloons, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
    , m_import(kind, target, context)
    , m_balloons(balloons)
    , m_model(new PreviewModel(m_import, this))
    , m_columnWidth(kind == BookKind::Word ? 206 : 310)
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    // The start folder falls back to the home folder when the documents location is missing or is
    // not a folder.
    if (!QFileInfo(m_folder).isDir())
        m_folder = QDir::homePath();
    const bool words = kind == BookKind::Word;
    const bool unit = target == SpreadsheetImport::Target::Unit;
    setObjectName(objectNameOf(kind, target));
    setWindowTitle(titleOf(kind, target));
    setFixedSize(677, 532);
    setFont(Fonts::chinese(14));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(9);

    // The file and its sheet.
    auto *fileRow = new QHBoxLayout;
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    // The path is never typed: it changes only through choose, and prepare and done clear it.
    sEdit1->setReadOnly(true);
    sEdit1->setPlaceholderText(QStringLiteral("请点击“选择...”选择电子表格文件（.xls、.xlsx、.ods、.csv）"));
    sBitBtn1 = new QPushButton(QIcon(QStringLiteral(":/userlib/open.svg")), QStringLiteral("选择..."), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    fileRow->addWidget(caption(words ? QStringLiteral("词库文件:") : QStringLiteral("句库文件:"), this));
    fileRow->addWidget(sEdit1, 1);
    fileRow->addWidget(sBitBtn1);
    layout->addLayout(fileRow);

    // Where the words go, on a row of its own: a learner's unit and group names can be long.
    // One longer than the row is cut with "…" (whole in the tooltip) in this fixed-size window.
    auto *namesRow = new QHBoxLayout;
    namesRow->setSpacing(8);
    // The lambda's caption parameter hides the free function, hence the ::caption call. Each name
    // label is fitted to its share of the row by fittedLabel, and setFittedText fills it later.
    const auto name = [this, namesRow](const QString &caption, const char *objectName) {
        QLabel *l = fittedLabel(this, Fonts::chinese(14, true), Qt::AlignLeft | Qt::AlignVCenter, 1);
        l->setObjectName(QLatin1String(objectName));
        namesRow->addWidget(::caption(caption, this));
        namesRow->addWidget(l, 1);
        return l;
    };
    sLabel4 = name(QStringLiteral("单元名称:"), "sLabel4");
    // The group label exists only for a group target; otherwise groupLabel stays null, and prepare
    // checks for that.
    if (!unit) {
        namesRow->addSpacing(14);
        groupLabel = name(QStringLiteral("组名称:"), "groupLabel");
    }
    layout->addLayout(namesRow);

    auto *targetRow = new QHBoxLayout;
    targetRow->setSpacing(8);
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->setMinimumWidth(170);
    targetRow->addWidget(caption(QStringLiteral("工作表:"), this));
    targetRow->addWidget(sComboBox1);
    // The group-size box exists only for a unit target. Its range starts at kMinGroupSize, and
    // each change goes to m_import at once.
    if (unit) {
        targetRow->addSpacing(14);
        sDecimalSpinEdit1 = new QSpinBox(this);
        sDecimalSpinEdit1->setObjectName(QStringLiteral("sDecimalSpinEdit1"));
        sDecimalSpinEdit1->setRange(SpreadsheetImport::kMinGroupSize, 9999);
        sDecimalSpinEdit1->setSingleStep(1);
        sDecimalSpinEdit1->setValue(SpreadsheetImport::kMinGroupSize);
        sDecimalSpinEdit1->setMinimumWidth(70);
        targetRow->addWidget(
            caption(words ? QStringLiteral("每组词数:") : QStringLiteral("每组数量:"), this));
        targetRow->addWidget(sDecimalSpinEdit1);
        connect(sDecimalSpinEdit1, &QSpinBox::valueChanged, this,
                [this](int v) { m_import.setGroupSize(v); });
    }
    targetRow->addStretch(1);
    sCheckBox1 = new QCheckBox(QStringLiteral("去掉首行"), this);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    sCheckBox1->setToolTip(QStringLiteral("工作表的第一行是标题（列名）时勾选，导入时跳过这一行"));
    connect(sCheckBox1, &QCheckBox::toggled, this, [this](bool on) { m_import.setSkipFirstRow(on); });
    targetRow->addWidget(sCheckBox1);
    layout->addLayout(targetRow);

    // The column lists.
    auto *hint = new QLabel(QStringLiteral("说明:点击下拉框，选择与下面列表中相对应的列名"), this);
    hint->setObjectName(QStringLiteral("ImportHint"));
    layout->addWidget(hint);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(8);
    auto addList = [this, columns](const QString &label, const char *name) {
        auto *list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setMinimumWidth(110);
        columns->addWidget(caption(label, this));
        columns->addWidget(list);
        columns->addSpacing(16);
        return list;
    };
    // Word imports get three column lists and sentence imports two, so sComboBox4 is null for
    // sentences and the meaning list is then sComboBox3.
    if (words) {
        sComboBox2 = addList(QStringLiteral("单词:"), "sComboBox2");
        sComboBox3 = addList(QStringLiteral("词性:"), "sComboBox3");
        sComboBox4 = addList(QStringLiteral("词意:"), "sComboBox4");
    } else {
        sComboBox2 = addList(QStringLiteral("句子:"), "sComboBox2");
        sComboBox3 = addList(QStringLiteral("句意:"), "sComboBox3");
    }
    columns->addStretch(1);
    layout->addLayout(columns);
    // previewChanged clears and refills these lists, which emits currentIndexChanged; m_filling
    // keeps those emissions from reaching m_import as user column choices.
    connect(sComboBox2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling)
            m_import.setTextColumn(i);
    });
    connect(meaningList(), &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling)
            m_import.setMeaningColumn(i);
    });
    // Only word imports have a part-of-speech column.
    if (words)
        connect(sComboBox3, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (!m_filling)
                m_import.setPartOfSpeechColumn(i);
        });

    // The preview grid and its footer.
    auto *gridBox = new QWidget(this);
    gridBox->setObjectName(QStringLiteral("PreviewBox"));
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // The grid is read-only and selects whole rows, one at a time; the model supplies its rows and
    // columns.
    sDBGrid1 = new QTableView(gridBox);
    sDBGrid1->setObjectName(QStringLiteral("sDBGrid1"));
    sDBGrid1->setModel(m_model);
    sDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    sDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sDBGrid1->setAlternatingRowColors(true);
    sDBGrid1->setWordWrap(false);
    sDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sDBGrid1->horizontalHeader()->setDefaultSectionSize(m_columnWidth);
    sDBGrid1->horizontalHeader()->setHighlightSections(false);
    sDBGrid1->verticalHeader()->setDefaultSectionSize(24);
    sDBGrid1->verticalHeader()->setMinimumWidth(34);
    gridLayout->addWidget(sDBGrid1, 1);
    auto *footerStrip = new QWidget(gridBox);
    footerStrip->setObjectName(QStringLiteral("PreviewFooter"));
    footerStrip->setFixedHeight(26);
    // The footer label sits in no layout: placeFooter gives it a position by hand under the first
    // column.
    footer = new QLabel(footerStrip);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setFont(Fonts::chinese(13, true));
    gridLayout->addWidget(footerStrip);
    layout->addWidget(gridBox, 1);
    // The footer follows the first column whenever a column is resized or the grid scrolls
    // sideways.
    connect(sDBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, &TImportForm::placeFooter);
    connect(sDBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TImportForm::placeFooter);

    // The progress panel and the buttons.
    auto *bottom = new QHBoxLayout;
    // The progress panel stays hidden until progressStarted.
    sPanel6 = new QWidget(this);
    sPanel6->setObjectName(QStringLiteral("sPanel6"));
    auto *progress = new QHBoxLayout(sPanel6);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(
        caption(words ? QStringLiteral("单词数据导入中...") : QStringLiteral("句子数据导入中..."), sPanel6));
    sProgressBar1 = new QProgressBar(sPanel6);
    sProgressBar1->setObjectName(QStringLiteral("sProgressBar1"));
    sProgressBar1->setMinimumWidth(260);
    progress->addWidget(sProgressBar1, 1);
    sPanel6->hide();
    bottom->addWidget(sPanel6, 1);
    bottom->addStretch(0);
    sBitBtn2 = new QPushButton(QIcon(QStringLiteral(":/userlib/import.svg")), QStringLiteral("导 入"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn3 = new QPushButton(QIcon(QStringLiteral(":/userlib/cancel.svg")), QStringLiteral("取 消"), this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    for (QPushButton *b : {sBitBtn2, sBitBtn3}) {
        b->setMinimumSize(96, 32);
        // autoDefault is off, so focusing a button does not make it the dialog's default button.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    connect(sBitBtn1, &QPushButton::clicked, this, &TImportForm::choose);
    // activated fires only on a user's pick, not on the setCurrentIndex call in previewChanged, so
    // refilling the list does not load the sheet again.
    connect(sComboBox1, &QComboBox::activated, this, &TImportForm::loadSheet);
    connect(sBitBtn2, &QPushButton::clicked, this, &TImportForm::runImport);
    connect(sBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_import, &SpreadsheetImport::previewChanged, this, &TImportForm::previewChanged);
    // Requests for a control that control() cannot map to a widget are ignored.
    connect(&m_import, &SpreadsheetImport::focusRequested, this, [this](SpreadsheetImport::Control c) {
        if (QWidget *w = control(c))
            w->setFocus();
    });
    connect(&m_import, &SpreadsheetImport::balloonRequested, this,
            [this](SpreadsheetImport::Control c, const QString &text) {
                if (m_balloons)
                    m_balloons->showHint(control(c), text);
            });
    // Both buttons are disabled while importing. repaint draws the panel at once instead of at the
    // next pass of the event loop.
    connect(&m_import, &SpreadsheetImport::progressStarted, this, [this](int maximum) {
        sProgressBar1->setRange(0, maximum);
        sProgressBar1->setValue(0);
        sPanel6->show();
        sBitBtn2->setEnabled(false);
        sBitBtn3->setEnabled(false);
        sPanel6->repaint();
    });
    connect(&m_import, &SpreadsheetImport::progressed, this, [this](int value) {
        // Repainting every one of ten thousand rows would cost more than the import.
        const int maximum = std::max(1, sProgressBar1->maximum());
        // The bar repaints only when the whole percentage changes, or at the last row. With a
        // maximum of 10000, value 150 and a shown value of 100 both give 1, so nothing is drawn;
        // value 200 gives 2 and repaints. std::max avoids dividing by a zero maximum.
        if (value * 100 / maximum != sProgressBar1->value() * 100 / maximum || value == maximum) {
            sProgressBar1->setValue(value);
            sPanel6->repaint();
        }
    });
    connect(&m_import, &SpreadsheetImport::progressFinished, this, [this] {
        sPanel6->hide();
        sBitBtn2->setEnabled(true);
        sBitBtn3->setEnabled(true);
    });
    // A finished import is passed on to the dialog's own users before the dialog closes as
    // accepted.
    connect(&m_import, &SpreadsheetImport::imported, this, [this] {
        emit imported();
        accept();
    });

    const Skin &skin = Skin::instance();
    // Colours for the hint, the footer strip and the footer text come from the current skin.
    setStyleSheet(
        QStringLiteral("QLabel#ImportHint { color: %1; }"
                       "QWidget#PreviewFooter { background: %2; border: 1px solid %3; border-top: none; }"
                       "QLabel#footer { color: %4; }")
            .arg(skin.textColor().lighter(220).name(), skin.panelColor().name(), skin.borderColor().name(),
                 skin.accentColor().darker(140).name()));
    // Fills the lists and the footer from m_import's state before any file is chosen.
    previewChanged();
}

QComboBox *TImportForm::meaningList() const
{
    return sComboBox4 ? sComboBox4 : sComboBox3;
}

// Maps m_import's named controls to this dialog's widgets. The return after the switch covers
// values outside the enum.
QWidget *TImportForm::control(SpreadsheetImport::Control which) const
{
    switch (which) {
    case SpreadsheetImport::Control::Path:
        return sEdit1;
    case SpreadsheetImport::Control::ChooseButton:
        return sBitBtn1;
    case SpreadsheetImport::Control::TextColumn:
        return sComboBox2;
    case SpreadsheetImport::Control::MeaningColumn:
        return meaningList();
    }
    return nullptr;
}

// Readies the form for a new showing with the given unit and group names. Setting the group-size
// box also passes the value to m_import through its valueChanged connection.
void TImportForm::prepare(const QString &unit, const QString &group)
{
    m_import.reset(unit, group);
    sEdit1->clear();
    setFittedText(sLabel4, unit);
    if (groupLabel)
        setFittedText(groupLabel, group);
    if (sDecimalSpinEdit1)
        sDecimalSpinEdit1->setValue(SpreadsheetImport::kMinGroupSize);
    sCheckBox1->setChecked(false);
    sPanel6->hide();
    sProgressBar1->setValue(0);
    sBitBtn2->setEnabled(true);
    sBitBtn3->setEnabled(true);
}

bool TImportForm::showModalOver(QWidget *area, const QString &unit, const QString &group)
{
    prepare(unit, group);
    if (area) {
        // Centres the dialog over area. An 800-pixel-wide area and this 677-pixel dialog give an x
        // offset of qRound(61.5) = 62.
        const QPoint origin = area->mapToGlobal(QPoint(0, 0));
        move(origin.x() + qRound((area->width() - width()) / 2.0),
             origin.y() + qRound((area->height() - height()) / 2.0));
    }
    // True only when the dialog closed through accept, which follows a finished import.
    return exec() == QDialog::Accepted;
}

void TImportForm::choose()
{
    QString path;
    // askOpenFile, when set, replaces the file dialog; an empty answer changes nothing.
    if (askOpenFile) {
        path = askOpenFile();
    } else {
        path = FileDialogs::openFile(this, QStringLiteral("选择电子表格文件"), m_folder,
                                     spreadsheetFileFilter());
    }
    if (path.isEmpty())
        return;
    // The next file dialog opens in the chosen file's folder. The first sheet (index 0) is
    // previewed.
    m_folder = QFileInfo(path).absolutePath();
    sEdit1->setText(path);
    m_import.loadPreview(path, 0);
}

void TImportForm::loadSheet(int index)
{
    // The index is -1 when the sheet list is empty, and the path is empty before any file is
    // loaded; neither loads a sheet.
    if (index >= 0 && !m_import.path().isEmpty())
        m_import.loadPreview(m_import.path(), index);
}

void TImportForm::previewChanged()
{
    // Holds back column-list signals while the lists are rebuilt, so refilling does not report
    // column choices to m_import.
    m_filling = true;
    sComboBox1->clear();
    sComboBox1->addItems(m_import.sheetNames());
    sComboBox1->setCurrentIndex(m_import.sheetIndex());
    const QStringList choices = m_import.columnChoices();
    for (QComboBox *list : {sComboBox2, sComboBox3, sComboBox4}) {
        if (!list)
            continue;
        list->clear();
        list->addItems(choices);
        list->setCurrentIndex(0);
    }
    m_filling = false;
    // Column widths go back to the default on each new preview, undoing any widths the user
    // dragged.
    for (int c = 0; c < m_model->columnCount(); ++c)
        sDBGrid1->setColumnWidth(c, m_columnWidth);
    footer->setText(m_import.footer());
    placeFooter();
}

// Keeps the footer under the first column as that column is resized or scrolled.
void TImportForm::placeFooter()
{
    QHeaderView *header = sDBGrid1->horizontalHeader();
    // left is where the grid's cells begin, past the frame and the row numbers.
    const int left = sDBGrid1->frameWidth() + sDBGrid1->verticalHeader()->width();
    if (m_model->columnCount() == 0) {
        footer->setGeometry(left, 0, 0, footer->parentWidget()->height());
        return;
    }
    const int x = left + header->sectionViewportPosition(0);
    const int width = header->sectionSize(0);
    // The footer stays under the first column, cut where the column leaves the view.
    const int start = std::max(x, left);
    footer->setGeometry(start, 0, std::max(0, x + width - start), footer->parentWidget()->height());
}

void TImportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The footer is placed again on showing, when the header and the frame have their shown sizes.
    placeFooter();
}

void TImportForm::runImport()
{
    // The path in the line edit is the one previewed, since only choose sets it.
    m_import.import(sEdit1->text());
}

// Every way of closing (accept, reject, the close button) passes through done. The unit and group
// are kept, and the preview, path and hint balloon are cleared.
void TImportForm::done(int result)
{
    // Every showing starts empty; the preview is not kept.
    if (m_balloons)
        m_balloons->hideBalloon();
    m_import.reset(m_import.unit(), m_import.group());
    sEdit1->clear();
    QDialog::done(result);
}
