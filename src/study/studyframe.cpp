/*
 * Builds and drives the shared frame of the study screens: a settings panel, a stack of per-mode
 * pages and a mode bar, plus an optional browse bar and grid. A screen calls buildFrame with its
 * pages, then makeGrid and buildBrowseBar for a browse page. Controls forward the learner's input
 * to the StudyModule, and the module's changed signal triggers render. render pulls the module's
 * StudyView into the widgets with m_rendering raised, so selection changes it causes are not sent
 * back. Rows and mode buttons are 1-based toward the module and 0-based inside Qt.
 */
#include "studyframe.h"

#include "base/balloonhint.h"
#include "base/fonts.h"
#include "base/skin.h"
#include "host/lessonmenus.h"
#include "studysettingspanel.h"
#include "studywidgets.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Only the pointer is kept, so iconName must point to storage that outlives the page, such as a
// string literal.
StudyPage::StudyPage(const char *iconName, QWidget *parent)
    : QWidget(parent)
    , m_icon(iconName)
{
}

WordTestPage::WordTestPage(const char *iconName, const QStringList &variants, QWidget *parent)
    : StudyPage(iconName, parent)
{
    QVBoxLayout *column = StudyWidgets::pageColumn(this);
    column->addLayout(StudyWidgets::testHeader(this, variants, Variants, SpeakButton, DoneLabel, TotalLabel));
    // The card gets stretch 1, so it takes the height the header leaves.
    column->addWidget(StudyWidgets::wordCard(this, WordLabel, PhoneticLabel, MeaningLabel), 1);
}

void WordTestPage::renderLabels(const TestLabels &labels)
{
    // variant is 1-based. Clamping keeps the index inside Variants: 0 selects the first button and
    // 7 the third.
    Variants[std::clamp(labels.variant, 1, 3) - 1]->setChecked(true);
    // Hidden parts get an empty string instead of being hidden, so the labels stay in the layout.
    StudyWidgets::setFittedText(WordLabel, labels.showWord ? labels.word : QString());
    StudyWidgets::setFittedText(PhoneticLabel, labels.showPhonetic ? labels.phonetic : QString());
    MeaningLabel->setText(labels.showMeaning ? labels.meaning : QString());
    DoneLabel->setText(labels.done);
    TotalLabel->setText(labels.total);
}

StudyFrame::StudyFrame(ModuleKind kind, ModuleContext &context, StudyModule *module, BookKind book,
                       QWidget *parent)
    : ModuleFrame(kind, context, parent)
    , m_module(module)
    , m_book(book)
{
    // Reparenting makes Qt delete the module together with the frame.
    m_module->setParent(this);
    setFont(Fonts::chinese(14));
    connect(m_module, &StudyModule::lessonHintRequested, this, &StudyFrame::showLessonHint);
    connect(m_module, &StudyModule::fullScreenRequested, this, &StudyFrame::fullScreenRequested);
    // The grid's model resets after every load; the selection follows the module's row again.
    connect(m_module->gridModel(), &QAbstractItemModel::modelReset, this, [this] {
        layoutGridColumns();
        syncGridRow();
    });
}

StudyFrame::~StudyFrame() = default;

