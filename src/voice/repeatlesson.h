#pragma once

#include "base/clock.h"
#include "coursedata/lessonmenu.h"
#include "repeatitems.h"
#include "settings/settingskeys.h"

#include <QObject>
#include <QString>

#include <functional>

class SoundPlay;
struct AppContext;

// What the voice repeater and the MP3 maker share: the word and the sentence lesson of one
// settings section and which of the two is studied, the item list loaded on the load timer,
// the item on show, the speed and the hint at the lesson label. A subclass adds what its
// start, its load and a busy spell (an MP3 run) mean.
//
// While a load runs the loading flag is set and every change handler returns at once, so
// the controls the frame sets from here are not written back. User-interface thread.
class RepeatLesson : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPlayer = 3;
    static constexpr int kLoadDelayMs = 1;
    static constexpr int kHintDelayMs = 2000;

    static QString hintText() { return QStringLiteral("点击这里，选择学习课程！"); }

    // The keys of the module's settings section.
    struct SettingKeys
    {
        LessonKeys word;
        LessonKeys sentence;
        IntKey defLearn;
        BoolKey randomOrder;
    };

    ~RepeatLesson() override;

    // Reads the settings; the first load follows on the load timer.
    void start();
    // The host frees the module; nothing more happens after.
    virtual void leave() = 0;

    Timer &loadTimer() { return m_loadTimer; }
    // The random draw of the study order, [0, bound); seeded from the context's random
    // numbers unless a test replaces it.
    void setDraw(std::function<int(int)> draw) { m_draw = std::move(draw); }

    // Controls (ignored while loading, after leaving and while busy).
    void wordsChosen();     // "单词"
    void sentencesChosen(); // "课文"
    void randomOrderClicked(bool on);
    void speedChanged(int position);
    // A lesson chosen in the main window's menu.
    void applyLesson(BookKind kind, const LessonSelection &selection);

    const RepeatItems &items() const { return m_items; }
    BookKind content() const { return m_content; }
    bool randomOrder() const { return m_randomOrder; }
    bool isLoading() const { return m_loading; }
    CurrentLesson lesson(BookKind kind) const { return kind == BookKind::Word ? m_word : m_sentence; }
    QString lessonLabel() const { return lesson(m_content).lesson; }
    int currentRow() const { return m_current + 1; }
    // While busy (an MP3 being made), content, order and lesson stay as they are.
    virtual bool isBusy() const { return false; }

    // The display.
    QString foreignText() const { return m_foreign; }
    QString romanText() const { return m_roman; }
    QString chineseText() const { return m_chinese; }

signals:
    // Labels, position or buttons changed.
    void displayChanged();
    // Content, order, lesson label or speed changed.
    void settingsChanged();
    // Time to point the learner at the lesson label.
    void lessonHint();

protected:
    // `play` is where player 3 stops when the content switches; null where there is none.
    RepeatLesson(AppContext &context, SoundPlay *play, const SettingKeys &keys, QObject *parent);

    // The subclass's own settings, read at the start while loading.
    virtual void readOwnSettings() {}
    // The items are loaded and the first row is current.
    virtual void itemsLoaded() = 0;
    // A lesson from the menu was taken, before it loads.
    virtual void lessonTaken() {}

    void readLessons();
    void reload();
    void stopSound();
    void clearDisplay();
    void showItem();

    AppContext &m_ctx;
    RepeatItems m_items;
    Timer m_loadTimer;
    Timer m_hintTimer;
    bool m_loading = false;
    bool m_left = false;
    int m_current = -1;

private:
    void chooseContent(BookKind kind);
    void LoadTimerTimer();
    void HintTimerTimer();

    SoundPlay *m_play;
    SettingKeys m_keys;
    std::function<int(int)> m_draw;
    CurrentLesson m_word;
    CurrentLesson m_sentence;
    BookKind m_content = BookKind::Word;
    bool m_randomOrder = true;
    QString m_foreign;
    QString m_roman;
    QString m_chinese;
};
