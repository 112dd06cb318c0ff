/*
 * Runs the main window: a centred home page in a work area, the navigation bar to its right and
 * status panels below, with at most one module frame hosted at a time. A home button records the
 * screen it stands for and opens a navigation group; 100 ms later the matching navigation button
 * is clicked, navButtonClicked calls openModule, and UpdateFrame places, fades in and starts the
 * new frame. Window state, F12 and study time are left to m_logic, which is called on creation,
 * show, hide and close. The shared ShellState's module kind stays 0 while no module is hosted or
 * one is being swapped.
 */
#include "mainform.h"

#include "aboutform.h"
#include "audio/playback.h"
#include "backuprestore.h"
#include "base/balloonhint.h"
#include "base/filedialogs.h"
#include "base/focusorder.h"
#include "base/fonts.h"
#include "base/messenger.h"
#include "base/skin.h"
#include "base/skincolors.h"
#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/fieldcodec.h"
#include "helpwindow.h"
#include "host/lessonmenus.h"
#include "navbar.h"
#include "restoreform.h"
#include "review/reviewstats.h"
#include "review/reviewstore.h"
#include "review/studystatisticsform.h"
#include "review/studytimelog.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "shelltext.h"
#include "study/fullscreenform.h"
#include "study/fullscreensources.h"
#include "study/miniwordform.h"
#include "systemsetform.h"
#include "userlib/dialogprompt.h"
#include "userlib/librarystore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The window is resized to this at creation; it equals the minimum size applySizeLimits sets on
// screens at least 768 pixels wide.
constexpr QSize kClientSize(1002, 666);
// The home page keeps this fixed size, and layoutWorkArea centres it in the work area.
constexpr QSize kHomeSize(806, 628);
constexpr int kStatusHeight = 30;
// Six panels laid left to right from x = 0: they start at 0, 210, 382, 507, 587 and 667 and end at
// 717. The skin and command buttons are placed over them by absolute positions.
constexpr int kStatusPanelWidths[] = {210, 172, 125, 80, 80, 50};
// One x position per skin button, 24 pixels apart and inside panel 1 (210 to 382), after its
// caption. buildStatusBar indexes this with every colour below kSkinColorCount, so that count must
// stay within these five entries.
constexpr int kSkinButtonX[] = {253, 277, 301, 325, 349};
// Shown in the footer and the upgrade notice, and opened by the home-page and upgrade actions.
const char *const kHomePageUrl = "https://zorvani.example.org/";
// Shown in the footer and passed to feedbackMailLink by the feedback action.
const char *const kFeedbackAddress = "feedback@zorvani.example.org";