void StudyFrame::buildFrame(const QList<StudyPage *> &pages, bool allSettings)
{
    // Page order is mode order. PageControl index i and ModeButtons[i] both belong to m_pages[i],
    // which renderPanel relies on when it looks up icons.
    m_pages = pages;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    SettingsPanel = new StudySettingsPanel(this);
    // The filter hides the balloon hint whenever the panel is resized (see eventFilter).
    SettingsPanel->installEventFilter(this);
    column->addWidget(SettingsPanel);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (QWidget *page : pages)
        PageControl->addWidget(page);
    column->addWidget(PageControl, 1);
    const QStringList captions = m_module->modeCaptions();
    // The buttons are sized from the module's captions, not from pages. renderPanel reads
    // m_pages.at(i) for each button, so there must be at least as many pages as captions.
    ModeButtons.resize(captions.size());
    column->addWidget(StudyWidgets::modeBar(this, captions, ModeButtons.data()));
    for (int i = 0; i < ModeButtons.size(); ++i)
        connect(ModeButtons[i], &QToolButton::clicked, this, [this, i] { m_module->pressMode(i + 1); });
    connect(m_module, &StudyModule::changed, this, &StudyFrame::render);

    StudyModule *m = m_module;
    StudySettingsPanel *p = SettingsPanel;
    connect(p, &StudySettingsPanel::lessonLabelClicked, this, &StudyFrame::showLessonMenu);
    connect(p->SpeedTrackBar, &QSlider::valueChanged, m, &StudyModule::setSpeed);
    connect(p->RandomOrderBox, &QCheckBox::toggled, m, &StudyModule::setRandomOrder);
    // Without all settings, the counts, interval, speak-Chinese and mute controls are left without
    // connections to the module.
    if (!allSettings)
        return;
    connect(p->ForeignCountEdit, &QSpinBox::valueChanged, m, &StudyModule::setForeignCount);
    connect(p->ChineseCountEdit, &QSpinBox::valueChanged, m, &StudyModule::setChineseCount);
    connect(p->IntervalEdit, &QSpinBox::valueChanged, m, &StudyModule::setInterval);
    connect(p->SpeakChineseBox, &QCheckBox::toggled, m, &StudyModule::setSpeakChinese);
    connect(p->MuteBox, &QCheckBox::toggled, m, &StudyModule::setMute);
}

QTableView *StudyFrame::makeGrid(QWidget *parent, const QString &name, const QList<QFont> &columnFonts)
{
    // No model is set here. bindGrid attaches the module's model only while the view says the grid
    // is bound.
    m_grid = new QTableView(parent);
    m_grid->setObjectName(name);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(26);
    m_grid->verticalHeader()->setMinimumWidth(40);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setFont(Fonts::chinese(14, true));
    // Watching the viewport lets eventFilter lay the columns out again when the viewport's width
    // changes.
    m_grid->viewport()->installEventFilter(this);
    // Fonts go to the model by column index, so the first font styles column 0.
    for (int i = 0; i < columnFonts.size(); ++i)
        m_module->gridModel()->setColumnFont(i, columnFonts.at(i));
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Clicks report a 1-based row to the module.
        if (index.isValid())
            m_module->gridClicked(index.row() + 1);
    });
    return m_grid;
}

// ---------------------------------------------------------------------------------------
// Host

void StudyFrame::start()
{
    m_module->start();
}

void StudyFrame::release()
{
    m_module->release();
}

std::optional<CurrentLesson> StudyFrame::currentLesson(BookKind kind) const
{
    // Only the book kind this frame studies has a lesson here; any other kind gets nullopt.
    if (kind != m_book)
        return std::nullopt;
    return m_module->currentLesson();
}

void StudyFrame::applyLesson(BookKind kind, const LessonSelection &selection)
{
    if (kind == m_book)
        m_module->applyLesson(selection);
}

void StudyFrame::showLessonMenu()
{
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    // Both context services are optional, and each is used only when present.
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->menu(m_book)->popup(QCursor::pos());
}

void StudyFrame::showSaveWordMenu(QPushButton *below)
{
    if (m_ctx.lessonMenus)
        m_ctx.lessonMenus->UserWord_Menu()->popup(below->mapToGlobal(QPoint(0, below->height())));
}

void StudyFrame::showLessonHint()
{
    // No hint is shown while the lesson label is hidden, since the balloon would point at nothing.
    if (m_ctx.balloons && SettingsPanel->SelLessonLabel->isVisible())
        m_ctx.balloons->showHint(SettingsPanel->SelLessonLabel, QStringLiteral("点击这里，选择学习课程！"));
}

