#pragma once

#include "study/lessonworkingset.h"
#include "wordgame.h"

#include <array>

// The word matching game ("GameFrame2", section "Game02"): the lesson page by page, up to
// seven words in the left column in their order of play and their meanings shuffled in the
// right column. A right pair is joined by a line; a complete page deals the next one, the
// last page wins the game, and a page's time running out starts the lesson again. The
// frame TGameFrame2 shows view() and forwards the clicks.
//
// "SoundTemp" holds the whole lesson for its recordings; "WordTemp" the words not dealt yet.
class WordMatching : public WordGame
{
    Q_OBJECT

public:
    static constexpr int kRows = 7;
    static constexpr int kLabels = 2 * kRows;
    static constexpr int kMatched = -1; // the tag of a label whose pair is found

    struct Label
    {
        QString text;
        int tag = 0; // 0 empty, 1 … 7 the pair while unmatched, −1 matched
        bool blue = false;
        bool bold = false;
        int icon = 0; // record of "ICO", 0 none
    };

    // A line across the middle strip from word row `wordRow` to meaning row `meaningRow`
    // (1 … 7).
    struct Line
    {
        int wordRow = 0;
        int meaningRow = 0;
        bool operator==(const Line &) const = default;
    };

    struct View
    {
        // LabText_01 … LabText_07 (words) at 0 … 6, LabText_08 … LabText_14 (meanings) at 7 … 13.
        std::array<Label, kLabels> labels;
        bool iconsVisible = true;
        QList<Line> lines;
        int pairs = 0; // pairs on this page
        int page = 0;  // 1-based, 0 before the first deal
    };

    explicit WordMatching(AppContext &context, QObject *parent = nullptr);
    ~WordMatching() override;

    const View &view() const { return m_view; }
    // Words of the lesson not dealt yet.
    int wordsLeft() const { return m_words.rowCount(); }
    int lessonWords() const { return m_total; }
    // The selected label (1 … 14), 0 when none.
    int selectedLabel() const { return m_selected ? m_selectedLabel : 0; }
    const LessonWorkingSet &sounds() const { return m_sounds; }

    Timer &Timer3() { return m_nextPageTimer; }

    void start() override;
    void release() override;
    // Label 1 … 14 (its icon counts as the label).
    void clickLabel(int label);

private:
    void showIcons(bool on) override;
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer5Timer();
    void clearLabels();
    void resetUnmatched();
    void speakWord(const QString &word);
    void pageComplete();

    View m_view;
    LessonWorkingSet m_sounds;
    LessonWorkingSet m_words;
    Timer m_nextPageTimer; // Timer3: the next page of pairs
    int m_total = 0;
    bool m_selected = false;
    int m_selectedLabel = 0;
    int m_selectedTag = 0;
};