// Status-bar buttons are placed by absolute geometry, not by a layout; an empty hint leaves them
// without a tooltip.
QToolButton *statusButton(QWidget *parent, const QString &text, const QString &hint, QRect geometry)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("StatusButton"));
    b->setText(text);
    b->setToolTip(hint);
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The work area must exist before the home page, which is its child, and the lesson menus need the
// course databases bound first. m_logic.created runs last, once every widget it may touch exists.
TMainForm::TMainForm(AppContext &context, TAboutForm *aboutForm, Balloons *balloons,
                     QList<ModuleEntry> modules, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(context)
    , m_logic(context)
    , m_aboutForm(aboutForm)
    , m_balloons(balloons)
    , m_modules(std::move(modules))
    , m_moduleContext{context}
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(Product::caption());
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    setFont(Fonts::chinese(16));
    // Without a shared balloon hint the window makes its own, so m_balloons is never null after
    // this line and the rest of the class uses it unchecked.
    if (!m_balloons)
        m_balloons = new BalloonHint(context.clock, this); // a child: Qt deletes it
    m_moduleContext.balloons = m_balloons;

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);
    setCentralWidget(central);

    buildWorkArea();
    m_moduleContext.workArea = WorkAreaPan;
    buildHomePage();
    row->addWidget(WorkAreaPan, 1);

    sFrameLookBar1 = new NavigationBar(central);
    sFrameLookBar1->setGroupCaption(0, QStringLiteral("意语发音"));
    row->addWidget(sFrameLookBar1);
    // Clicking a group header clears the pending home-button press, so the next tick of the click
    // timer presses nothing.
    connect(sFrameLookBar1, &NavigationBar::headerClicked, this, [this] { m_buttonClickFrameBZ = 0; });
    connect(sFrameLookBar1, &NavigationBar::groupOpened, this, &TMainForm::groupOpened);
    connect(sFrameLookBar1, &NavigationBar::buttonClicked, this, &TMainForm::navButtonClicked);

    buildStatusBar();
    // The status bar has no member pointer; it is found again by its object name and added under
    // the row.
    column->addWidget(findChild<QWidget *>(QStringLiteral("StatusBar")));

    if (context.catalogue)
        context.catalogue->bindCourseDatabases();
    if (context.databases) {
        // The menus ask the hosted module for its current lesson of a book kind; with no module
        // hosted they get an empty answer.
        m_lessonMenus = new LessonMenus(
            *context.databases,
            [this](BookKind kind) {
                return m_currentFrame ? m_currentFrame->currentLesson(kind) : std::optional<CurrentLesson>();
            },
            this);
        m_lessonMenus->setTodayReviewShown(context.catalogue && context.catalogue->hasTodayReview());
        connect(m_lessonMenus, &LessonMenus::lessonChosen, this, &TMainForm::lessonChosen);
        connect(m_lessonMenus, &LessonMenus::libraryLessonChosen, this, &TMainForm::saveCurrentWordTo);
        connect(m_lessonMenus, &LessonMenus::newLibraryLessonRequested, this,
                &TMainForm::saveCurrentWordToNewUnit);
        m_moduleContext.lessonMenus = m_lessonMenus;
    }

    m_systemSetForm = new TSystemSetForm(context.settings, context.soundPlay, this);
    // The backup, restore and new-unit paths reach the file and text dialogs through these members
    // rather than directly. The save dialog gets the proposed path split into its folder and file
    // name.
    askSaveFile = [this](const QString &title, const QString &start) {
        const QFileInfo proposed(start);
        return FileDialogs::saveFile(this, title, proposed.absolutePath(), proposed.fileName());
    };
    askOpenFile = [this](const QString &title, const QString &start) {
        return FileDialogs::openFile(this, title, start);
    };
    execDialog = [](QDialog &dialog) { return dialog.exec(); };
    askText = [this](const QString &title, const QString &prompt) {
        DialogPrompt dialogPrompt(this);
        return dialogPrompt.askText(title, prompt);
    };
    if (context.reviews && context.databases) {
        // Parameters are replaced only when they predict the learner's held-out reviews
        // better; the fit runs once the log has grown enough to move them.
        context.reviews->loadParameters();
        context.reviews->refitIfGrown();
        // Retention and the daily new-word limit are read from the settings before the first count
        // of today's review.
        applyReviewSettings();
        m_studyTime = std::make_unique<StudyTimeLog>(*context.reviews);
        // Each tick of m_logic's study timer hands the current clock time to the study-time log,
        // which is flushed before statistics and on close.
        connect(&m_logic.timerJS(), &Timer::timeout, this,
                [this] { m_studyTime->tick(m_ctx.clock.nowMs()); });
        // A new daily limit of new words shows at once on the home page behind the dialog.
        connect(m_systemSetForm, &QDialog::accepted, this, [this] {
            applyReviewSettings();
            refreshTodayReview();
        });
    }
    // This also runs without reviews or databases; it then only disables the two side buttons and
    // resets the caption.
    refreshTodayReview();
    connect(Backups_SpeedButton, &QToolButton::clicked, this, &TMainForm::Backups_SpeedButtonClick);
    connect(Restore_SpeedButton, &QToolButton::clicked, this, &TMainForm::Restore_SpeedButtonClick);
    if (context.soundPlay) {
        const auto noDevice = [this] {
            m_noSoundDevice = true;
            // While no device is known, showEvent leaves this text in place of the welcome.
            StatusPanel0->setText(QStringLiteral("未找到声音设备，学习时将没有声音"));
        };
        connect(context.soundPlay, &SoundPlay::noSoundDevice, this, noDevice);
        connect(context.soundPlay, &SoundPlay::soundDeviceFound, this, [this] {
            m_noSoundDevice = false;
            StatusPanel0->setText(QStringLiteral("已找到声音设备，声音已恢复"));
        });
        // A machine without a device at start is marked here as well, not only when the signal
        // arrives.
        if (!context.soundPlay->hasSoundDevice())
            noDevice();
    }

    // Not started here: homeButtonClicked and groupOpened start it, and each tick stops it again,
    // so it fires once per start.
    m_buttonClickTimer = new Timer(context.clock, 100, this);
    connect(m_buttonClickTimer, &Timer::timeout, this, &TMainForm::ButtonClickTimerTimer);

    connect(&m_logic, &MainFormLogic::studyTimeChanged, StatusPanel2, &QLabel::setText);
    connect(&m_logic, &MainFormLogic::showHomeBalloon, this, &TMainForm::showHomeBalloon);
    connect(&m_logic, &MainFormLogic::homeRequested, this, &TMainForm::FirstPage_SpeedButtonClick);
    connect(&Skin::instance(), &Skin::changed, this, [this] { update(); });

    applySizeLimits();
    resize(kClientSize);
    // Centred on the primary screen; with no screen the window keeps the position it has.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The secondary windows, created once and hidden until needed.
    m_fullScreen = new TFullScreenForm(context.state);
    if (m_lessonMenus)
        connect(m_lessonMenus, &LessonMenus::built, this,
                [this](BookKind kind) { m_fullScreen->setLessonMenu(m_lessonMenus->menu(kind)); });
    if (context.databases) {
        // The mini word window exists only with databases, and the mini-word buttons' availability
        // follows it.
        m_miniForm = new TMiniForm(context, m_balloons);
        connect(m_miniForm, &TMiniForm::closed, this, &TMainForm::miniWordClosed);
    }
    // buildHomePage enabled this button by the module list; here the mini form decides instead,
    // since the mini word screen is that window rather than a hosted module.
    Main_SpeedButton_03->setEnabled(available(ModuleKind::MiniWord));
    Main_SpeedButton_03->setToolTip(Main_SpeedButton_03->isEnabled() ? QString()
                                                                     : QStringLiteral("即将推出"));

    // Installed on the whole application so eventFilter sees key presses before the focused
    // control; it acts on them only while this window is active.
    qApp->installEventFilter(this);
    // Tab through every screen and dialog in the order the learner reads it.
    qApp->installEventFilter(new FocusOrder::TabKeys(this));
    m_logic.created();
}

TMainForm::~TMainForm()
{
    // Pending menu builds are waited for before the window's children, the menus among them, are
    // destroyed.
    if (m_lessonMenus)
        m_lessonMenus->waitForBuilds();
    qApp->removeEventFilter(this);
    // These two windows were created without a parent and are deleted here.
    delete m_miniForm;
    delete m_fullScreen;
}

void TMainForm::applySizeLimits()
{
    // The limits of the outer window less the frame Windows draws (8 × 34 pixels).
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool narrow = screen && screen->size().width() < 768;
    // For example, a screen 1366 pixels wide gives a minimum of 1002 × 666, the client size used
    // at creation; a screen narrower than 768 allows 1002 × 566.
    setMinimumSize(1010 - 8, (narrow ? 600 : 700) - 34);
}

void TMainForm::buildWorkArea()
{
    WorkAreaPan = new QWidget(this);
    WorkAreaPan->setObjectName(QStringLiteral("WorkAreaPan"));
    WorkAreaPan->setAttribute(Qt::WA_StyledBackground);
    // Its resize events reach eventFilter, which re-centres the home page and re-places the hosted
    // module.
    WorkAreaPan->installEventFilter(this);
}