void StudyFrame::resizeEvent(QResizeEvent *event)
{
    ModuleFrame::resizeEvent(event);
    if (m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
}

bool StudyFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Three sources are handled: panel resizes hide the balloon, viewport resizes lay out the
    // columns, and double-clicks on registered texts open full screen. Only the double-click is
    // consumed; everything else passes to the base filter.
    if (watched == SettingsPanel && event->type() == QEvent::Resize && m_ctx.balloons)
        m_ctx.balloons->hideBalloon();
    // The viewport narrows when the vertical scroll bar comes.
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize)
        layoutGridColumns();
    if (event->type() == QEvent::MouseButtonDblClick && m_fullScreenTexts.contains(watched)) {
        m_module->pressFullScreen();
        // Returning true keeps the double-click from reaching the text widget.
        return true;
    }
    return ModuleFrame::eventFilter(watched, event);
}

void StudyFrame::applySkinRules(const QString &ownRules)
{
    // Colours are read from the current skin on each call, so calling again after a skin change
    // restyles the frame.
    const Skin &skin = Skin::instance();
    const QString window = skin.windowColor().name();
    const QString panel = skin.panelColor().name();
    const QString border = skin.borderColor().name();
    const QString accent = skin.accentColor().name();
    const QString accentLight = skin.accentColor().lighter(160).name();
    const QString accentDark = skin.accentColor().darker(135).name();
    const QString accentPale = skin.accentColor().lighter(185).name();
    const QString text = skin.textColor().name();
    // The first rule targets this widget by its object name, so objectName must be set before this
    // call for the background rule to match.
    const QString common = QStringLiteral("QWidget#") + objectName() + QStringLiteral(R"( { background: %1; }
QWidget#StudySettingsPanel, QWidget#ModeBar { background: %2; border: 1px solid %3; border-radius: 6px; }
QLabel#StudyCaption { color: %8; }
QLabel#StudyCaption:disabled, QCheckBox:disabled, QRadioButton:disabled, QSpinBox:disabled { color: #a0a7ae; }
QLabel#SelLessonLabel { color: %6; text-decoration: underline; }
QLabel#PositionLabel { color: %6; }
QLabel#CounterLabel { color: %6; }
QLabel#HintText { color: #8a939c; }
QLabel#PositionPanel { border: 1px solid %3; border-radius: 4px; background: #ffffff; color: %6; }
QPushButton#StudyButton, QPushButton#AnswerButton { border: 1px solid %3; border-radius: 5px;
    padding: 4px 12px; min-height: 24px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %2); }
QPushButton#StudyButton:hover, QPushButton#AnswerButton:hover { background: %7; border-color: %4; }
QPushButton#StudyButton:pressed, QPushButton#AnswerButton:pressed { background: %5; }
QPushButton#StudyButton:disabled, QPushButton#AnswerButton:disabled { color: #a0a7ae; background: %2; }
QToolButton#ModeButton { border: 1px solid transparent; border-radius: 6px; padding: 2px 10px; color: %8; }
QToolButton#ModeButton:hover { background: %7; border-color: %3; }
QToolButton#ModeButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %4);
    border-color: %6; color: #ffffff; }
QLineEdit#AnswerEdit { border: 2px solid %3; border-radius: 6px; background: #ffffff; padding: 2px 8px; }
QLineEdit#AnswerEdit:focus { border-color: %4; }
QTableView { border: 1px solid %3; gridline-color: %3; background: #ffffff;
    alternate-background-color: %7; selection-background-color: %4; selection-color: #ffffff; }
QHeaderView::section { background: %2; border: none; border-right: 1px solid %3;
    border-bottom: 1px solid %3; padding: 3px; color: %8; }
)");
    // The screen's rules are appended before arg() runs, so they can use the same %1 … %8
    // placeholders.
    const QString rules = common + ownRules;
    // accentLight is lighter(160) and accentPale lighter(185), so %7 is paler than %5, while %6 is
    // darker(135).
    setStyleSheet(rules.arg(window, panel, border, accent, accentLight, accentDark, accentPale, text));
}

// ---------------------------------------------------------------------------------------
// Showing what the module says

