#pragma once

#include "audio/recordingblock.h"
#include "studymodule.h"
#include "wordmemorisingmodes.h"

#include <memory>

// Word memorising ("WordFrame01", section "WordSteno"): the modes "浏览记忆" (browse, with
// hands-free playback), "跟读记忆" (follow-reading with recording), "逐词记忆" (word by
// word, a 15-second recall test) and "拼写记忆" (spelling) over the working set "WordTemp".
// Unfinished test modes are saved on leaving and offered again by the next load of that mode.
//
// User-interface thread only; every timer runs on the context's clock.
class WordMemorising : public StudyModule
{
    Q_OBJECT

public:
    enum Page
    {
        Browse = 0,
        FollowReading = 1,
        WordByWord = 2,
        Spelling = 3,
    };
    enum class Focus
    {
        Grid,
        SpellingInput,
    };
    enum class Key
    {
        Enter,
        Space,
        Left,
        Right,
    };

    // The panel and browse controls of StudyView, then the browse page's texts.
    struct View : StudyView
    {
        int fullScreenPicture = 0;
        QString word;
        QString meaning;
    };

    explicit WordMemorising(AppContext &context, QObject *parent = nullptr);
    ~WordMemorising() override;

    // Its book, settings section, working set and grid columns.
    static StudySpec spec();

    const View &view() const { return m_view; }
    FollowReadingMode &follow() const { return mode<FollowReadingMode>(); }
    WordByWordMode &wordByWord() const { return mode<WordByWordMode>(); }
    SpellingMode &spelling() const { return mode<SpellingMode>(); }
    // Null without a recorder.
    RecordingBlock *recordingBlock() { return m_recording.get(); }

    void release() override;
    // Keys of the main window; true when taken.
    bool mainWindowKey(Key key);

signals:
    void focusRequested(WordMemorising::Focus focus);

private:
    friend class WordBrowseMode;
    friend class FollowReadingMode;
    friend class WordTestMode;

    StudyView &panel() override { return m_view; }
    void startScreen() override;
    void modeEntered() override;
    void allModesCompleted() override;
    void loadTimerFired() override;
    void afterScroll() override;
    void focusBrowse() override { emit focusRequested(Focus::Grid); }

    std::unique_ptr<RecordingBlock> m_recording;
    View m_view;
};
