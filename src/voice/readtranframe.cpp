/*
 * Builds the 阅读翻译 window and passes every user action to the ReadTran object it owns, redrawing
 * itself from that object's signals. The constructor stacks the top bar, the text area, a hidden
 * notice line and a hidden output folder bar. buildTopBar and buildTextArea create the widgets and
 * wire clicks, toggles and combo changes to ReadTran, handing over the editors' current text with
 * each action. start loads the saved speed and the language lists with signals blocked, then
 * starts the logic. An event filter on both editors' viewports ties mouse clicks to the pane radio
 * buttons, reports the final selection after a release, and resizes the translation panel whenever
 * the text area is resized.
 */
#include "readtranframe.h"

#include "base/appcontext.h"
#include "base/filedialogs.h"
#include "base/fonts.h"
#include "base/messenger.h"
#include "base/skin.h"
#include "outfolderbar.h"
#include "voicestyle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using VoiceStyle::caption;

namespace {

// Pixel size of both editors' font; showLanguages picks a foreign or a Chinese face at this size.
constexpr int kTextPixels = 18;

// Gives every top-bar button the same bold 14-point Chinese font, a hover hint, a minimum width of
// 64 and a pointing-hand cursor; the parent owns it.
QPushButton *button(const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setFont(Fonts::chinese(14, true));
    b->setMinimumWidth(64);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TReadTranFrame::TReadTranFrame(ModuleContext &context, QWidget *parent)
    : ModuleFrame(ModuleKind::ReadTranslate, context, parent)
    , m_logic(context.app)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    column->addWidget(buildTopBar());
    column->addWidget(buildTextArea(), 1);
    // The notice line starts hidden; the noticeChanged handler below shows it only while the
    // logic's notice is not empty.
    NoticeLabel = new QLabel(this);
    NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
    NoticeLabel->setWordWrap(true);
    NoticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NoticeLabel->setVisible(false);
    column->addWidget(NoticeLabel);
    OutBar = new OutFolderBar(context, this);
    column->addWidget(OutBar);
    // The output folder bar stays hidden until 转换MP3 is ticked; the Mp3Check handler switches it
    // with the box.
    OutBar->setVisible(false);

    // A long MP3 conversion calls this between its blocks so the window can repaint; user input
    // stays queued, so no click reaches the frame in the middle of a conversion.
    m_logic.setProcessEvents([] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    connect(&m_logic, &ReadTran::languagesChanged, this, &TReadTranFrame::showLanguages);
    connect(&m_logic, &ReadTran::targetChanged, this, [this] {
        TargetMemo->setPlainText(m_logic.targetText());
        // A placeholder is only visible while the editor is empty, so the waiting line shows while
        // a translation is pending and is cleared once it is over.
        TargetMemo->setPlaceholderText(m_logic.isTranslating() ? QStringLiteral("正在翻译，请稍候…")
                                                               : QString());
    });
    connect(&m_logic, &ReadTran::readingChanged, this, &TReadTranFrame::showReading);
    connect(&m_logic, &ReadTran::outputChanged, this,
            [this] { OutBar->OutPathEdit->setText(m_logic.outputFolder()); });
    connect(OutBar, &OutFolderBar::folderChosen, &m_logic, &ReadTran::setOutputFolder);
    connect(&m_logic, &ReadTran::noticeChanged, this, [this] {
        NoticeLabel->setText(m_logic.notice());
        NoticeLabel->setVisible(!m_logic.notice().isEmpty());
    });
    connect(&m_logic, &ReadTran::selectionChanged, this, [this] {
        // With both buttons' signals blocked, mirroring the logic's pane does not fire toggled and
        // call paneChosen back into the logic.
        const QSignalBlocker a(SourceRadio), b(TargetRadio);
        (m_logic.chosenPane() == ReadTran::Pane::Source ? SourceRadio : TargetRadio)->setChecked(true);
    });
}

TReadTranFrame::~TReadTranFrame()
{
    // The host may already have called release, so leave can run twice for one frame.
    m_logic.leave();
}

QWidget *TReadTranFrame::buildTopBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("TopBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    SourceRadio = new QRadioButton(QStringLiteral("原文内容"), bar);
    TargetRadio = new QRadioButton(QStringLiteral("目标内容"), bar);
    // Matches ReadTran's starting pane, which is Source.
    SourceRadio->setChecked(true);
    auto *group = new QButtonGroup(bar);
    group->addButton(SourceRadio);
    group->addButton(TargetRadio);
    row->addWidget(SourceRadio);
    row->addWidget(TargetRadio);
    row->addSpacing(10);
    SelectCheck = new QCheckBox(QStringLiteral("鼠标选读"), bar);
    Mp3Check = new QCheckBox(QStringLiteral("转换MP3"), bar);
    row->addWidget(SelectCheck);
    row->addWidget(Mp3Check);
    row->addSpacing(10);
    LoadButton = button(QStringLiteral("载 入"), QStringLiteral("载入文本文件"), bar);
    StartButton = button(QStringLiteral("开 始"), QStringLiteral("点击开始朗读"), bar);
    StopButton = button(QStringLiteral("停 止"), QStringLiteral("点击停止朗读"), bar);
    StartButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    StopButton->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    row->addWidget(LoadButton);
    row->addWidget(StartButton);
    row->addWidget(StopButton);
    row->addStretch();
    row->addWidget(caption(QStringLiteral("朗读速度"), bar));
    sTrackBar1 = new QSlider(Qt::Horizontal, bar);
    sTrackBar1->setObjectName(QStringLiteral("sTrackBar1"));
    // Positions run from -50 to 50 and each move goes straight to speedChanged; start sets the
    // saved tempo without sending it.
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setFixedWidth(110);
    row->addWidget(sTrackBar1);

    // Both buttons fire toggled on a change, the unchecked one with false; only the checked one
    // reports, so paneChosen runs once per change.
    connect(SourceRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_logic.paneChosen(ReadTran::Pane::Source);
    });
    connect(TargetRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_logic.paneChosen(ReadTran::Pane::Target);
    });
    connect(SelectCheck, &QCheckBox::toggled, &m_logic, &ReadTran::readSelectionClicked);
    // Ticking 转换MP3 tells the logic and shows the output folder bar, where the MP3 file's folder
    // is chosen.
    connect(Mp3Check, &QCheckBox::toggled, this, [this](bool on) {
        m_logic.convertClicked(on);
        OutBar->setVisible(on);
    });
    connect(LoadButton, &QPushButton::clicked, this, &TReadTranFrame::chooseFile);
    connect(StartButton, &QPushButton::clicked, this,
            [this] { m_logic.startReading(SourceMemo->toPlainText(), TargetMemo->toPlainText()); });
    connect(StopButton, &QPushButton::clicked, &m_logic, &ReadTran::stopReading);
    connect(sTrackBar1, &QSlider::valueChanged, &m_logic, &ReadTran::speedChanged);
    return bar;
}

