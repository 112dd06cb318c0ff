/*
 * Builds the alphabet screen: a grid of letter groups taken from AlphabetLesson::grid(), beside
 * the voice choice, the comparison area and the recording settings. Every button of a group ends
 * in AlphabetLesson::letterClicked with the group's capital. The voice radio button and the read
 * button are wired to the lesson. Three hashes keep each letter's buttons by its capital, so
 * capitalButton, smallButton and nameButton can find them again.
 */
#include "alphabetframe.h"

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
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *key(const QString &text, const QFont &font, int width, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("KeyButton"));
    b->setText(text);
    b->setFont(font);
    // Every key has a fixed height of 42; only the width differs between the capital, the small
    // letter and the name.
    b->setFixedSize(width, 42);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TVoiceFrame2::TVoiceFrame2(ModuleContext &context, QWidget *parent)
    : PronunciationFrame(ModuleKind::Alphabet, context, m_lesson, parent)
    , m_lesson(context.app, *context.app.soundPlay, *context.app.recorder)
{
    QHBoxLayout *row = screenRow();

    auto *letters = new QGroupBox(QStringLiteral("字母表"), this);
    letters->setObjectName(QStringLiteral("LetterBox"));
    auto *grid = new QGridLayout(letters);
    grid->setContentsMargins(8, 16, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QList<AlphabetLesson::Letter> &cells = AlphabetLesson::grid();
    for (int i = 0; i < cells.size(); ++i)
        grid->addWidget(letterGroup(cells[i], letters), i % AlphabetLesson::kRows, i / AlphabetLesson::kRows);
    row->addWidget(letters);

    auto *side = new QVBoxLayout;
    side->setSpacing(10);
    row->addLayout(side, 1);

    auto *voice = new QGroupBox(QStringLiteral("发音方式"), this);
    auto *voiceRow = new QHBoxLayout(voice);
    voiceRow->setContentsMargins(12, 16, 12, 8);
    RealVoice = new QRadioButton(QStringLiteral("真人女声"), voice);
    RealVoice->setObjectName(QStringLiteral("RealVoice"));
    RealVoice->setChecked(true);
    TtsVoice = new QRadioButton(QStringLiteral("TTS 发音"), voice);
    TtsVoice->setObjectName(QStringLiteral("TtsVoice"));
    // Only the real voice can be chosen: TTS stays disabled and RealVoice starts checked, matching
    // the lesson's default of true.
    TtsVoice->setEnabled(false);
    voiceRow->addWidget(RealVoice);
    voiceRow->addWidget(TtsVoice);
    voiceRow->addStretch();
    side->addWidget(voice);

    auto *compare = new QGroupBox(QStringLiteral("发音对比"), this);
    auto *compareColumn = new QVBoxLayout(compare);
    compareColumn->setContentsMargins(5, 18, 5, 10);
    compareColumn->setSpacing(12);
    buildComparison(compare);
    // The stretches before and after centre the comparison and its buttons vertically; the two
    // stretches in the button row centre the buttons across.
    compareColumn->addStretch();
    compareColumn->addWidget(Comparison, 0, Qt::AlignHCenter);
    QHBoxLayout *buttons = buttonRow();
    buttons->insertStretch(0);
    buttons->addStretch();
    compareColumn->addLayout(buttons);
    compareColumn->addStretch();
    side->addWidget(compare, 1);

    auto *record = new QGroupBox(QStringLiteral("录音设置"), this);
    auto *recordGrid = new QGridLayout(record);
    recordGrid->setContentsMargins(12, 18, 12, 10);
    recordGrid->setVerticalSpacing(10);
    recordGrid->addWidget(Recording->DeviceLabel, 0, 0);
    recordGrid->addWidget(Recording->RecordDevice, 1, 0);
    recordGrid->addWidget(Recording->SourceLabel, 2, 0);
    recordGrid->addWidget(Recording->RecordSource, 3, 0);
    recordGrid->setRowStretch(4, 1);
    recordGrid->addWidget(Recording->VolumeLabel, 0, 1);
    Recording->VolumeSlider->setMaximumHeight(180);
    // The device and source widgets fill rows 0 to 3 of the first column, with a stretch under
    // them. The volume slider spans rows 1 to 4 beside them and is capped at 180 pixels high.
    recordGrid->addWidget(Recording->VolumeSlider, 1, 1, 4, 1, Qt::AlignHCenter);
    recordGrid->setColumnStretch(0, 1);
    side->addWidget(record, 1);

    // Only RealVoice's toggles are watched. Checking TTS would uncheck RealVoice, so that choice
    // would also reach the lesson, as false.
    connect(RealVoice, &QRadioButton::toggled, this, [this](bool on) { m_lesson.setRealVoice(on); });
    connect(ReadButton, &QPushButton::clicked, &m_lesson, &AlphabetLesson::readAloud);
}

TVoiceFrame2::~TVoiceFrame2() = default;

QWidget *TVoiceFrame2::letterGroup(const AlphabetLesson::Letter &letter, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *keys = new QHBoxLayout(group);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(2);
    QToolButton *capital = key(letter.capital, Fonts::foreign(20, true), 32, group);
    QToolButton *small = key(letter.small, Fonts::foreign(18), 26, group);
    QToolButton *name = key(letter.name, Fonts::foreign(12), 72, group);
    keys->addWidget(capital);
    keys->addWidget(small);
    keys->addWidget(name);
    // An empty capital is a padding cell: its buttons are shown but disabled, stored in no hash
    // and connected to nothing.
    if (letter.capital.isEmpty()) {
        for (QToolButton *b : {capital, small, name})
            b->setEnabled(false);
        return group;
    }
    m_capitals.insert(letter.capital, capital);
    m_smalls.insert(letter.capital, small);
    m_names.insert(letter.capital, name);
    // The capital's own text is sent, so the lesson receives the upper-case letter whichever
    // button of the group was pressed.
    connect(capital, &QToolButton::clicked, this,
            [this, capital] { m_lesson.letterClicked(capital->text()); });
    // The small letter and the name press their group's capital.
    connect(small, &QToolButton::clicked, capital, &QToolButton::click);
    connect(name, &QToolButton::clicked, capital, &QToolButton::click);
    return group;
}
