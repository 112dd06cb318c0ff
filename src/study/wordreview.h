#pragma once

#include "studymodule.h"
#include "wordreviewmodes.h"

// Word review ("WordFrame02", section "WordReview"): the modes "回想记忆" (recall), "听选记忆"
// (listen and choose) and "听写记忆" (dictation) over the working set "WordTemp". Recall and
// dictation shrink the set as words are mastered; listen-and-choose runs over a queue of its
// rows. The screen speaks single words only, always audibly and at the slider's tempo.
// Unfinished modes are saved on leaving and offered again by the next load of that mode.
//
// User-interface thread only; every timer runs on the context's clock.
class WordReview : public StudyModule
{
    Q_OBJECT

public:
    enum Page
    {
        Recall = 0,
        Choose = 1,
        Dictation = 2,
    };
    enum class Focus
    {
        DictationInput,
    };

    // The panel of StudyView (this screen has no browse page); each mode keeps its own view.
    struct View : StudyView
    {
        View()
        {
            foreignCount = 3;
            interval = 1;
            speakChineseEnabled = false;
        }
    };

    explicit WordReview(AppContext &context, QObject *parent = nullptr);
    ~WordReview() override;

    const View &view() const { return m_view; }
    RecallMode &recall() const { return mode<RecallMode>(); }
    ChooseMode &choose() const { return mode<ChooseMode>(); }
    DictationMode &dictation() const { return mode<DictationMode>(); }

    // Draws of the distractors and of the correct letter; seeded from the context unless a
    // test says otherwise.
    void setRandomSeed(quint32 seed) { choose().setRandomSeed(seed); }

    // Every "发 音".
    void pressSpeak();

signals:
    void focusRequested(WordReview::Focus focus);

private:
    StudyView &panel() override { return m_view; }
    void startScreen() override;
    void modeEntered() override;
    void loadTimerFired() override;
    void focusBrowse() override {}
    // The review speaks single words only, always audibly, and never plays hands-free.
    bool speechMuted() const override { return false; }
    void toFirstRecord() override {}
    void toNextRecord() override {}
    void pressStop() override {}

    bool resume();

    View m_view;
};
