/*
 * Builds the parts the two pronunciation screens share. The constructor gives the frame its one
 * horizontal layout. buildComparison creates the recording controls, the waveform comparison and
 * "朗 读", and buttonRow puts three of its buttons in a row. start applies the skin and then starts
 * the lesson, and release makes the lesson leave. buildComparison must run before buttonRow or
 * applySkin, which both dereference what it creates.
 */
#include "pronunciationframe.h"

#include "audio/recordingcontrols.h"
#include "base/skin.h"
#include "pronunciationlesson.h"
#include "voicestyle.h"
#include "wavecomparison.h"

#include <QHBoxLayout>
#include <QPushButton>

PronunciationFrame::PronunciationFrame(ModuleKind kind, ModuleContext &context, PronunciationLesson &lesson,
                                       QWidget *parent)
    : ModuleFrame(kind, context, parent)
    , m_lesson(lesson)
    , m_screenRow(new QHBoxLayout(this))
{
    m_screenRow->setContentsMargins(8, 4, 8, 8);
    m_screenRow->setSpacing(10);
}

void PronunciationFrame::buildComparison(QWidget *box)
{
    // The recording controls come first because the comparison needs their Gauge.
    Recording = new RecordingControls(&m_lesson.recording(), this, true);
    Comparison = new WaveComparison(m_lesson, Recording->Gauge, box);
    ReadButton = new QPushButton(QStringLiteral("朗 读"), box);
    ReadButton->setObjectName(QStringLiteral("ReadButton"));
    ReadButton->setMinimumWidth(72);
    ReadButton->setCursor(Qt::PointingHandCursor);
}

QHBoxLayout *PronunciationFrame::buttonRow()
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ReadButton);
    buttons->addWidget(Recording->RecordButton);
    buttons->addWidget(Recording->ListenButton);
    return buttons;
}

void PronunciationFrame::start()
{
    // The skin sets the lesson's colours first; the lesson's start then applies those same colours
    // to the players.
    applySkin();
    m_lesson.start();
}

void PronunciationFrame::release()
{
    m_lesson.leave();
}

void PronunciationFrame::applySkin()
{
    setStyleSheet(VoiceStyle::sheet());
    const QColor background = Skin::instance().windowColor();
    // The comparison widget and the lesson's pictures take the same background, so the drawn waves
    // match their panels.
    Comparison->setColours(background, Skin::instance().borderColor());
    m_lesson.setWaveColours(background.rgb(), Skin::instance().shadowColor().rgb());
}