void TMainForm::buildHomePage()
{
    MainPan = new QWidget(WorkAreaPan);
    MainPan->setObjectName(QStringLiteral("MainPan"));
    MainPan->setAttribute(Qt::WA_StyledBackground);
    MainPan->setFixedSize(kHomeSize);

    TitleLab = new QLabel(MainPan);
    TitleLab->setObjectName(QStringLiteral("TitleLab"));
    TitleLab->setGeometry(0, 0, kHomeSize.width(), 94);
    TitleLab->setAlignment(Qt::AlignCenter);
    TitleLab->setFont(Fonts::chinese(53, true));
    TitleLab->setStyleSheet(QStringLiteral("color: rgb(36, 44, 53);"));
    auto *shadow = new QGraphicsDropShadowEffect(TitleLab);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(4);
    TitleLab->setGraphicsEffect(shadow);

    for (int y : {96, 512}) {
        auto *bar = new QWidget(MainPan);
        bar->setObjectName(QStringLiteral("DecorBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        // Two decorative bars 782 pixels wide sit at y 96 and 512, centred (806 − 782) / 2 = 12
        // pixels from each side.
        bar->setGeometry((kHomeSize.width() - 782) / 2, y, 782, 15);
    }

    // `bz` is the screen number homeButtonClicked receives; `kind` only decides whether the button
    // can be pressed.
    const auto homeButton = [this](const QString &caption, const QString &icon, QPoint at, int bz,
                                   ModuleKind kind) {
        auto *b = new QToolButton(MainPan);
        b->setObjectName(QStringLiteral("HomeButton"));
        b->setText(caption);
        b->setIcon(QIcon(QStringLiteral(":/icons/") + icon + QStringLiteral(".svg")));
        b->setIconSize(QSize(80, 80));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setGeometry(QRect(at, QSize(150, 132)));
        b->setFont(Fonts::chinese(16, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        // A module that is not part of this build yet cannot be chosen.
        b->setEnabled(hasModule(kind));
        if (!b->isEnabled())
            b->setToolTip(QStringLiteral("即将推出"));
        connect(b, &QToolButton::clicked, this, [this, bz] { homeButtonClicked(bz); });
        return b;
    };
    // Numbers 1 to 5 map to navigation buttons through kButtonOf in ButtonClickTimerTimer; only 5
    // opens group 2.
    Main_SpeedButton_02 = homeButton(QStringLiteral("单词初记"), QStringLiteral("word_memorise"), {130, 133},
                                     1, ModuleKind::WordMemorising);
    Main_SpeedButton_03 = homeButton(QStringLiteral("迷你单词"), QStringLiteral("mini_word"), {513, 133}, 2,
                                     ModuleKind::MiniWord);
    Main_SpeedButton_01 = homeButton(QStringLiteral("单词复习"), QStringLiteral("word_review"), {321, 248}, 3,
                                     ModuleKind::WordReview);
    Main_SpeedButton_04 = homeButton(QStringLiteral("朗读句子"), QStringLiteral("sentence_read"), {130, 357},
                                     4, ModuleKind::SentenceReading);
    Main_SpeedButton_05 = homeButton(QStringLiteral("语音复读"), QStringLiteral("voice_repeat"), {513, 357},
                                     5, ModuleKind::VoiceRepeater);

    // Spaced review: today's queue with its size, and the statistics.
    const auto sideButton = [this](const QString &caption, const QString &icon, int y, int height) {
        auto *b = new QToolButton(MainPan);
        b->setObjectName(QStringLiteral("HomeButton"));
        b->setText(caption);
        b->setIcon(QIcon(QStringLiteral(":/icons/") + icon + QStringLiteral(".svg")));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The right-hand column sits at x 640 and is 160 wide, so it ends 6 pixels inside the
        // 806-pixel home page.
        b->setGeometry(QRect(QPoint(640, y), QSize(160, height)));
        b->setFont(Fonts::chinese(13, true));
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        return b;
    };
    // Room for four lines: the caption, the words due, the new words and the sentences due.
    TodayReview_Button = sideButton(QStringLiteral("今日复习"), QStringLiteral("word_review"), 222, 96);
    Statistics_Button = sideButton(QStringLiteral("学习统计"), QStringLiteral("word_memorise"), 322, 64);
    connect(Statistics_Button, &QToolButton::clicked, this, &TMainForm::showStatistics);
    connect(TodayReview_Button, &QToolButton::clicked, this, &TMainForm::openTodayReview);

    auto *footer = new QLabel(MainPan);
    footer->setObjectName(QStringLiteral("Footer"));
    footer->setGeometry(0, 545, kHomeSize.width(), 56);
    footer->setAlignment(Qt::AlignCenter);
    footer->setFont(Fonts::chinese(13));
    footer->setText(QStringLiteral("每天学一点，意大利语越说越流利！<br>"
                                   "软件主页：%1　　意见反馈：%2")
                        .arg(QString::fromLatin1(kHomePageUrl), QString::fromLatin1(kFeedbackAddress)));
    footer->setStyleSheet(QStringLiteral("color: rgb(90, 100, 112);"));
}

void TMainForm::buildStatusBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(kStatusHeight);
    bar->setFont(Fonts::chinese(12));

    // Each panel starts where the previous one ended.
    int x = 0;
    QList<QLabel *> panels;
    for (int w : kStatusPanelWidths) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel"));
        panel->setGeometry(x, 0, w, kStatusHeight);
        panel->setAlignment(Qt::AlignCenter);
        panels << panel;
        x += w;
    }
    StatusPanel0 = panels[0];
    StatusPanel0->setFont(Fonts::chinese(11)); // the welcome text must fit its 210 pixels
    StatusPanel2 = panels[2];
    StatusPanel2->setText(QStringLiteral("显示学习时间"));
    panels[1]->setText(QStringLiteral("肤色:"));
    panels[1]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panels[1]->setIndent(6);

    for (int i = 0; i < kSkinColorCount; ++i) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("SkinButton"));
        b->setText(QStringLiteral("●"));
        b->setToolTip(QStringLiteral("肤色"));
        b->setGeometry(kSkinButtonX[i], 5, 23, 20);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("color: %1;").arg(skinColor(i)->buttonGlyph.name()));
        // A click applies the colour at once and stores its index under SkinColor.
        connect(b, &QToolButton::clicked, this, [this, i] {
            ChangeSkinColor(i);
            m_ctx.settings.write(Keys::SystemSet::SkinColor, i);
        });
        sSpeedButton[i] = b;
    }

    // The three command buttons sit over panel 3 (507 to 587) and panel 4 (587 to 667).
    FirstPage_SpeedButton = statusButton(bar, QStringLiteral("首页[F12]"), QString(), {511, 4, 68, 22});
    Backups_SpeedButton =
        statusButton(bar, QStringLiteral("备份"), QStringLiteral("备份用户单词与句子"), {591, 4, 31, 22});
    Restore_SpeedButton =
        statusButton(bar, QStringLiteral("恢复"), QStringLiteral("恢复用户单词与句子"), {627, 4, 31, 22});
    connect(FirstPage_SpeedButton, &QToolButton::clicked, this, &TMainForm::FirstPage_SpeedButtonClick);
}

