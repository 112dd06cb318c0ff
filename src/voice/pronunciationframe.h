#pragma once

#include "host/moduleframe.h"

#include <QSize>

class PronunciationLesson;
class QHBoxLayout;
class QPushButton;
class RecordingControls;
class WaveComparison;

// What the alphabet and the phonetic symbols screens share: the comparison of the reference
// with the learner's recording, "朗 读" and the recording controls, coloured from the skin.
// A screen makes them in its comparison box and lays them out its own way.
class PronunciationFrame : public ModuleFrame
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize{804, 626};

    void start() override;
    void release() override;
    void applySkin() override;

    QPushButton *ReadButton = nullptr; // 朗 读
    WaveComparison *Comparison = nullptr;
    RecordingControls *Recording = nullptr;

protected:
    // `lesson` is the screen's own member, made after this base: nothing here uses it before the builders.
    PronunciationFrame(ModuleKind kind, ModuleContext &context, PronunciationLesson &lesson, QWidget *parent);

    // The recording controls, then the comparison and "朗 读" in `box`.
    void buildComparison(QWidget *box);
    // "朗 读", "录 音" and "试 听" in a row.
    QHBoxLayout *buttonRow();
    // The screen's layout: the letters or symbols on the left, the rest beside them.
    QHBoxLayout *screenRow() const { return m_screenRow; }

private:
    PronunciationLesson &m_lesson;
    QHBoxLayout *m_screenRow;
};
