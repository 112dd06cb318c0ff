#pragma once

#include "host/moduleframe.h"
#include "study/studymodule.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class StudySettingsPanel;

// One page of a study screen's frame, for one mode: its controls, what it shows of the mode's
// view, and the learner's actions forwarded to the mode.
class StudyPage : public QWidget
{
    Q_OBJECT

public:
    // `iconName`: the picture of the mode's button.
    StudyPage(const char *iconName, QWidget *parent);

    const char *iconName() const { return m_icon; }
    virtual void render() {}

private:
    const char *m_icon;
};

// The top of a word test page (word by word, spelling, dictation): the display variants,
// "发 音", the counters and the word card.
class WordTestPage : public StudyPage
{
    Q_OBJECT

public:
    QRadioButton *Variants[3] = {};
    QPushButton *SpeakButton = nullptr;
    QLabel *DoneLabel = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *WordLabel = nullptr;
    QLabel *PhoneticLabel = nullptr;
    QLabel *MeaningLabel = nullptr;

protected:
    WordTestPage(const char *iconName, const QStringList &variants, QWidget *parent);
    void renderLabels(const TestLabels &labels);
};

// The base of the study screens' frames: the study settings panel at the top, one page per
// mode, the mode bar at the bottom; the lesson menu and its hint, the browse grid bound to the
// module's grid model with its columns laid out from the model's list, the save-word menu and
// the skin's common rules. A screen adds its pages and shows its own view.
class StudyFrame : public ModuleFrame
{
    Q_OBJECT

public:
    ~StudyFrame() override;

    void start() override;
    void release() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;
    // The learner's word libraries, under the button that asked for them.
    void showSaveWordMenu(QPushButton *below);

    // Named controls, for the code that drives them (and tests).
    StudySettingsPanel *SettingsPanel = nullptr;
    QList<QToolButton *> ModeButtons;
    QStackedWidget *PageControl = nullptr;
    // The browse page's bar, on the screens that have one.
    QPushButton *PauseButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *PriorButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PlayButton = nullptr;
    QPushButton *FullScreenButton = nullptr;
    QLabel *PositionPanel = nullptr;

signals:
    // "全屏" or a double-click on the browse page's texts: for the full-screen presenter.
    void fullScreenRequested();

protected:
    // Takes `module` as its child.
    StudyFrame(ModuleKind kind, ModuleContext &context, StudyModule *module, BookKind book,
               QWidget *parent = nullptr);
    StudyModule *studyModule() const { return m_module; }

    // Lays out the panel, one page per mode of the module and the mode bar; the mode buttons
    // open the modes. With `allSettings` false only the speed and the random order act.
    void buildFrame(const QList<StudyPage *> &pages, bool allSettings);
    // The browse grid: its columns take the model's fonts and width shares.
    QTableView *makeGrid(QWidget *parent, const QString &name, const QList<QFont> &columnFonts);

    // Shows what the module says: the panel, the mode buttons, every page, the browse bar.
    void render();
    // The screen's own part of render().
    virtual void renderScreen() {}
    // The browse page's bar: "暂 停" … "播 放", then `extra` when given, "全屏" and the position;
    // its buttons press the module's.
    QHBoxLayout *buildBrowseBar(QWidget *page, QPushButton *extra = nullptr);
    // A double-click on these opens the full-screen presenter.
    void opensFullScreen(const QList<QWidget *> &texts);

    void showLessonMenu();
    void showLessonHint();
    // The skin's rules every study screen shares, then the screen's own; %1 … %8 stand for
    // window, panel, border, accent, light, dark and pale accent, text.
    void applySkinRules(const QString &ownRules);

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_rendering = false;

private:
    void renderPanel();
    void renderBrowse();
    void bindGrid(bool bound);
    void syncGridRow();
    void layoutGridColumns();

    StudyModule *m_module;
    QList<StudyPage *> m_pages;
    BookKind m_book;
    QTableView *m_grid = nullptr;
    bool m_gridBound = false;
    QList<QWidget *> m_fullScreenTexts;
};