QWidget *TReadTranFrame::buildTextArea()
{
    TextArea = new QWidget(this);
    auto *column = new QVBoxLayout(TextArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    SourceMemo = new QPlainTextEdit(TextArea);
    SourceMemo->setObjectName(QStringLiteral("SourceMemo"));
    SourceMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SourceMemo->setPlaceholderText(QStringLiteral("在这里输入或载入要翻译、朗读的意大利语或汉语文本"));
    column->addWidget(SourceMemo, 1);

    TargetPanel = new QFrame(TextArea);
    TargetPanel->setObjectName(QStringLiteral("TargetPanel"));
    auto *target = new QVBoxLayout(TargetPanel);
    target->setContentsMargins(0, 0, 0, 0);
    target->setSpacing(6);
    auto *languages = new QFrame(TargetPanel);
    languages->setObjectName(QStringLiteral("LanguageBar"));
    auto *row = new QHBoxLayout(languages);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(8);
    sComboBox1 = new QComboBox(languages);
    sComboBox2 = new QComboBox(languages);
    sComboBox1->setMinimumWidth(130);
    sComboBox2->setMinimumWidth(130);
    SwapButton = new QToolButton(languages);
    SwapButton->setText(QStringLiteral("⇄"));
    SwapButton->setToolTip(QStringLiteral("交换语言"));
    SwapButton->setFont(Fonts::chinese(16, true));
    TranslateButton = new QPushButton(QStringLiteral(" 翻  译"), languages);
    TranslateButton->setFont(Fonts::chinese(14, true));
    TranslateButton->setMinimumWidth(90);
    TranslateButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(sComboBox1);
    row->addWidget(caption(QStringLiteral("到"), languages));
    row->addWidget(SwapButton);
    row->addWidget(sComboBox2);
    row->addSpacing(12);
    row->addWidget(TranslateButton);
    row->addStretch();
    target->addWidget(languages);
    TargetMemo = new QPlainTextEdit(TargetPanel);
    TargetMemo->setObjectName(QStringLiteral("TargetMemo"));
    target->addWidget(TargetMemo, 1);
    column->addWidget(TargetPanel);

    // Mouse events of a QPlainTextEdit arrive at its viewport, so the filter is installed there
    // and not on the editor.
    for (QPlainTextEdit *memo : {SourceMemo, TargetMemo}) {
        memo->viewport()->installEventFilter(this);
    }
    // The text area is watched only for its Resize events, which size the translation panel.
    TextArea->installEventFilter(this);

    // The combo positions are used as indexes into sourceLanguages and targetLanguages, because
    // start fills the boxes in exactly that order.
    connect(sComboBox1, &QComboBox::currentIndexChanged, &m_logic, &ReadTran::sourceChosen);
    connect(sComboBox2, &QComboBox::currentIndexChanged, &m_logic, &ReadTran::targetChosen);
    connect(SwapButton, &QToolButton::clicked, &m_logic, &ReadTran::swapLanguages);
    connect(TranslateButton, &QPushButton::clicked, this,
            [this] { m_logic.translateClicked(SourceMemo->toPlainText()); });
    return TextArea;
}

void TReadTranFrame::start()
{
    {
        const QSignalBlocker b(sTrackBar1);
        sTrackBar1->setValue(m_ctx.app.state.tempo);
    }
    {
        // Blocked, because clear sends index -1 and the first addItem sends index 0 to
        // sourceChosen and targetChosen before the logic has started.
        const QSignalBlocker a(sComboBox1), b(sComboBox2);
        sComboBox1->clear();
        sComboBox2->clear();
        for (const ReadTran::Language &l : ReadTran::sourceLanguages())
            sComboBox1->addItem(l.name);
        for (const ReadTran::Language &l : ReadTran::targetLanguages())
            sComboBox2->addItem(l.name);
    }
    applySkin();
    // Called only after the boxes are filled; showReading then sets the buttons from the logic's
    // reading state.
    m_logic.start();
    showReading();
}

void TReadTranFrame::release()
{
    m_logic.leave();
}

void TReadTranFrame::applySkin()
{
    const Skin &skin = Skin::instance();
    // The skin's border colour fills %1 and its panel colour %2, framing the bars and both editors
    // on top of the shared voice style.
    setStyleSheet(
        VoiceStyle::sheet() +
        QStringLiteral("QFrame#TopBar, QFrame#BottomBar, QFrame#LanguageBar { border: 1px solid %1;"
                       " border-radius: 5px; background: %2; }"
                       "QPlainTextEdit { border: 1px solid %1; border-radius: 5px; background: white; }")
            .arg(skin.borderColor().name(), skin.panelColor().name()));
}

void TReadTranFrame::showLanguages()
{
    {
        // Blocked so that showing the logic's indexes does not send them back through sourceChosen
        // and targetChosen.
        const QSignalBlocker a(sComboBox1), b(sComboBox2);
        sComboBox1->setCurrentIndex(m_logic.sourceIndex());
        sComboBox2->setCurrentIndex(m_logic.targetIndex());
    }
    // The source counts as foreign at index 0 of its list, the target at index 2 of its list.
    SourceMemo->setFont(m_logic.sourceIsForeign() ? Fonts::foreign(kTextPixels)
                                                  : Fonts::chinese(kTextPixels));
    TargetMemo->setFont(m_logic.targetIsForeign() ? Fonts::foreign(kTextPixels)
                                                  : Fonts::chinese(kTextPixels));
}

void TReadTranFrame::showReading()
{
    const bool reading = m_logic.isReading();
    // Start and Load are off while reading and Stop only while reading, so a second reading cannot
    // start on top of the first.
    StartButton->setEnabled(!reading);
    StopButton->setEnabled(reading);
    LoadButton->setEnabled(!reading);
}

void TReadTranFrame::loadFile(const QString &path)
{
    // A cancelled dialog, or a file that cannot be loaded, leaves what the learner typed.
    if (path.isEmpty())
        return;
    const ReadTran::TextFile file = ReadTran::readTextFile(path);
    // The error is a sentence for the learner, such as a file too large, not text or unreadable;
    // it appears in a warning box and the editor keeps its text.
    if (!file.error.isEmpty()) {
        m_ctx.app.messenger.inform(Product::hintTitle(), file.error, Messenger::Icon::Warning);
        return;
    }
    // A loaded file replaces the whole source text.
    SourceMemo->setPlainText(file.text);
}

void TReadTranFrame::chooseFile()
{
    const QString path = FileDialogs::openFile(this, QStringLiteral("载入文本文件"), QString(),
                                               QStringLiteral("文本文件(*.TXT *.txt)"));
    // loadFile returns at once on an empty path.
    loadFile(path);
}

bool TReadTranFrame::eventFilter(QObject *watched, QEvent *event)
{
    const bool source = watched == SourceMemo->viewport();
    const bool target = watched == TargetMemo->viewport();
    // Pressing in an editor checks that pane's radio button, whose toggled handler calls
    // paneChosen, so a click chooses the pane to read.
    if ((source || target) && event->type() == QEvent::MouseButtonPress)
        (source ? SourceRadio : TargetRadio)->setChecked(true);
    if ((source || target) && event->type() == QEvent::MouseButtonRelease) {
        QPlainTextEdit *memo = source ? SourceMemo : TargetMemo;
        // After the editor has taken the release, so the selection is final.
        QMetaObject::invokeMethod(
            this,
            [this, memo, source] {
                // QTextCursor::selectedText returns paragraph separators (U+2029) instead of
                // newlines; the memo pointer is captured, and the text is read only when the
                // queued call runs.
                m_logic.mouseReleased(source ? ReadTran::Pane::Source : ReadTran::Pane::Target,
                                      memo->toPlainText(), memo->textCursor().selectedText());
            },
            Qt::QueuedConnection);
    }
    if (watched == TextArea && event->type() == QEvent::Resize)
        TargetPanel->setFixedHeight(ReadTran::targetPaneHeight(TextArea->height()));
    // No event is swallowed here, so the editors still receive every click and release.
    return ModuleFrame::eventFilter(watched, event);
}