void TMainForm::layoutWorkArea()
{
    const QSize area = WorkAreaPan->size();
    // For example, a 900 × 700 work area puts the home page at (47, 36). An area smaller than 806
    // × 628 gives negative offsets and clips the page evenly on both sides.
    MainPan->move(qRound((area.width() - MainPan->width()) / 2.0),
                  qRound((area.height() - MainPan->height()) / 2.0));
}

HelpWindow *TMainForm::helpWindow()
{
    // Made on first use and kept as a child for the rest of the run.
    if (!m_help)
        m_help = new HelpWindow(this);
    return m_help;
}

void TMainForm::openHelp()
{
    helpWindow()->showTopic(QStringLiteral("Main.htm"));
}

void TMainForm::ChangeSkinColor(int index)
{
    const SkinColor *colour = skinColor(index);
    // An index with no colour changes nothing.
    if (!colour)
        return;
    // A hidden home page is shown for the change so it takes the new colours.
    const bool wasHidden = MainPan->isHidden();
    if (wasHidden)
        MainPan->show();
    Skin::instance().apply(index);
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(TitleLab->graphicsEffect()))
        shadow->setColor(colour->titleShadow);
    if (wasHidden)
        MainPan->hide();
    // The hosted module is asked to take the new skin as well.
    if (m_currentFrame)
        m_currentFrame->applySkin();
}

void TMainForm::applyReviewSettings()
{
    // The setting is in percent and the scheduler takes a fraction, so 90 becomes 0.9.
    if (m_ctx.reviews)
        m_ctx.reviews->scheduler().setDesiredRetention(
            m_ctx.settings.read(Keys::SystemSet::DesiredRetention) / 100.0);
    if (m_ctx.todayReview)
        m_ctx.todayReview->setNewPerDay(m_ctx.settings.read(Keys::SystemSet::NewWordsPerDay));
}

TodayReview *TMainForm::sessionOnCurrentBooks(BookKind kind)
{
    // Each call points the session at the current course books, so counts and the opened review
    // follow books added or removed since. The result is null without the session or the
    // databases.
    TodayReview *session = kind == BookKind::Word ? m_ctx.todayReview : m_ctx.todaySentences;
    if (!session || !m_ctx.databases)
        return nullptr;
    session->setBooks(TodayReview::courseBooks(*m_ctx.databases, kind));
    return session;
}

TodayReview::Summary TMainForm::todayReviewSummary(BookKind kind, DbStatus *status)
{
    TodayReview *session = sessionOnCurrentBooks(kind);
    // Without a session the summary is the default one and `status` is left untouched.
    return session ? session->count(status) : TodayReview::Summary();
}

void TMainForm::refreshTodayReview()
{
    // The statistics need the review log and today's review needs the word session; both need the
    // databases.
    Statistics_Button->setEnabled(m_ctx.reviews && m_ctx.databases);
    TodayReview_Button->setEnabled(m_ctx.todayReview && m_ctx.databases);
    if (!m_ctx.todayReview || !m_ctx.databases) {
        TodayReview_Button->setText(QStringLiteral("今日复习"));
        return;
    }
    DbStatus status;
    // Example: 12 words due, 5 new and 3 sentences due give four lines (今日复习, 到期 12 个, 新词 5 个, 句子
    // 3 个), the four the 96-pixel button holds. A failed word count drops the word lines.
    const TodayReview::Summary today = todayReviewSummary(BookKind::Word, &status);
    DbStatus sentenceStatus;
    const TodayReview::Summary sentences = todayReviewSummary(BookKind::Sentence, &sentenceStatus);
    // The session holds the new words too: the learner sees both before opening it.
    QString text = QStringLiteral("今日复习");
    if (status.ok()) {
        text += QStringLiteral("\n到期 %1 个").arg(today.due);
        if (today.fresh > 0)
            text += QStringLiteral("\n新词 %1 个").arg(today.fresh);
    }
    if (sentenceStatus.ok() && sentences.due > 0)
        text += QStringLiteral("\n句子 %1 个").arg(sentences.due);
    TodayReview_Button->setText(text);
    QString tip = QStringLiteral("今天到期的单词：%1 个，新词：%2 个").arg(today.due).arg(today.fresh);
    if (sentences.due > 0)
        tip += QStringLiteral("\n今天到期的句子：%1 个（单词复习完以后，在“朗读句子”的输入练习中复习）")
                   .arg(sentences.due);
    TodayReview_Button->setToolTip(tip);
}

