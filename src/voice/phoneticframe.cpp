/*
 * Builds the phonetic symbols screen. On the left is the chart of symbol buttons made from
 * PhoneticLesson::chart(), and under it the comparison box with the symbol panel, the waveforms,
 * the button row, the recording lists and the volume slider. On the right are the explanation
 * viewer and the sample-word table. buildComparison from the base must run before Comparison,
 * ReadButton or Recording is touched. The lesson's signals drive the widgets (symbol text,
 * explanation HTML, sample rows), and clicks on symbol buttons, "朗 读" and sample rows go back into
 * the lesson.
 */
#include "phoneticframe.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/recordingcontrols.h"
#include "base/appcontext.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "voicestyle.h"
#include "wavecomparison.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fixed size of each symbol button in the chart.
constexpr int kSymbolWidth = 58;
constexpr int kSymbolHeight = 27;

// A centred label in the Chinese font at size 14, used both for the tall vowel and consonant
// labels and for each row's name.
QLabel *sideLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::chinese(14));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// m_lesson is handed to the base as a reference before it is constructed; the base does not use it
// until the builders run. soundPlay and recorder are dereferenced here, so the app context must
// already hold both.
TVoiceFrame3::TVoiceFrame3(ModuleContext &context, QWidget *parent)
    : PronunciationFrame(ModuleKind::Phonetic, context, m_lesson, parent)
    , m_lesson(context.app, *context.app.soundPlay, *context.app.recorder)
{
    QHBoxLayout *row = screenRow();

    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    row->addLayout(left, 1);
    left->addWidget(buildChart());

    auto *compare = new QGroupBox(QStringLiteral("发音对比"), this);
    auto *compareRow = new QHBoxLayout(compare);
    compareRow->setContentsMargins(10, 18, 10, 10);
    compareRow->setSpacing(12);
    auto *compareColumn = new QVBoxLayout;
    compareColumn->setSpacing(10);
    compareRow->addLayout(compareColumn, 1);
    // Creates Recording, Comparison and ReadButton. The code below adds Comparison to the picture
    // row, takes ReadButton into buttonRow and takes the recording labels and lists into the grid,
    // so this call has to come first.
    buildComparison(compare);

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(10);
    SymbolPanel = new QLabel(compare);
    SymbolPanel->setObjectName(QStringLiteral("SymbolPanel"));
    SymbolPanel->setFixedSize(96, 85);
    SymbolPanel->setAlignment(Qt::AlignCenter);
    SymbolPanel->setFont(Fonts::foreign(37));
    // The panel and the waveforms are aligned to the top, so a taller neighbour does not push
    // either one down.
    pictures->addWidget(SymbolPanel, 0, Qt::AlignTop);
    pictures->addWidget(Comparison, 0, Qt::AlignTop);
    pictures->addStretch();
    compareColumn->addLayout(pictures);

    // The row already holds "朗 读", "录 音" and "试 听"; the spacing and the stretch are this screen's
    // own.
    QHBoxLayout *buttons = buttonRow();
    buttons->setSpacing(10);
    buttons->insertSpacing(0, 106);
    buttons->addStretch();
    compareColumn->addLayout(buttons);
    compareColumn->addStretch();

    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(6);
    lists->setVerticalSpacing(6);
    // Device and source, each with its label, in two rows; only the list column stretches.
    lists->addWidget(Recording->DeviceLabel, 0, 0);
    lists->addWidget(Recording->RecordDevice, 0, 1);
    lists->addWidget(Recording->SourceLabel, 1, 0);
    lists->addWidget(Recording->RecordSource, 1, 1);
    lists->setColumnStretch(1, 1);
    compareColumn->addLayout(lists);

    // The volume slider stands beside the comparison column, outside it, so it runs the full
    // height of the box.
    auto *volume = new QVBoxLayout;
    volume->addWidget(Recording->VolumeLabel);
    volume->addWidget(Recording->VolumeSlider, 1, Qt::AlignHCenter);
    compareRow->addLayout(volume);
    // Stretch 1 lets the comparison box take the height the chart leaves over.
    left->addWidget(compare, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    row->addLayout(right);
    auto *explain = new QGroupBox(QStringLiteral("发音说明"), this);
    auto *explainColumn = new QVBoxLayout(explain);
    explainColumn->setContentsMargins(6, 16, 6, 6);
    ExplainViewer = new QTextBrowser(explain);
    ExplainViewer->setObjectName(QStringLiteral("ExplainViewer"));
    ExplainViewer->setFixedSize(232, 305);
    ExplainViewer->setReadOnly(true);
    // Clicking a link in an explanation does not navigate the viewer away from it.
    ExplainViewer->setOpenLinks(false);
    ExplainViewer->document()->setDefaultFont(Fonts::chinese(15));
    explainColumn->addWidget(ExplainViewer);
    right->addWidget(explain);

    auto *samples = new QGroupBox(QStringLiteral("例词"), this);
    auto *samplesColumn = new QVBoxLayout(samples);
    samplesColumn->setContentsMargins(6, 16, 6, 6);
    // Two columns and no rows; showSamples sets the row count each time the samples change.
    SampleGrid = new QTableWidget(0, 2, samples);
    SampleGrid->setObjectName(QStringLiteral("SampleGrid"));
    SampleGrid->setHorizontalHeaderLabels({QStringLiteral("单词"), QStringLiteral("词意")});
    SampleGrid->setFixedWidth(232);
    SampleGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SampleGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are picked whole, one at a time, and no cell can be edited.
    SampleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SampleGrid->verticalHeader()->hide();
    SampleGrid->horizontalHeader()->setStretchLastSection(true);
    SampleGrid->setColumnWidth(0, 100);
    SampleGrid->verticalHeader()->setDefaultSectionSize(26);
    samplesColumn->addWidget(SampleGrid);
    right->addWidget(samples, 1);

    connect(ReadButton, &QPushButton::clicked, &m_lesson, &PhoneticLesson::readAloud);
    connect(&m_lesson, &PhoneticLesson::symbolShown, SymbolPanel, &QLabel::setText);
    connect(&m_lesson, &PhoneticLesson::explanationChanged, this, [this](const QString &html) {
        ExplainViewer->setHtml(html);
        // A new explanation opens at its top rather than at the scroll position of the previous
        // one.
        ExplainViewer->moveCursor(QTextCursor::Start);
    });
    connect(&m_lesson, &PhoneticLesson::samplesChanged, this, &TVoiceFrame3::showSamples);
    // The column of the click is dropped and only the row index reaches the lesson. Because the
    // lesson is the context object, the connection ends with the lesson.
    connect(SampleGrid, &QTableWidget::cellClicked, &m_lesson, [this](int r) { m_lesson.sampleClicked(r); });
}

TVoiceFrame3::~TVoiceFrame3() = default;

// One row of the grid for each chart row: column 0 holds the tall vowel or consonant label, column
// 1 the row name, and columns 2 onward hold kChartColumns buttons.
QWidget *TVoiceFrame3::buildChart()
{
    auto *box = new QGroupBox(QStringLiteral("音标表"), this);
    box->setObjectName(QStringLiteral("ChartBox"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(8, 16, 8, 8);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);

    const QList<PhoneticLesson::ChartRow> &chart = PhoneticLesson::chart();
    QLabel *vowels = sideLabel(QStringLiteral("元\n\n音"), box);
    QLabel *consonants = sideLabel(QStringLiteral("辅\n\n音"), box);
    for (QLabel *tall : {vowels, consonants}) {
        tall->setFixedWidth(26);
        tall->setFrameShape(QFrame::StyledPanel);
    }
    // The vowel label spans the first kVowelRows rows and the consonant label spans the rest. With
    // the chart's 10 rows, that is 3 and 7.
    grid->addWidget(vowels, 0, 0, PhoneticLesson::kVowelRows, 1);
    grid->addWidget(consonants, PhoneticLesson::kVowelRows, 0, int(chart.size()) - PhoneticLesson::kVowelRows,
                    1);

    for (int r = 0; r < chart.size(); ++r) {
        QLabel *label = sideLabel(chart[r].label, box);
        label->setFixedWidth(74);
        m_rowLabels.append(label);
        grid->addWidget(label, r, 1);
        // Every row gets the full set of buttons, so the columns line up even when a row has fewer
        // symbols.
        for (int c = 0; c < PhoneticLesson::kChartColumns; ++c) {
            auto *b = new QToolButton(box);
            b->setObjectName(QStringLiteral("KeyButton"));
            b->setFixedSize(kSymbolWidth, kSymbolHeight);
            b->setFont(Fonts::foreign(16));
            grid->addWidget(b, r, 2 + c);
            // Positions past the row's symbols stay as disabled, empty buttons. They have no code
            // and are not in m_symbols.
            if (c >= chart[r].symbols.size()) {
                b->setEnabled(false);
                continue;
            }
            const PhoneticLesson::Symbol symbol = chart[r].symbols[c];
            b->setText(symbol.caption);
            // The "code" property lets other code tell which symbol a button stands for.
            b->setProperty("code", symbol.code);
            b->setCursor(Qt::PointingHandCursor);
            // This is the map behind symbolButton(). Codes are unique across the chart, so no
            // entry is overwritten.
            m_symbols.insert(symbol.code, b);
            connect(b, &QToolButton::clicked, this,
                    [this, symbol] { m_lesson.symbolClicked(symbol.code, symbol.caption); });
        }
    }
    return box;
}

void TVoiceFrame3::showSamples()
{
    const QList<PhoneticLesson::Sample> &samples = m_lesson.samples();
    // clearContents deletes the old items but keeps the header labels. setRowCount then fits the
    // table to the new list, and an empty list leaves zero rows.
    SampleGrid->clearContents();
    SampleGrid->setRowCount(int(samples.size()));
    for (int r = 0; r < samples.size(); ++r) {
        // The word gets a tooltip too, for words wider than the first column.
        auto *word = new QTableWidgetItem(samples[r].word);
        word->setFont(Fonts::foreign(16));
        word->setToolTip(samples[r].word);
        auto *meaning = new QTableWidgetItem(samples[r].chinese);
        meaning->setFont(Fonts::chinese(14));
        // The column is narrow; a long meaning is read whole in its tooltip.
        meaning->setToolTip(samples[r].chinese);
        // The table takes ownership of both items.
        SampleGrid->setItem(r, 0, word);
        SampleGrid->setItem(r, 1, meaning);
    }
}
