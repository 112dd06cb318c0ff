#pragma once

#include "base/appcontext.h"
#include "host/moduleframe.h"
#include "mainformlogic.h"
#include "navigation.h"
#include "review/todayreview.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class Balloons;
class QDialog;
class HelpWindow;
class LessonMenus;
class TSystemSetForm;
class StudyTimeLog;
class NavigationBar;
class QLabel;
class QToolButton;
class TAboutForm;
class TBarFrame;
class TFullScreenForm;
class TMiniForm;
class Timer;

// The main window: the home page in the work area, the navigation bar on the right and the
// status bar with the skin buttons, the study time and the home, backup and restore
// buttons. It hosts one module at a time.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // `balloons` replaces the real balloon window (tests); null uses the real one.
    // `modules` is the module table: the program's own, or a test's.
    TMainForm(AppContext &context, TAboutForm *aboutForm, Balloons *balloons, QList<ModuleEntry> modules,
              QWidget *parent = nullptr);
    ~TMainForm() override;

    MainFormLogic &logic() { return m_logic; }
    NavigationBar *navigationBar() const { return sFrameLookBar1; }
    QWidget *workArea() const { return WorkAreaPan; }
    QWidget *homePage() const { return MainPan; }
    HelpWindow *helpWindow();

    // Skin colour 0 … 4: the colours, the title shadow and the skin buttons' glyphs.
    void ChangeSkinColor(int index);
    // Back to the home page: what "首页[F12]" does.
    void FirstPage_SpeedButtonClick();
    // Opens the help at its first page.
    void openHelp();
    // Work the program does on its own ("正在生成发音 120/10000") in the status bar; an
    // empty text ends it.
    void showBackgroundWork(const QString &text);

    // Named controls, for the code that drives them (and tests).
    QLabel *TitleLab = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel2 = nullptr;
    QToolButton *Main_SpeedButton_01 = nullptr; // 单词复习
    QToolButton *Main_SpeedButton_02 = nullptr; // 单词初记
    QToolButton *Main_SpeedButton_03 = nullptr; // 迷你单词
    QToolButton *Main_SpeedButton_04 = nullptr; // 朗读句子
    QToolButton *Main_SpeedButton_05 = nullptr; // 语音复读
    QToolButton *TodayReview_Button = nullptr;  // 今日复习, with the number due
    QToolButton *Statistics_Button = nullptr;   // 学习统计
    QToolButton *sSpeedButton[5] = {};          // skin buttons 10 … 14
    QToolButton *FirstPage_SpeedButton = nullptr;
    QToolButton *Backups_SpeedButton = nullptr;
    QToolButton *Restore_SpeedButton = nullptr;

    int buttonClickFrame() const { return m_buttonClickFrameBZ; }

    // Module hosting.
    ModuleFrame *currentFrame() const { return m_currentFrame; }
    ModuleKind moduleKind() const { return ModuleKind(m_ctx.state.moduleKind); }
    bool hasModule(ModuleKind kind) const;
    // What a module button does: frees the hosted module, creates the new one and starts it.
    void openModule(ModuleKind kind);
    // Frees the frame in `slot` (saving what the module keeps) and empties the slot.
    void MyFreeAndNil(ModuleFrame *&slot);
    void UpdateFrame();
    // The home page or a module is about to go: when the focus is in `leaving`, or nowhere yet
    // (a window activated later gives it to its first control), it is cleared and true says
    // that what shows next takes it. Otherwise Qt would pass it on as if by Tab, to a
    // navigation header drawn with the Tab outline.
    bool takeFocusFrom(QWidget *leaving);
    // Frees the hosted module, if any, and shows the home page.
    void showHomeInsteadOfModule();

    // Backup and restore of the learner's library ("备份" / "恢复").
    void Backups_SpeedButtonClick();
    void Restore_SpeedButtonClick();
    // The file dialogs of backup and restore, replaceable for tests: (title, start) → file.
    std::function<QString(const QString &, const QString &)> askSaveFile;
    std::function<QString(const QString &, const QString &)> askOpenFile;
    // Asks a name (title, prompt) → the text, or nothing when cancelled; replaceable for tests.
    std::function<std::optional<QString>(const QString &, const QString &)> askText;
    // Runs the restore dialog modally, replaceable for tests.
    std::function<int(QDialog &)> execDialog;
    TSystemSetForm *systemSetForm() const { return m_systemSetForm; }

    // The lesson menus (null when the program runs without its databases).
    LessonMenus *lessonMenus() const { return m_lessonMenus; }

    // The full-screen presenter and the mini word window (null when the program runs
    // without its databases), both created with this window and hidden until needed.
    TFullScreenForm *fullScreenForm() const { return m_fullScreen; }
    TMiniForm *miniForm() const { return m_miniForm; }
    // "迷你单词": the mini word window shows and this window hides.
    void showMiniWord();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_backgroundWork;
    QString m_panelText;
    void buildWorkArea();
    void buildHomePage();
    void buildStatusBar();
    void layoutWorkArea();
    MainFormLogic::WindowState windowStateNow() const;
    void applySizeLimits();

    void homeButtonClicked(int buttonClickFrame);
    void ButtonClickTimerTimer();
    void groupOpened(int group, TBarFrame *frame);
    // The hosted module's button in `frame`, if it has one, shows pressed.
    void pressHostedButton(TBarFrame *frame);
    void navButtonClicked(int group, int index);
    void showHomeBalloon();
    void placeCurrentFrame();
    void updateButtonAvailability(TBarFrame *frame);
    const ModuleEntry *entry(ModuleKind kind) const;
    void lessonChosen(BookKind kind);
    void saveCurrentWordTo(const QString &unit, const QString &lesson);
    // The learner's first unit (with its first group), made from the save menu, gets the word.
    void saveCurrentWordToNewUnit();
    void miniWordClosed();
    bool available(ModuleKind kind) const;
    // The review plan of "系统设置" put to use, and the number due shown on the home page.
    void applyReviewSettings();
    void refreshTodayReview();
    void openTodayReview();
    // The session of `kind` on the books now in the menu catalogue, or null without one.
    TodayReview *sessionOnCurrentBooks(BookKind kind);
    TodayReview::Summary todayReviewSummary(BookKind kind, DbStatus *status);
    void showStatistics();

    AppContext &m_ctx;
    MainFormLogic m_logic;
    TAboutForm *m_aboutForm;
    Balloons *m_balloons;
    HelpWindow *m_help = nullptr;

    QWidget *WorkAreaPan = nullptr;
    QWidget *MainPan = nullptr;
    NavigationBar *sFrameLookBar1 = nullptr;
    Timer *m_buttonClickTimer = nullptr;
    int m_buttonClickFrameBZ = 0;
    bool m_closing = false;

    QList<ModuleEntry> m_modules;
    ModuleContext m_moduleContext;
    ModuleFrame *m_currentFrame = nullptr;
    ModuleFrame *m_previousFrame = nullptr;
    LessonMenus *m_lessonMenus = nullptr;
    TSystemSetForm *m_systemSetForm = nullptr;
    std::unique_ptr<StudyTimeLog> m_studyTime;
    TFullScreenForm *m_fullScreen = nullptr;
    TMiniForm *m_miniForm = nullptr;
    bool m_noSoundDevice = false;
};