void TMainForm::openTodayReview()
{
    // The words first, in word review; once none are left, the sentences due, in sentence
    // reading's input practice.
    DbStatus status;
    const TodayReview::Summary words = todayReviewSummary(BookKind::Word, &status);
    TodayReview::Summary sentences;
    // Sentences are counted only when the word count succeeded and found nothing left. They reuse
    // `status`, so a failed sentence count is reported below like a failed word count.
    if (status.ok() && words.due + words.fresh == 0)
        sentences = todayReviewSummary(BookKind::Sentence, &status);
    if (!status.ok()) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("学习记录读取失败：%1").arg(status.text()),
                               Messenger::Icon::Warning);
        return;
    }
    const bool wordsLeft = words.due + words.fresh > 0;
    const TodayReview::Summary &today = wordsLeft ? words : sentences;
    // Book files that could not be read are reported for the kind about to open, and the review
    // still opens without them.
    if (!today.unreadable.isEmpty())
        m_ctx.messenger.inform(
            Product::hintTitle(),
            (wordsLeft ? QStringLiteral("下面的词库文件已损坏或无法读取，今日复习没有包括其中的单词：\n%1")
                       : QStringLiteral("下面的句库文件已损坏或无法读取，今日复习没有包括其中的句子：\n%1"))
                .arg(today.unreadable.join(u'\n')),
            Messenger::Icon::Warning);
    // Something opens only when something is due: with no words left and no sentences due, the
    // learner is told and nothing opens.
    if (!wordsLeft && sentences.due == 0) {
        m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("今天没有要复习的单词，也没有新词了。"),
                               Messenger::Icon::Information);
        return;
    }
    // The screen opens on the lesson "今日复习"; the book is made when the screen binds it.
    LessonSelection selection;
    // All three menu levels get the today-review name and are stored under the lesson keys of the
    // module about to open.
    selection.Scene_Menu_Str01 = selection.Scene_Menu_Str02 = selection.Scene_Menu_Str03 =
        CourseCatalogue::todayReviewName();
    selection.store(m_ctx.settings, wordsLeft ? Keys::WordReview::Lesson : Keys::Sentence::Lesson);
    m_balloons->hideBalloon();
    openModule(wordsLeft ? ModuleKind::WordReview : ModuleKind::SentenceReading);
    // The navigation shows where the learner is, as after a home button: the word group open
    // and the screen's button pressed. A home button pressed earlier must not press its own now.
    m_buttonClickFrameBZ = 0;
    // With group 1 already open, no group opening follows to press the hosted button, so it is
    // pressed here.
    if (sFrameLookBar1->openGroup() != 1)
        sFrameLookBar1->setOpenGroup(1);
    else
        pressHostedButton(sFrameLookBar1->openFrame());
}

void TMainForm::showStatistics()
{
    if (!m_ctx.reviews || !m_ctx.databases)
        return;
    // Minutes still held by the study-time log are written first so the statistics include them.
    if (m_studyTime)
        m_studyTime->flush();
    DbStatus status;
    const int words =
        ReviewStatistics::courseWordCount(*m_ctx.databases, CourseSecrets::coursePassword(&m_ctx.settings));
    // The forecast counts what today's review can ask: not the words the learner deleted since.
    std::optional<QSet<ReviewItemKey>> present;
    for (const BookKind kind : {BookKind::Word, BookKind::Sentence}) {
        TodayReview *session = sessionOnCurrentBooks(kind);
        if (!session)
            continue;
        // The set is made only once a session exists, so with no session compute gets a null
        // pointer rather than an empty set.
        if (!present)
            present.emplace();
        present->unite(session->itemsInBooks());
    }
    const ReviewStatistics stats =
        ReviewStatistics::compute(*m_ctx.reviews, 60, words, &status, present ? &*present : nullptr);
    if (!status.ok()) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("学习记录读取失败：%1").arg(status.text()),
                               Messenger::Icon::Warning);
        return;
    }
    const Skin &skin = Skin::instance();
    // The form takes its colours from the skin as it is when the form opens.
    StudyStatisticsForm form(stats,
                             {skin.windowColor(), skin.panelColor(), skin.borderColor(), skin.accentColor(),
                              skin.shadowColor(), skin.textColor()},
                             this);
    form.setWarner([this](const QString &text) {
        m_ctx.messenger.inform(Product::hintTitle(), text, Messenger::Icon::Warning);
    });
    form.exec();
}

void TMainForm::FirstPage_SpeedButtonClick()
{
    // The counts are refreshed first so the home page shows them current when it comes back.
    refreshTodayReview();
    m_balloons->hideBalloon();
    showHomeInsteadOfModule();
    // Only groups up to 4 have their pressed buttons released; a higher group keeps its state.
    if (TBarFrame *frame = sFrameLookBar1->openFrame(); frame && frame->group() <= 4)
        frame->releaseAll();
}

void TMainForm::homeButtonClicked(int buttonClickFrame)
{
    // The number is kept until ButtonClickTimerTimer uses it or a group header click clears it.
    m_buttonClickFrameBZ = buttonClickFrame;
    // Voice repeat (5) lives in group 2; every other home screen lives in group 1.
    const int group = buttonClickFrame == 5 ? 2 : 1;
    if (sFrameLookBar1->openGroup() != group)
        sFrameLookBar1->setOpenGroup(group);
    // The press waits one 100 ms tick and is made in whichever group is open then.
    m_buttonClickTimer->start();
}

void TMainForm::ButtonClickTimerTimer()
{
    m_buttonClickTimer->stop();
    TBarFrame *frame = sFrameLookBar1->openFrame();
    if (!frame)
        return;
    // 1 and 5 press the first button, 3 the second, 2 the third, 4 the fourth.
    static constexpr int kButtonOf[] = {-1, 0, 2, 1, 3, 0};
    // Values outside 1 to 5, among them the 0 left by a header click or today's review, press
    // nothing; the check comes before kButtonOf is indexed.
    if (m_buttonClickFrameBZ < 1 || m_buttonClickFrameBZ > 5)
        return;
    // A frame with fewer visible buttons than the index yields null here, and nothing is pressed.
    if (NavButton *b = frame->visibleButtons().value(kButtonOf[m_buttonClickFrameBZ]))
        b->click();
}

void TMainForm::groupOpened(int group, TBarFrame *frame)
{
    // Opening group 4 returns to the home page first, freeing any hosted module.
    if (group == 4) {
        m_balloons->hideBalloon();
        if (m_currentFrame)
            showHomeInsteadOfModule();
    }
    updateButtonAvailability(frame);
    // The hosted module's button shows pressed in a freshly opened group.
    pressHostedButton(frame);
    // Restarted so a pending home-button press is applied to the group just opened.
    m_buttonClickTimer->start();
}

void TMainForm::pressHostedButton(TBarFrame *frame)
{
    // Each button that opens the hosted module's kind is set pressed; nothing happens with no
    // module or no frame.
    if (m_currentFrame && frame)
        for (NavButton *b : frame->buttons())
            if (b->spec().action == NavAction::OpenModule && b->spec().module == m_currentFrame->kind())
                frame->setPressed(b);
}

const ModuleEntry *TMainForm::entry(ModuleKind kind) const
{
    // Entries without a create function count as absent, and the first entry of a kind wins.
    for (const ModuleEntry &e : m_modules)
        if (e.kind == kind && e.create)
            return &e;
    return nullptr;
}

bool TMainForm::hasModule(ModuleKind kind) const
{
    return entry(kind) != nullptr;
}