void StudyFrame::render()
{
    // std::exchange saves the previous flag, so a render nested inside another restores true
    // rather than false on exit.
    const bool wasRendering = std::exchange(m_rendering, true);
    renderPanel();
    for (StudyPage *page : std::as_const(m_pages))
        page->render();
    // PositionPanel exists only after buildBrowseBar has run, so screens without a browse bar skip
    // renderBrowse.
    if (PositionPanel)
        renderBrowse();
    // The screen's own part comes last, after the shared widgets are up to date.
    renderScreen();
    m_rendering = wasRendering;
}

void StudyFrame::renderPanel()
{
    const StudyView &v = m_module->studyView();
    StudySettingsPanel *p = SettingsPanel;
    p->SelLessonLabel->setText(v.lessonLabel);
    p->PositionLabel->setText(v.positionLabel);
    p->ForeignCountLabel->setText(v.foreignCountCaption);
    {
        // Signals are blocked while the values are written, so showing the module's state does not
        // call the module's setters back.
        const QSignalBlocker b0(p->SpeedTrackBar), b1(p->ForeignCountEdit), b2(p->ChineseCountEdit),
            b3(p->IntervalEdit), b4(p->SpeakChineseBox), b5(p->RandomOrderBox), b6(p->MuteBox);
        p->SpeedTrackBar->setValue(v.speed);
        p->ForeignCountEdit->setValue(v.foreignCount);
        p->ChineseCountEdit->setValue(v.chineseCount);
        p->IntervalEdit->setValue(v.interval);
        p->SpeakChineseBox->setChecked(v.speakChinese);
        p->RandomOrderBox->setChecked(v.randomOrder);
        p->MuteBox->setChecked(v.mute);
    }
    p->ForeignCountEdit->setEnabled(v.countsEnabled);
    p->ChineseCountEdit->setEnabled(v.countsEnabled);
    p->IntervalEdit->setEnabled(v.countsEnabled);
    p->SpeakChineseBox->setEnabled(v.speakChineseEnabled);
    p->RandomOrderBox->setEnabled(v.randomOrderEnabled);
    p->MuteBox->setEnabled(v.muteEnabled);
    // Disabling the whole panel overrides the per-control flags set just above.
    p->setEnabled(v.settingsEnabled);

    PageControl->setCurrentIndex(v.page);
    for (qsizetype i = 0; i < ModeButtons.size(); ++i) {
        // modePictures may be shorter than the button list; value() then gives 0, an unchecked
        // button with the plain icon. A value of 1 checks the button, and 2 shows the completed
        // icon.
        const int picture = v.modePictures.value(i);
        ModeButtons[i]->setChecked(picture == 1);
        const QIcon base = StudyWidgets::icon(m_pages.at(i)->iconName());
        ModeButtons[i]->setIcon(picture == 2 ? StudyWidgets::completedModeIcon(base) : base);
    }
}

QHBoxLayout *StudyFrame::buildBrowseBar(QWidget *page, QPushButton *extra)
{
    using StudyWidgets::button;
    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    PauseButton = button(QStringLiteral("暂 停"), "pause", page);
    StopButton = button(QStringLiteral("停 止"), "stop", page);
    PriorButton = button(QStringLiteral("上一个"), "prev", page);
    NextButton = button(QStringLiteral("下一个"), "next", page);
    PlayButton = button(QStringLiteral("播 放"), "play", page);
    FullScreenButton = button(QStringLiteral("全屏"), "fullscreen", page);
    // Pause starts hidden; renderBrowse shows it from pauseVisible.
    PauseButton->hide();
    // extra is optional and skipped when null. When given, it sits after Play and before the
    // stretch that pushes 全屏 and the position to the right.
    for (QPushButton *b : {PauseButton, StopButton, PriorButton, NextButton, PlayButton, extra})
        if (b)
            bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(FullScreenButton);
    PositionPanel = StudyWidgets::label(page, Fonts::chinese(15, true));
    PositionPanel->setObjectName(QStringLiteral("PositionPanel"));
    PositionPanel->setMinimumWidth(80);
    PositionPanel->setFixedHeight(30);
    bar->addWidget(PositionPanel);
    StudyModule *m = m_module;
    connect(StopButton, &QPushButton::clicked, m, &StudyModule::pressStop);
    connect(PriorButton, &QPushButton::clicked, m, &StudyModule::pressPrevious);
    connect(NextButton, &QPushButton::clicked, m, &StudyModule::pressNext);
    connect(PlayButton, &QPushButton::clicked, m, &StudyModule::pressPlay);
    connect(FullScreenButton, &QPushButton::clicked, m, &StudyModule::pressFullScreen);
    return bar;
}

