#pragma once

#include "alphabetlesson.h"
#include "pronunciationframe.h"

#include <QHash>

class QRadioButton;
class QToolButton;

// 外语字母: the letter grid on the left; on the right the voice choice, the comparison of
// the reference with the learner's recording, and the recording controls.
class TVoiceFrame2 : public PronunciationFrame
{
    Q_OBJECT

public:
    TVoiceFrame2(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceFrame2() override;

    AlphabetLesson &lesson() { return m_lesson; }

    // The three buttons of a letter's group, by its capital.
    QToolButton *capitalButton(const QString &capital) const { return m_capitals.value(capital); }
    QToolButton *smallButton(const QString &capital) const { return m_smalls.value(capital); }
    QToolButton *nameButton(const QString &capital) const { return m_names.value(capital); }

    QRadioButton *RealVoice = nullptr; // 真人女声
    QRadioButton *TtsVoice = nullptr;  // TTS 发音

private:
    QWidget *letterGroup(const AlphabetLesson::Letter &letter, QWidget *parent);

    AlphabetLesson m_lesson;
    QHash<QString, QToolButton *> m_capitals;
    QHash<QString, QToolButton *> m_smalls;
    QHash<QString, QToolButton *> m_names;
};