bool TMainForm::available(ModuleKind kind) const
{
    // The mini word screen is a separate window, not a module entry, so it is available exactly
    // when that window was made.
    return kind == ModuleKind::MiniWord ? m_miniForm != nullptr : hasModule(kind);
}

void TMainForm::updateButtonAvailability(TBarFrame *frame)
{
    for (NavButton *b : frame->buttons()) {
        const NavButtonSpec &spec = b->spec();
        bool available = true;
        // Only buttons that open a module or the mini word window can be disabled; every other
        // action stays enabled.
        switch (spec.action) {
        case NavAction::OpenModule:
        case NavAction::MiniWord:
            available = this->available(spec.module);
            break;
        default:
            break;
        }
        b->setEnabled(available);
    }
}

void TMainForm::openModule(ModuleKind kind)
{
    const ModuleEntry *e = entry(kind);
    // An unknown or absent kind changes nothing and leaves the current module in place.
    if (!e)
        return;
    if (m_currentFrame) {
        // The old frame passes through m_previousFrame and is freed at once, so UpdateFrame finds
        // no previous frame on this path.
        m_previousFrame = m_currentFrame;
        m_currentFrame = nullptr;
        MyFreeAndNil(m_previousFrame);
    }
    // The kind reads 0 while the new frame is created and started, and names the new module only
    // after UpdateFrame.
    m_ctx.state.moduleKind = 0;
    m_currentFrame = e->create(m_moduleContext, WorkAreaPan);
    UpdateFrame();
    m_ctx.state.moduleKind = int(kind);
}

void TMainForm::MyFreeAndNil(ModuleFrame *&slot)
{
    // Reset even when the slot is empty.
    m_ctx.state.moduleKind = 0;
    ModuleFrame *frame = slot;
    if (!frame)
        return;
    // The frame is released before any module database connections are dropped.
    frame->release();
    // Connections are dropped with every module, but never under a running menu build.
    if (m_lessonMenus && m_lessonMenus->MenuIntWC_Bz() && m_ctx.catalogue)
        m_ctx.catalogue->disconnectModuleDatabases();
    // The slot is cleared before the frame is hidden. Deletion waits for the event loop, so the
    // frame object outlives the current call.
    slot = nullptr;
    frame->hide();
    frame->deleteLater();
}

void TMainForm::placeCurrentFrame()
{
    // The module's rectangle comes from modulePlacement, by its kind and the work area's size, and
    // is recomputed on every resize.
    if (m_currentFrame)
        m_currentFrame->setGeometry(modulePlacement(m_currentFrame->kind(), WorkAreaPan->size()));
}

void TMainForm::showHomeInsteadOfModule()
{
    // The focus of a freed module would pass to the first home button, which then draws the
    // dashed frame that only Tab should bring: the home page takes it instead.
    const bool focusInModule = m_currentFrame && takeFocusFrom(m_currentFrame);
    if (m_currentFrame)
        MyFreeAndNil(m_currentFrame);
    MainPan->show();
    if (focusInModule)
        MainPan->setFocus(Qt::OtherFocusReason);
}

bool TMainForm::takeFocusFrom(QWidget *leaving)
{
    // With no focused widget there is nothing to move, and the answer is true. Focus outside
    // `leaving` is left alone, and the answer is false.
    QWidget *focus = focusWidget();
    if (!focus)
        return true;
    if (!leaving->isAncestorOf(focus))
        return false;
    focus->clearFocus();
    return true;
}

void TMainForm::UpdateFrame()
{
    if (!m_currentFrame)
        return;
    // Whether the home page held the focus is checked before it is hidden, and decides whether the
    // new module receives the focus.
    const bool focusOnHome = takeFocusFrom(MainPan);
    MainPan->hide();
    m_logic.moduleCreated();
    // The frame stays hidden until it is placed and covered by the zero-opacity effect.
    m_currentFrame->hide();
    placeCurrentFrame();
    // A previous frame still held is freed only after the new one is placed.
    if (m_previousFrame)
        MyFreeAndNil(m_previousFrame);

    // A short fade-in.
    auto *opacity = new QGraphicsOpacityEffect(m_currentFrame);
    opacity->setOpacity(0.0);
    m_currentFrame->setGraphicsEffect(opacity);
    m_currentFrame->show();
    if (focusOnHome)
        m_currentFrame->setFocus(Qt::OtherFocusReason);
    auto *fade = new QPropertyAnimation(opacity, "opacity", m_currentFrame);
    // The opacity goes from 0 to 1 over 100 ms, and the animation deletes itself when it stops.
    fade->setDuration(100);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, m_currentFrame, [frame = m_currentFrame] {
        frame->setGraphicsEffect(nullptr); // effects cost a repaint of every child
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);

    // The tempo setting is copied into the shared state before start, so the module starts with
    // the current value.
    m_ctx.state.tempo = m_ctx.settings.read(Keys::SystemSet::Tempo);
    m_currentFrame->start();
    // Modules with a presenter source can ask for the full-screen window, which is then shown for
    // that source.
    if (auto *source = presenterSourceFor(m_currentFrame))
        connect(source, &PresenterSource::fullScreenRequested, m_fullScreen,
                [this, source] { m_fullScreen->showFor(source); });

    const ModuleEntry *e = entry(m_currentFrame->kind());
    if (m_lessonMenus && e) {
        // Word and sentence menus are built for modules whose entry asks for them. The learner's
        // word menu is built only for the two word modules, where managing learner words is also
        // turned off.
        const bool wordModule = e->kind == ModuleKind::WordMemorising || e->kind == ModuleKind::WordReview;
        if (e->wordMenu)
            m_lessonMenus->InitWord_Menu();
        if (e->sentenceMenu)
            m_lessonMenus->InitSentence_Menu();
        if (wordModule)
            m_lessonMenus->InitUserWord_Menu();
        m_lessonMenus->setUserWordManagementEnabled(!wordModule);
    }
}

void TMainForm::lessonChosen(BookKind kind)
{
    const LessonSelection &selection = m_lessonMenus->selection();
    // The hosted module applies the choice first. The catalogue then opens the book named by the
    // first menu level, and the menu of that kind is rebuilt.
    if (m_currentFrame)
        m_currentFrame->applyLesson(kind, selection);
    if (m_ctx.catalogue)
        m_ctx.catalogue->OpenSelectBook_DBFile(kind, selection.Scene_Menu_Str01);
    if (kind == BookKind::Word)
        m_lessonMenus->InitWord_Menu();
    else
        m_lessonMenus->InitSentence_Menu();
}

