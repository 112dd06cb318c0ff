#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

struct ShellState;

// What the full-screen presenter needs from the module it shows (word memorising, sentence
// reading): the texts of the item in front of the learner and the module's own buttons,
// which the presenter presses instead of acting on the lesson itself (presenterSourceFor()
// in fullscreensources.h makes one for a module).
class PresenterSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The module's lesson label, foreign-text label and Chinese label, as they read now.
    virtual QString lessonText() const = 0;
    virtual QString foreignText() const = 0;
    virtual QString chineseText() const = 0;
    // The working set's record number (1-based) and record count.
    virtual int recordNumber() const = 0;
    virtual int recordCount() const = 0;

    // The module's buttons: "播 放", "停 止", "上一个", "下一个".
    virtual void pressPlay() = 0;
    virtual void pressStop() = 0;
    virtual void pressPrevious() = 0;
    virtual void pressNext() = 0;
    // Moves the working set back to its first record.
    virtual void toFirstRecord() = 0;
    // Plays the current record's foreign recording once, muted when the module's "关闭声音"
    // box is ticked, at the tempo of its speed slider.
    virtual void speakCurrent() = 0;
    // The presenter shows this module's item, or no longer does.
    virtual void presenterShown(bool) {}

signals:
    // The module's "全屏" button or a double-click on its big labels.
    void fullScreenRequested();
    // The module shows another item (or its playback started or stopped).
    void moved();
};

// The full-screen presenter ("浏览记忆全屏"): the current item of the hosted module on the
// whole screen. It copies the module's texts when it is shown and follows the module while
// it shows; its buttons, keys and menu press the module's own buttons. The window
// TFullScreenForm lays it out.
//
// User-interface thread only.
class FullScreenPresenter : public QObject
{
    Q_OBJECT

public:
    struct View
    {
        bool showing = false;
        QString lesson;              // LessonLabel
        QString foreign;             // LL_DispLabel
        QString chinese;             // LL_ChineseLabel
        QString position;            // LL_JLabel, "1/56"
        bool autoPlayEnabled = true; // FullScreen_Menu_AutoPlay
        bool stopEnabled = false;    // FullScreen_Menu_Stop
    };

    enum class Key
    {
        Enter,
        Right,
        Left,
        Space,
        Escape,
    };

    explicit FullScreenPresenter(ShellState &state, QObject *parent = nullptr);

    const View &view() const { return m_view; }
    PresenterSource *source() const { return m_source; }

    // Shows the presenter for the module's `source` (which may be null: nothing is copied).
    void show(PresenterSource *source);
    // Hides it; the module goes on as it was.
    void close();

    // The control strip: play, "<" and ">".
    void pressPlay();
    void pressPrevious();
    void pressNext();
    // A key while the presenter shows; true when it was one of the presenter's keys.
    bool key(Key key);

    // PopupMenu_FullScreen: "自动播放", "停止播放", "返回(ESC)".
    void menuAutoPlay();
    void menuStop();
    void menuEsc();

signals:
    void changed();

private:
    bool studyModuleHosted() const;
    void copyFromSource();
    void followTheFlag();

    ShellState &m_state;
    QPointer<PresenterSource> m_source;
    QMetaObject::Connection m_movedConnection;
    View m_view;
};