void StudyFrame::opensFullScreen(const QList<QWidget *> &texts)
{
    for (QWidget *w : texts) {
        w->setToolTip(QStringLiteral("双击全屏模式"));
        // The filter turns a double-click into pressFullScreen. The list lets eventFilter tell
        // these texts apart from the other watched objects.
        w->installEventFilter(this);
    }
    m_fullScreenTexts += texts;
}

void StudyFrame::renderBrowse()
{
    const StudyView &v = m_module->studyView();
    PositionPanel->setText(v.position);
    PlayButton->setText(v.playCaption);
    PlayButton->setEnabled(v.playEnabled);
    PauseButton->setVisible(v.pauseVisible);
    StopButton->setEnabled(v.stopEnabled);
    PriorButton->setEnabled(v.previousEnabled);
    NextButton->setEnabled(v.nextEnabled);
    // The grid's binding follows the view on every render, so the grid shows the model only while
    // the mode asks for it.
    bindGrid(v.gridBound);
    syncGridRow();
}

void StudyFrame::bindGrid(bool bound)
{
    // Returns early without a grid or when the state is unchanged, so render can call this every
    // time.
    if (!m_grid || bound == m_gridBound)
        return;
    m_gridBound = bound;
    // setModel does not delete the view's previous selection model, so it is deleted here after
    // the swap.
    QItemSelectionModel *old = m_grid->selectionModel();
    m_grid->setModel(bound ? m_module->gridModel() : nullptr);
    delete old;
    // With no model there is no selection model to connect to.
    if (!bound)
        return;
    // Keyboard moves change the current row. They are reported as 1-based rows unless the change
    // came from rendering.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_rendering && current.isValid())
                    m_module->gridMoved(current.row() + 1);
            });
    layoutGridColumns();
}

void StudyFrame::syncGridRow()
{
    if (!m_gridBound)
        return;
    // gridRow is 1-based. A value of 0, or a row past the end, gives an invalid index and leaves
    // the selection alone.
    const int row = m_module->studyView().gridRow - 1;
    const QModelIndex index = m_grid->model()->index(row, 0);
    // Skipping when the row is already current and selected avoids reselecting and scrolling on
    // every render.
    if (!index.isValid() ||
        (m_grid->currentIndex().row() == row && m_grid->selectionModel()->isRowSelected(row, {})))
        return;
    // m_rendering is raised so the currentRowChanged handler does not send this move back to the
    // module.
    const bool wasRendering = std::exchange(m_rendering, true);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
    m_rendering = wasRendering;
}

void StudyFrame::layoutGridColumns()
{
    if (!m_gridBound)
        return;
    // Shares of what the row numbers and the scroll bar leave; the last column takes what the
    // rounding leaves, so no band stays empty and nothing scrolls sideways.
    const int width = m_grid->viewport()->width();
    const QList<WorkingSetModel::Column> &columns = m_module->gridModel()->columns();
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // Every column but the last takes its percentage; the last takes the remainder. For
        // example, a width of 301 with shares 50/50 gives 150 and then 301 - 150 = 151.
        const int share = i + 1 < columns.size() ? width * columns.at(i).widthPercent / 100 : width - used;
        m_grid->setColumnWidth(i, share);
        used += share;
    }
}