void TMainForm::saveCurrentWordTo(const QString &unit, const QString &lesson)
{
    const ModuleKind kind = moduleKind();
    // Only the word memorising and word review modules can save a word, and only with a current
    // word, the codec and the databases present.
    if (!m_currentFrame || !m_ctx.databases || !m_ctx.codec ||
        (kind != ModuleKind::WordMemorising && kind != ModuleKind::WordReview))
        return;
    const std::optional<WordEntry> word = m_currentFrame->currentWord();
    if (!word)
        return;
    // The duplicate check is made on the word encoded for field DanCi; a duplicate is added only
    // when the learner agrees.
    const QString encoded = m_ctx.codec->encode(Field::DanCi, word->danCi);
    if (PDUserWordExists(*m_ctx.databases, unit, lesson, encoded) &&
        !m_ctx.messenger.ask(Product::hintTitle(),
                             QStringLiteral("单词『%1』已经存在，是否还要增加到单词库中？").arg(word->danCi),
                             Messenger::Icon::Warning))
        return;
    const DbStatus status = appendUserWord(*m_ctx.databases, *m_ctx.codec, *word, unit, lesson);
    if (!status.ok()) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("单词没有保存到用户词库：%1").arg(status.text()),
                               Messenger::Icon::Warning);
        return;
    }
    // After saving, the listeners of learner entries are told and the ok sound plays, each only
    // when present.
    if (m_ctx.learnerEntriesChanged)
        m_ctx.learnerEntriesChanged();
    if (m_ctx.playEffect)
        m_ctx.playEffect(1, QStringLiteral("ok.wav"));
}

void TMainForm::saveCurrentWordToNewUnit()
{
    if (!m_ctx.databases || !m_ctx.codec || !m_currentFrame || !m_currentFrame->currentWord())
        return;
    const std::optional<QString> answer =
        askText(QStringLiteral("新建用户单元"), QStringLiteral("单元名称（同时建立它的第1组）"));
    // A cancelled or blank answer ends here; surrounding spaces are dropped.
    const QString unit = answer ? answer->trimmed() : QString();
    if (unit.isEmpty())
        return;
    LibraryStore store(*m_ctx.databases, *m_ctx.codec, BookKind::Word);
    DbStatus status;
    // A unit is added only when the check ran and found none; a failed check is reported like a
    // failed add.
    if (!store.unitExists(unit, &status) && status.ok())
        status = store.addUnit(unit);
    if (!status.ok()) {
        m_ctx.messenger.inform(Product::hintTitle(),
                               QStringLiteral("没有建立用户单元：%1").arg(status.text()),
                               Messenger::Icon::Warning);
        return;
    }
    QStringList groups;
    store.groups(unit, &groups);
    // The word goes to the unit's first group or, with none listed, to a group named after the
    // unit: unit 动物 gives 动物第1组.
    saveCurrentWordTo(unit, groups.isEmpty() ? unit + QStringLiteral("第1组") : groups.constFirst());
    if (m_lessonMenus)
        m_lessonMenus->InitUserWord_Menu();
}

// The panel's text is saved only when work starts and restored only when it ends. A new text
// during work replaces the shown text but keeps the saved one.
void TMainForm::showBackgroundWork(const QString &text)
{
    // The panel's own text comes back when the work is done.
    if (m_backgroundWork.isEmpty() && !text.isEmpty())
        m_panelText = StatusPanel0->text();
    else if (!m_backgroundWork.isEmpty() && text.isEmpty())
        StatusPanel0->setText(m_panelText);
    m_backgroundWork = text;
    if (!text.isEmpty())
        StatusPanel0->setText(text);
}

void TMainForm::navButtonClicked(int group, int index)
{
    // The spec is looked up by group and index in navigationGroups().
    const NavButtonSpec &spec = navigationGroups().at(group).buttons.at(index);
    switch (spec.action) {
    case NavAction::Help:
        openHelp();
        break;
    case NavAction::About:
        // Without a start-up window, About does nothing.
        if (m_aboutForm)
            m_aboutForm->showModalOver(WorkAreaPan);
        break;
    case NavAction::Upgrade:
        // The program cannot replace itself; the learner is told what they have and where
        // a newer one comes from.
        if (!m_ctx.messenger.confirm(
                QStringLiteral("软件升级"),
                QStringLiteral("当前版本：%1 %2\n\n新版本在软件主页发布。"
                               "点击“确定”打开软件主页：\n%3")
                    .arg(Product::title(), Product::version(), QString::fromLatin1(kHomePageUrl))))
            break;
        // A confirmed upgrade notice goes on to open the home page, like the home-page action.
        [[fallthrough]];
    case NavAction::HomePage:
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageUrl)));
        break;
    case NavAction::Feedback: {
        const QDate today = m_ctx.today();
        // The mail link is built with today's year, month and day.
        QDesktopServices::openUrl(QUrl(
            feedbackMailLink(QString::fromLatin1(kFeedbackAddress), today.year(), today.month(), today.day()),
            QUrl::StrictMode));
        break;
    }
    case NavAction::OpenModule:
        openModule(spec.module);
        break;
    case NavAction::SystemSettings:
        // Accepting the settings also notifies the listeners of learner entries.
        if (m_systemSetForm->showModalOver(WorkAreaPan) == QDialog::Accepted && m_ctx.learnerEntriesChanged)
            m_ctx.learnerEntriesChanged();
        break;
    case NavAction::MiniWord:
        showMiniWord();
        break;
    case NavAction::None:
        break;
    }
}

void TMainForm::showMiniWord()
{
    // Nothing happens without the mini window or while it is already showing.
    if (!m_miniForm || m_miniForm->isVisible())
        return;
    // The hidden module's hands-free cycle would run on into the mini window's: the
    // auto-speak flag is one for the whole program.
    if (m_currentFrame && m_ctx.state.autoSpeak)
        if (auto *source = presenterSourceFor(m_currentFrame))
            source->pressStop();
    m_miniForm->present();
    // The main window hides while the mini window shows; miniWordClosed brings it back.
    hide();
    m_ctx.state.moduleKind = int(ModuleKind::MiniWord);
}

