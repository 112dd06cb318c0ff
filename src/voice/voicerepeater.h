#pragma once

#include "audio/recordingblock.h"
#include "base/clock.h"
#include "coursedata/lessonmenu.h"
#include "repeatitems.h"

#include <QObject>
#include <QString>

#include <functional>

class SoundPlay;
class SoundRecorder;
struct AppContext;

// 语音复读: one word or one sentence of a lesson at a time. The item is played once when it
// appears ("发 音" plays it again); the learner records, listens and moves on. Words come
// from the word lesson of section "VoiceRepeat", sentences from its sentence lesson; the
// item list is RepeatItems ("WordTextTemp").
//
// While a load runs the loading flag is set and every change handler returns at once, so
// the controls the frame sets from here are not written back. User-interface thread.
class VoiceRepeater : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPlayer = 3;
    static constexpr int kLoadDelayMs = 1;
    static constexpr int kHintDelayMs = 2000;

    static QString hintText() { return QStringLiteral("点击这里，选择学习课程！"); }

    VoiceRepeater(AppContext &context, SoundPlay &play, SoundRecorder &recorder, QObject *parent = nullptr);
    ~VoiceRepeater() override;

    // The initialisation; the first load follows on the load timer.
    void start();
    // The host frees the repeater: the sound on player 3 stops, the recording is freed.
    void leave();

    RecordingBlock &recording() { return m_block; }
    const RepeatItems &items() const { return m_items; }
    Timer &loadTimer() { return m_loadTimer; }

    // The random draw of the study order, [0, bound); seeded from the clock unless a test
    // replaces it.
    void setDraw(std::function<int(int)> draw) { m_draw = std::move(draw); }

    // Controls.
    void wordsChosen();     // "单词"
    void sentencesChosen(); // "课文"
    void randomOrderClicked(bool on);
    void speedChanged(int position);
    void speak(); // "发 音"
    void prior(); // "上一个"
    void next();  // "下一个"
    // A lesson chosen in the main window's menu.
    void applyLesson(BookKind kind, const LessonSelection &selection);

    BookKind content() const { return m_content; }
    bool randomOrder() const { return m_randomOrder; }
    bool isLoading() const { return m_loading; }
    CurrentLesson lesson(BookKind kind) const { return kind == BookKind::Word ? m_word : m_sentence; }
    QString lessonLabel() const { return lesson(m_content).lesson; }

    // The display.
    QString foreignText() const { return m_foreign; }
    QString romanText() const { return m_roman; }
    QString chineseText() const { return m_chinese; }
    // "3/20": the row on show and the row count.
    QString position() const;
    int currentRow() const { return m_current + 1; }
    bool priorEnabled() const { return m_priorEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }

    // The heights of the panels of the first and the last label in a display of `height`.
    static int labelPanelHeight(int displayHeight);

signals:
    // Labels, position or buttons changed.
    void displayChanged();
    // Content, order, lesson label or speed changed (the start and the content switches).
    void settingsChanged();
    // Time to point the learner at the lesson label.
    void lessonHint();

private:
    void Timer1Timer();
    void HintTimerTimer();
    void readLessons();
    void clearDisplay();
    void showItem();
    void afterMove();
    void setButtons(bool prior, bool next);

    AppContext &m_ctx;
    SoundPlay &m_play;
    SoundRecorder &m_recorder;
    RecordingBlock m_block;
    RepeatItems m_items;
    Timer m_loadTimer;
    Timer m_hintTimer;
    std::function<int(int)> m_draw;

    CurrentLesson m_word;
    CurrentLesson m_sentence;
    BookKind m_content = BookKind::Word;
    bool m_randomOrder = true;
    bool m_loading = false;
    bool m_left = false;

    int m_current = -1;
    QString m_foreign;
    QString m_roman;
    QString m_chinese;
    bool m_priorEnabled = false;
    bool m_nextEnabled = false;
};