void TMainForm::miniWordClosed()
{
    show();
    // The kind returns to the hosted module's, or to 0 with none.
    m_ctx.state.moduleKind = m_currentFrame ? int(m_currentFrame->kind()) : 0;
    // The mini window bound "Word_Data" to its own book; the module loads from its own.
    if (m_currentFrame && m_ctx.catalogue)
        if (const std::optional<CurrentLesson> lesson = m_currentFrame->currentLesson(BookKind::Word))
            m_ctx.catalogue->OpenSelectBook_DBFile(BookKind::Word, lesson->book);
    if (TBarFrame *frame = sFrameLookBar1->openFrame()) {
        // Every button is released first, then the buttons of the hosted module's kind are pressed
        // again.
        frame->releaseAll();
        if (m_currentFrame)
            for (NavButton *b : frame->buttons())
                if (b->spec().action == NavAction::OpenModule && b->spec().module == m_currentFrame->kind())
                    frame->setPressed(b);
    }
}

void TMainForm::showHomeBalloon()
{
    // The balloon points at the bottom centre of the home button.
    m_balloons->showAt(
        FirstPage_SpeedButton, QPoint(FirstPage_SpeedButton->width() / 2, FirstPage_SpeedButton->height()),
        QStringLiteral("提示："), QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"),
        Balloons::Placement::AboveRight);
}

MainFormLogic::WindowState TMainForm::windowStateNow() const
{
    // A minimised window reports minimised even if it is also maximised.
    if (isMinimized())
        return MainFormLogic::WindowState::Minimised;
    return isMaximized() ? MainFormLogic::WindowState::Maximised : MainFormLogic::WindowState::Normal;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return; // restored from the task bar: not a new show
    // The window coming to the front would hand the focus to its first button, which then
    // draws the dashed frame that only Tab should bring.
    if (!focusWidget() && !MainPan->isHidden())
        MainPan->setFocus(Qt::OtherFocusReason);
    // Each non-spontaneous show, including the one after the mini window closes, asks m_logic
    // again for the skin, the window state and whether help opens.
    const MainFormLogic::ShowResult r = m_logic.shown();
    TitleLab->setText(spacedTitle(Product::title()));
    setWindowTitle(Product::caption());
    if (!m_noSoundDevice)
        StatusPanel0->setText(QStringLiteral("欢迎使用Zorvani意大利语学习软件"));
    ChangeSkinColor(r.skinColor);
    // Maximising also clears minimised; returning to normal clears both.
    if (r.setMaximised)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else if (r.setNormal)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    // Help is opened through the event queue, after this show has finished.
    if (r.openHelp)
        QMetaObject::invokeMethod(this, &TMainForm::openHelp, Qt::QueuedConnection);
}

void TMainForm::hideEvent(QHideEvent *event)
{
    m_balloons->hideBalloon();
    // The window state is stored on hides the program makes. It is not stored on hides the system
    // makes, or on those during close, when closeEvent hands the state to m_logic itself.
    if (!event->spontaneous() && !m_closing)
        m_logic.storeWindowState(windowStateNow());
    QMainWindow::hideEvent(event);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // m_logic may refuse the close; the window then stays as it is.
    if (!m_logic.closeRequested(windowStateNow())) {
        event->ignore();
        return;
    }
    // Set first so the hide that follows the close does not store the window state again.
    m_closing = true;
    if (m_studyTime)
        m_studyTime->flush();
    m_balloons->hideBalloon();
    // The previous frame is freed before the current one, both before m_logic.closed runs.
    MyFreeAndNil(m_previousFrame);
    MyFreeAndNil(m_currentFrame);
    m_logic.closed();
    if (m_help)
        m_help->close();
    event->accept();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // A resized work area hides any balloon, then re-centres the home page and re-places the
    // module.
    if (watched == WorkAreaPan && event->type() == QEvent::Resize) {
        m_balloons->hideBalloon();
        layoutWorkArea();
        placeCurrentFrame();
    } else if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // The main window sees every key before the focused control does.
        auto *key = static_cast<QKeyEvent *>(event);
        // F12 goes to m_logic once per press and is consumed; auto-repeated F12 presses pass on to
        // the module check.
        if (key->key() == Qt::Key_F12 && !key->isAutoRepeat()) {
            m_logic.f12Pressed();
            return true;
        }
        // Otherwise the hosted module may claim the key before the focused control gets it.
        if (m_currentFrame && m_currentFrame->mainWindowKey(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::Backups_SpeedButtonClick()
{
    // Returning home first frees any hosted module before the file dialog opens.
    FirstPage_SpeedButtonClick();
    BackupRestore backup(m_ctx);
    // A new learner has no backup folder yet; without it the dialog would open elsewhere.
    QDir().mkpath(backup.backupFolder());
    // The dialog proposes the dated default name in the backup folder; an empty answer means the
    // learner cancelled.
    const QString file =
        askSaveFile(QStringLiteral("Zorvani意大利语资料备份"),
                    backup.backupFolder() + u'/' + BackupRestore::defaultFileName(m_ctx.today()));
    if (!file.isEmpty())
        backup.backup(file);
}

void TMainForm::Restore_SpeedButtonClick()
{
    FirstPage_SpeedButtonClick();
    BackupRestore restore(m_ctx);
    const QString folder = restore.backupFolder();
    // A new learner has no backup folder yet; without it the file dialog would open elsewhere.
    QDir().mkpath(folder);
    // The restore window lists the automatic copies and can ask for any other file, starting in
    // the backup folder.
    TRestoreForm form(
        restore.automaticBackups().copies(),
        [this, folder] { return askOpenFile(QStringLiteral("Zorvani意大利语资料恢复"), folder); }, this);
    // The restore runs only when the window is accepted with a file chosen; the counts are
    // refreshed only when it completes.
    if (execDialog(form) == QDialog::Accepted && !form.chosenFile().isEmpty() &&
        restore.restore(form.chosenFile()) == BackupRestore::Result::Done)
        refreshTodayReview(); // the restored library has its own review log
}
