/*
 * Qt Test cases that drive a TWordFrame01 built on fake program, book, sound and balloon objects,
 * and check what each of its four mode pages shows and does. Before each test, init builds fresh
 * fakes and a one-lesson book of four numbered words. The open helper then creates, shows and
 * starts the frame, and cleanup deletes the frame before releasing the fakes in reverse order.
 * Time moves only when a test advances the fake clock, so timed work such as page switches, hints
 * and answer delays runs at exact, chosen moments. Data-driven cases feed rows of page, word and
 * window size through openOnWord, which puts a chosen word first in a lesson of its own.
 */
#include "base/balloonhint.h"
#include "base/fonts.h"
#include "fittedtext.h"
#include "recordingballoons.h"
#include "study/studysettingspanel.h"
#include "study/wordmemorisingframe.h"
#include "studyfakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Builds an unmodified key press and passes it straight to mainWindowKey, with no event loop
// involved, so the result is only whether the frame claimed the key; the event lives on the stack
// for the length of the call.
bool pressKey(TWordFrame01 &frame, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    return frame.mainWindowKey(&event);
}

} // namespace

// The frame on a small book: what the learner sees and what the controls do.
class TestWordFrame01 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so each test starts with fresh fakes and no
    // frame.
    void init();
    // Runs after every test function, including one that failed part way, so the frame never
    // outlives the fakes it was built on.
    void cleanup();

    void browseShowsTheWordInItsFontsWithTheGridOnTheCurrentRow();
    // Each _data slot supplies rows; Qt Test runs the slot of the same name without the suffix
    // once per row.
    void gridColumnsFillTheGridWithoutScrollingSideways_data();
    void gridColumnsFillTheGridWithoutScrollingSideways();
    void modeButtonsSwitchPagesAndSettingsControls();
    void userChangesOfTheSettingsAreWrittenRenderingIsNot();
    void followReadingTakesTheMainWindowKeys();
    void followReadingKeepsItsLayoutForALongWord();
    void followReadingWithoutARecorderShowsItsRecordingControlsClosed();
    void wordByWordButtonPagesFollowTheAnswers();
    void spellingAnswersThroughTheInputBox();
    void lessonHintPointsAtTheLessonLabelAndResizingHidesIt();
    void wordsShowWholeOnTheirCards_data();
    void wordsShowWholeOnTheirCards();
    void wordsRefitWhenTheWindowIsResized_data();
    void wordsRefitWhenTheWindowIsResized();
    void phoneticAndNeighboursStayOnTheCard();

private:
    // The default 804x626 is the usual window that the data rows also use, against the 1366x768
    // maximised size.
    void open(QSize size = QSize(804, 626));
    // Returns the large word label of the page it opens on; page 2 is never passed, since the
    // expression at the end picks the spelling label for any page other than 0 or 1.
    QLabel *openOnWord(int page, const QString &word, QSize size);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TestWordBook> m_book;
    std::unique_ptr<TimedSoundPlay> m_sound;
    std::unique_ptr<RecordingBalloons> m_balloons;
    // Built from the program's context and the balloon recorder, so it must be released before
    // them; cleanup resets it first.
    std::unique_ptr<ModuleContext> m_context;
    // Raw and unparented, so the test owns it: deleted in cleanup and null between tests.
    TWordFrame01 *m_frame = nullptr;
};

void TestWordFrame01::init()
{
    // Created first because the book and the sound player are built from it.
    m_program = std::make_unique<TestProgram>();
    m_book = std::make_unique<TestWordBook>(*m_program);
    // Playback is timed by the program's fake clock, so sounds advance only when a test advances
    // that clock.
    m_sound = std::make_unique<TimedSoundPlay>(m_program->clock);
    m_balloons = std::make_unique<RecordingBalloons>();
    // The player is installed in the program context before the ModuleContext is built from that
    // context at the end of init.
    m_program->context.soundPlay = m_sound.get();
    m_program->state.moduleKind = 4;
    // Selects lesson L1; tests that need another lesson overwrite this key before calling open.
    m_program->settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                    QStringLiteral("L1"));
    // Book order keeps the words in the sequence w1, w2, w3, w4, which the text checks rely on.
    m_program->settings.writeBool(QStringLiteral("WordSteno"), QStringLiteral("RandomOrder"), false);
    // The tests expect numbered word i to read "wi", with meaning "[n.] 词i" and phonetic "/wi/".
    m_book->addLesson(QStringLiteral("L1"), TestWordBook::numbered(4));
    m_context = std::make_unique<ModuleContext>(ModuleContext{m_program->context, m_balloons.get(), nullptr});
}

void TestWordFrame01::open(QSize size)
{
    // The frame reads everything it needs through the ModuleContext, so init must have completed.
    m_frame = new TWordFrame01(*m_context);
    m_frame->resize(size);
    m_frame->show();
    // Waits until the window is really on screen, so that start and the layout see real widget
    // sizes.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    // Called after show, because the checks on fitted text depend on the final geometry.
    m_frame->start();
    // Lets timers that start scheduled on the fake clock fire before the test inspects anything.
    m_program->clock.advance(200);
}

void TestWordFrame01::cleanup()
{
    // The frame goes first, while the context and fakes it refers to still exist.
    delete m_frame;
    m_frame = nullptr;
    // The rest is released in reverse order of creation, because the context points into the
    // balloons and the program.
    m_context.reset();
    m_balloons.reset();
    m_sound.reset();
    m_book.reset();
    m_program.reset();
}

void TestWordFrame01::browseShowsTheWordInItsFontsWithTheGridOnTheCurrentRow()
{
    open();
    TWordFrame01 &f = *m_frame;
    QCOMPARE(f.objectName(), QStringLiteral("WordFrame01"));
    // Page 0 is browse, the page a freshly started frame opens on.
    QCOMPARE(f.PageControl->currentIndex(), 0);
    QCOMPARE(f.WordLabel->text(), QStringLiteral("w1"));
    QCOMPARE(f.MeaningLabel->text(), QStringLiteral("[n.] 词1"));
    // The position reads current word number over lesson size: first of four gives "1/4".
    QCOMPARE(f.PositionPanel->text(), QStringLiteral("1/4"));
    QCOMPARE(f.WordLabel->font().family(), Fonts::foreign(10).family());
    QCOMPARE(f.MeaningLabel->font().family(), Fonts::chinese(10).family());
    QVERIFY(!f.PauseButton->isVisible());
    // On the first word there is nothing before it, so Prior is disabled while Next is enabled.
    QVERIFY(!f.PriorButton->isEnabled());
    QVERIFY(f.NextButton->isEnabled());

    // The grid has a model only while browse is showing; see the check on the word-by-word page
    // below.
    QAbstractItemModel *model = f.WordGrid->model();
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 4);
    // Column 0 holds the word, column 2 the meaning, and column 1 the part of speech, each model
    // cell carrying its own font.
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("词意"));
    QCOMPARE(model->index(0, 0).data(Qt::FontRole).value<QFont>().family(), Fonts::foreign(10).family());
    QCOMPARE(model->index(0, 2).data(Qt::FontRole).value<QFont>().family(), Fonts::chinese(10).family());
    QCOMPARE(f.WordGrid->currentIndex().row(), 0);

    // Moving with Next also moves the grid's current row, from 0 to 1.
    QTest::mouseClick(f.NextButton, Qt::LeftButton);
    QCOMPARE(f.WordLabel->text(), QStringLiteral("w2"));
    QCOMPARE(f.MeaningLabel->text(), QStringLiteral("[n.] 词2"));
    QCOMPARE(f.WordGrid->currentIndex().row(), 1);
    QVERIFY(f.PriorButton->isEnabled());

    // Moving in the grid moves the word.
    f.WordGrid->setCurrentIndex(model->index(3, 0));
    QCOMPARE(f.WordLabel->text(), QStringLiteral("w4"));
    // Row 3 is the last of four words, so Next turns off.
    QVERIFY(!f.NextButton->isEnabled());

    // Playing sets the shared autoSpeak flag and locks the settings panel until Stop.
    QTest::mouseClick(f.PlayButton, Qt::LeftButton);
    QVERIFY(m_program->state.autoSpeak);
    QVERIFY(!f.PlayButton->isEnabled());
    QVERIFY(f.StopButton->isEnabled());
    QVERIFY(!f.SettingsPanel->isEnabled());
    QTest::mouseClick(f.StopButton, Qt::LeftButton);
    QVERIFY(!m_program->state.autoSpeak);
    // Stop gives the play button back its idle caption and unlocks the panel.
    QCOMPARE(f.PlayButton->text(), QStringLiteral("播 放"));
    QVERIFY(f.SettingsPanel->isEnabled());

    // The word, its meaning and "全屏" open the presenter; the grid does not.
    QSignalSpy full(&f, &TWordFrame01::fullScreenRequested);
    QTest::mouseDClick(f.WordLabel, Qt::LeftButton);
    QTest::mouseDClick(f.MeaningLabel, Qt::LeftButton);
    // A double click on the grid's viewport must not emit, so the count of 3 comes from the word,
    // the meaning and the button.
    QTest::mouseDClick(f.WordGrid->viewport(), Qt::LeftButton);
    f.FullScreenButton->click();
    QCOMPARE(full.count(), 3);
}

void TestWordFrame01::gridColumnsFillTheGridWithoutScrollingSideways_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QSize>("size");
    QTest::newRow("short lesson") << 4 << QSize(804, 626);
    QTest::newRow("short lesson, wide window") << 4 << QSize(1200, 760);
    // Enough rows for the vertical scroll bar to take its share of the width.
    QTest::newRow("long lesson") << 60 << QSize(804, 626);
    QTest::newRow("long lesson, narrow window") << 60 << QSize(700, 520);
}

void TestWordFrame01::gridColumnsFillTheGridWithoutScrollingSideways()
{
    QFETCH(int, words);
    QFETCH(QSize, size);
    m_book->addLesson(QStringLiteral("Long"), TestWordBook::numbered(words));
    m_program->settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                    QStringLiteral("Long"));
    open();
    TWordFrame01 &f = *m_frame;
    // Resizing after open tests relayout rather than the first layout; the short wait lets the
    // resize events be handled.
    f.resize(size);
    QTest::qWait(1);
    QTableView *grid = f.WordGrid;
    QCOMPARE(grid->model()->rowCount(), words);
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    int used = 0;
    for (int i = 0; i < 3; ++i) {
        const QString header = grid->model()->headerData(i, Qt::Horizontal).toString();
        // Every header must fit in its column, measured with the grid's own font.
        QVERIFY2(grid->columnWidth(i) >= grid->fontMetrics().horizontalAdvance(header), qPrintable(header));
        used += grid->columnWidth(i);
    }
    // No empty band at the right either.
    QVERIFY2(used <= grid->viewport()->width() && used >= grid->viewport()->width() - 3,
             qPrintable(QStringLiteral("%1 of %2").arg(used).arg(grid->viewport()->width())));
    // The meaning takes the most room, the part of speech the least.
    QVERIFY(grid->columnWidth(2) > grid->columnWidth(0));
    QVERIFY(grid->columnWidth(0) > grid->columnWidth(1));
}

void TestWordFrame01::modeButtonsSwitchPagesAndSettingsControls()
{
    open();
    TWordFrame01 &f = *m_frame;
    // Browse starts checked, and each of the four buttons shows the caption the logic object gives
    // it and has an icon.
    QVERIFY(f.ModeButtons[0]->isChecked());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.ModeButtons[i]->text(), f.logic().modeCaptions().at(i));
        QVERIFY(!f.ModeButtons[i]->icon().isNull());
    }

    QTest::mouseClick(f.ModeButtons[2], Qt::LeftButton);
    // The page switch is timed, so the clock has to move before the page index changes.
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 2);
    QVERIFY(f.ModeButtons[2]->isChecked());
    QVERIFY(!f.ModeButtons[0]->isChecked());
    QCOMPARE(f.SettingsPanel->PositionLabel->text(), QStringLiteral("逐词记忆"));
    // Word-by-word fixes the foreign count at 1 and turns off the controls it does not use,
    // leaving random order editable.
    QVERIFY(!f.SettingsPanel->ForeignCountEdit->isEnabled());
    QVERIFY(!f.SettingsPanel->SpeakChineseBox->isEnabled());
    QVERIFY(!f.SettingsPanel->SpeakChineseBox->isChecked());
    QVERIFY(!f.SettingsPanel->MuteBox->isEnabled());
    QVERIFY(f.SettingsPanel->RandomOrderBox->isEnabled());
    QCOMPARE(f.SettingsPanel->ForeignCountEdit->value(), 1);
    QVERIFY2(!f.WordGrid->model(), "the grid is bound in browse only");

    QTest::mouseClick(f.ModeButtons[0], Qt::LeftButton);
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 0);
    QVERIFY(f.WordGrid->model());
    // Back in browse the controls come back, with Speak Chinese checked again as the learner's
    // setting.
    QVERIFY(f.SettingsPanel->ForeignCountEdit->isEnabled());
    QVERIFY2(f.SettingsPanel->SpeakChineseBox->isEnabled(), "browse gives the learner's choice back");
    QVERIFY(f.SettingsPanel->SpeakChineseBox->isChecked());
}

void TestWordFrame01::userChangesOfTheSettingsAreWrittenRenderingIsNot()
{
    open();
    TWordFrame01 &f = *m_frame;
    // The start read the counts without writing them.
    QVERIFY(!m_program->settings.hasKey(QStringLiteral("WordSteno"), QStringLiteral("ZvSpeakCiShu")));
    QCOMPARE(f.SettingsPanel->ForeignCountLabel->text(), QStringLiteral("意语发音次数:"));
    QCOMPARE(f.SettingsPanel->SelLessonLabel->text(), QStringLiteral("L1"));
    QVERIFY(f.SettingsPanel->SpeakChineseBox->isEnabled());

    // Each change by the user is written at once under WordSteno: setting 4 in the edit stores
    // ZvSpeakCiShu = 4.
    f.SettingsPanel->ForeignCountEdit->setValue(4);
    QCOMPARE(m_program->settings.readInteger(QStringLiteral("WordSteno"), QStringLiteral("ZvSpeakCiShu"), 0),
             4);
    f.SettingsPanel->IntervalEdit->setValue(7);
    QCOMPARE(m_program->settings.readInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 0), 7);
    QVERIFY2(!f.SettingsPanel->MuteBox->isChecked(), "sound is on for a new learner");
    f.SettingsPanel->MuteBox->setChecked(true);
    QCOMPARE(m_program->settings.readBool(QStringLiteral("WordSteno"), QStringLiteral("Mute"), false), true);
    // The speed slider updates both the shared tempo and the SystemSet section, both to 25 here.
    f.SettingsPanel->SpeedTrackBar->setValue(25);
    QCOMPARE(m_program->state.tempo, 25);
    QCOMPARE(m_program->settings.readInteger(QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), 0),
             25);
}

void TestWordFrame01::followReadingKeepsItsLayoutForALongWord()
{
    // Only the second word is long, so the layout is first measured on the short "w1" and then
    // checked again after moving.
    QList<TestWord> words = TestWordBook::numbered(3);
    words[1].danCi = QStringLiteral("bocca (f.; pl. le bocche)");
    m_book->addLesson(QStringLiteral("L2"), words);
    m_program->settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                    QStringLiteral("L2"));
    open();
    TWordFrame01 &f = *m_frame;
    QTest::mouseClick(f.ModeButtons[1], Qt::LeftButton);
    m_program->clock.advance(200);
    QCOMPARE(f.Follow->WordLabel->text(), QStringLiteral("w1"));
    const QRect word = f.Follow->WordLabel->geometry();
    const QRect recording = f.Follow->RecordButton->geometry();

    // Right is claimed in follow-reading; processing events lets the new word be fitted before it
    // is measured.
    QVERIFY(pressKey(f, Qt::Key_Right));
    QApplication::processEvents();
    const QLabel *label = f.Follow->WordLabel;
    QCOMPARE(label->text(), QStringLiteral("bocca (f.; pl. le bocche)"));
    // The label and the record button keep their places: the long word is fitted by its font, not
    // by growing the label.
    QCOMPARE(label->geometry(), word);
    QCOMPARE(f.Follow->RecordButton->geometry(), recording);
    QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
             "the long word is drawn smaller, whole");
    // The tooltip always carries the full word, even when it is drawn smaller.
    QCOMPARE(label->toolTip(), label->text());
}

void TestWordFrame01::followReadingWithoutARecorderShowsItsRecordingControlsClosed()
{
    // Uses the context from init, with no recorder, to check the state of the recording controls.
    open();
    TWordFrame01 &f = *m_frame;
    QTest::mouseClick(f.ModeButtons[1], Qt::LeftButton);
    m_program->clock.advance(200);
    FollowPage &p = *f.Follow;
    QCOMPARE(p.RecordButton->text(), QStringLiteral("录 音"));
    // Every recording control stays on screen but disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{p.DeviceCombo, p.SourceCombo, p.VolumeTrackBar,
                                                       p.RecordButton, p.ListenButton}) {
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
}

void TestWordFrame01::followReadingTakesTheMainWindowKeys()
{
    open();
    TWordFrame01 &f = *m_frame;
    // In browse, keys are left to the main window, so pressKey returns false.
    QVERIFY2(!pressKey(f, Qt::Key_Right), "browse leaves the keys to the window");

    QTest::mouseClick(f.ModeButtons[1], Qt::LeftButton);
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 1);
    QCOMPARE(f.Follow->WordLabel->text(), QStringLiteral("w1"));
    QCOMPARE(f.Follow->PhoneticLabel->text(), QStringLiteral("/w1/"));
    QCOMPARE(f.Follow->NextWordLabel->text(), QStringLiteral("w2"));
    QCOMPARE(f.Follow->CounterLabel->text(), QStringLiteral("1/4"));
    QVERIFY(!f.Follow->CheckMarkImage->isVisible());
    QVERIFY(!f.Follow->PriorButton->isEnabled());
    QCOMPARE(f.Follow->WordLabel->font().family(), Fonts::foreign(10).family());
    QCOMPARE(f.Follow->PreviousWordLabel->font().family(), Fonts::foreign(10).family());
    QCOMPARE(f.Follow->MeaningLabel->font().family(), Fonts::chinese(10).family());

    // Left on the first word is not claimed, since there is no earlier word; Right moves to w2.
    QVERIFY(!pressKey(f, Qt::Key_Left));
    QVERIFY(pressKey(f, Qt::Key_Right));
    QCOMPARE(f.Follow->WordLabel->text(), QStringLiteral("w2"));
    QCOMPARE(f.Follow->PreviousWordLabel->text(), QStringLiteral("w1"));
    QTest::mouseClick(f.Follow->MarkButton, Qt::LeftButton);
    QVERIFY(f.Follow->CheckMarkImage->isVisible());

    // Space and Return each play one sound, counted by the entries in the fake player's list.
    const qsizetype before = m_sound->played.size();
    QVERIFY(pressKey(f, Qt::Key_Space));
    QVERIFY(pressKey(f, Qt::Key_Return));
    QCOMPARE(m_sound->played.size(), before + 2);
    // Keys with no job in follow-reading fall through to the window.
    QVERIFY(!pressKey(f, Qt::Key_A));

    // A page button reached by Tab keeps Space and Enter for itself; the arrows still move.
    f.Follow->MarkButton->setFocus(Qt::TabFocusReason);
    // tabbedButton reports the page button that has tab focus, which then keeps Space and Return.
    QCOMPARE(f.Follow->tabbedButton(), f.Follow->MarkButton);
    QVERIFY(!pressKey(f, Qt::Key_Space));
    QVERIFY(!pressKey(f, Qt::Key_Return));
    QVERIFY(pressKey(f, Qt::Key_Right));
    // No sound was added by the Space and Return pressed while the button had focus.
    QCOMPARE(m_sound->played.size(), before + 2);
}

void TestWordFrame01::wordByWordButtonPagesFollowTheAnswers()
{
    open();
    TWordFrame01 &f = *m_frame;
    QTest::mouseClick(f.ModeButtons[2], Qt::LeftButton);
    m_program->clock.advance(200);
    // Answer page 0 asks whether the word is remembered; 1 shows the meaning for a judgement, and
    // 2 follows a Forgot.
    QCOMPARE(f.WordByWord->AnswerPages->currentIndex(), 0);
    QCOMPARE(f.WordByWord->WordLabel->text(), QStringLiteral("w1"));
    QCOMPARE(f.WordByWord->MeaningLabel->text(), QString()); // 单词认知 shows the word only
    QCOMPARE(f.WordByWord->DoneLabel->text(), QStringLiteral("完成:0"));
    QCOMPARE(f.WordByWord->TotalLabel->text(), QStringLiteral("总共:4"));
    QVERIFY(f.WordByWord->Variants[0]->isChecked());

    // After 3000 ms on the fake clock, the prompt carries the countdown value of that moment.
    m_program->clock.advance(3000);
    QCOMPARE(f.WordByWord->PromptLabel->text(), QStringLiteral(" 您是否记得这个单词？判断时间(秒)：12"));

    // Remember moves to page 1 and reveals the meaning; Correct returns to page 0, raises the done
    // count from 0 to 1 and moves on to w2.
    QTest::mouseClick(f.WordByWord->RememberButton, Qt::LeftButton);
    QCOMPARE(f.WordByWord->AnswerPages->currentIndex(), 1);
    QCOMPARE(f.WordByWord->MeaningLabel->text(), QStringLiteral("[n.] 词1"));
    QTest::mouseClick(f.WordByWord->CorrectButton, Qt::LeftButton);
    QCOMPARE(f.WordByWord->AnswerPages->currentIndex(), 0);
    QCOMPARE(f.WordByWord->DoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.WordByWord->WordLabel->text(), QStringLiteral("w2"));

    // Variant 1 hides the word and keeps its phonetic; choosing it stores ZC_Learn_Mode as 2, the
    // variant index plus one.
    QTest::mouseClick(f.WordByWord->Variants[1], Qt::LeftButton);
    QCOMPARE(f.WordByWord->WordLabel->text(), QString());
    QCOMPARE(f.WordByWord->PhoneticLabel->text(), QStringLiteral("/w2/"));
    QCOMPARE(m_program->settings.readInteger(QStringLiteral("WordSteno"), QStringLiteral("ZC_Learn_Mode"), 0),
             2);

    // Forgot leads to page 2, and Next from there moves on to w3.
    QTest::mouseClick(f.WordByWord->ForgotButton, Qt::LeftButton);
    QCOMPARE(f.WordByWord->AnswerPages->currentIndex(), 2);
    QTest::mouseClick(f.WordByWord->NextButton, Qt::LeftButton);
    QCOMPARE(f.WordByWord->AnswerPages->currentIndex(), 0);
    QCOMPARE(f.WordByWord->PhoneticLabel->text(), QStringLiteral("/w3/"));
}

void TestWordFrame01::spellingAnswersThroughTheInputBox()
{
    open();
    TWordFrame01 &f = *m_frame;
    QTest::mouseClick(f.ModeButtons[3], Qt::LeftButton);
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 3);
    // The input box uses the same foreign font as the words.
    QCOMPARE(f.Spelling->Edit->font().family(), Fonts::foreign(10).family());
    QVERIFY(f.Spelling->ResultImage->pixmap().isNull());

    // The padded answer "  w1 " is judged; after 1500 ms the done count is 1, the result image is
    // cleared and the box is emptied.
    QTest::keyClicks(f.Spelling->Edit, QStringLiteral("  w1 "));
    QTest::keyClick(f.Spelling->Edit, Qt::Key_Return);
    QVERIFY(!f.Spelling->ResultImage->pixmap().isNull());
    QCOMPARE(f.Spelling->MeaningLabel->text(), QStringLiteral("[n.] 词1"));
    m_program->clock.advance(1500);
    QCOMPARE(f.Spelling->DoneLabel->text(), QStringLiteral("完成:1"));
    QVERIFY(f.Spelling->ResultImage->pixmap().isNull());
    QCOMPARE(f.Spelling->Edit->text(), QString());

    // The answer "W2" is not counted: the done count is still 1 when the next word comes.
    QTest::keyClicks(f.Spelling->Edit, QStringLiteral("W2"));
    QTest::keyClick(f.Spelling->Edit, Qt::Key_Return);
    QVERIFY(!f.Spelling->ResultImage->pixmap().isNull());
    // While the answer shows, the box takes nothing and a second Return judges nothing again:
    // the next word comes 3.5 s after the answer, with an empty box.
    m_program->clock.advance(2000);
    QVERIFY(f.Spelling->Edit->isReadOnly());
    QTest::keyClicks(f.Spelling->Edit, QStringLiteral("w2"));
    QCOMPARE(f.Spelling->Edit->text(), QStringLiteral("W2"));
    QTest::keyClick(f.Spelling->Edit, Qt::Key_Return);
    m_program->clock.advance(1500);
    QCOMPARE(f.Spelling->DoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.Spelling->MeaningLabel->text(), QStringLiteral("[n.] 词3"));
    QVERIFY2(f.Spelling->WordLabel->text().isEmpty(), "the word to spell is not shown");
    QVERIFY(!f.Spelling->Edit->isReadOnly());
    QCOMPARE(f.Spelling->Edit->text(), QString());
}

void TestWordFrame01::lessonHintPointsAtTheLessonLabelAndResizingHidesIt()
{
    // A hint count of 1 makes the frame show the lesson hint, which appears by 1800 ms as one
    // recorded line of target, title and text joined by "|".
    m_program->state.lessonHintCount = 1;
    open();
    m_program->clock.advance(1800);
    QCOMPARE(m_balloons->lines(),
             QStringList{QStringLiteral("SelLessonLabel|提示：|点击这里，选择学习课程！")});
    // The label is the lesson's name, not the empty space after it: a hint beside it points
    // at the name (a short one here, "L1").
    const QLabel *label = m_frame->SettingsPanel->SelLessonLabel;
    // The label may be at most 8 px wider than its text.
    QVERIFY2(label->width() <= QFontMetrics(label->font()).horizontalAdvance(label->text()) + 8,
             qPrintable(QString::number(label->width())));
    // Any resize must raise the recorder's hidden count above its earlier value.
    const int hidden = m_balloons->hidden;
    m_frame->resize(900, 640);
    QVERIFY(m_balloons->hidden > hidden);
}

// Opens the frame at `size` on a lesson whose first word is `word`, on `page` (0 browse,
// 1 follow-reading, 3 spelling with the word shown); returns the page's big word.
QLabel *TestWordFrame01::openOnWord(int page, const QString &word, QSize size)
{
    // Two words, the first replaced, so the word under test is the one shown on opening.
    QList<TestWord> words = TestWordBook::numbered(2);
    words[0].danCi = word;
    m_book->addLesson(QStringLiteral("Own"), words);
    m_program->settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                    QStringLiteral("Own"));
    open(size);
    TWordFrame01 &f = *m_frame;
    // Browse needs no click; the other pages are reached through their mode buttons plus the timed
    // switch.
    if (page != 0) {
        f.ModeButtons[page]->click();
        m_program->clock.advance(200);
    }
    // On the spelling page, variant 0 is the one that shows the word.
    if (page == 3)
        f.Spelling->Variants[0]->click();
    // Lets the page lay out and fit the word before the caller measures it.
    QApplication::processEvents();
    return page == 0 ? f.WordLabel : page == 1 ? f.Follow->WordLabel : f.Spelling->WordLabel;
}

void TestWordFrame01::wordsShowWholeOnTheirCards_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("designSize");
    // designSize is each page's intended word size (44, 42, 40), and keepsDesignSize says whether
    // this word must stay at that size or must be shrunk.
    QTest::addColumn<bool>("keepsDesignSize");
    const QString shortWord = QStringLiteral("casa");
    const QSize window(804, 626), maximised(1366, 768);
    QTest::newRow("browse, short word") << 0 << shortWord << window << 44 << true;
    QTest::newRow("browse, phrase") << 0 << kPhrase << window << 44 << false;
    QTest::newRow("browse, phrase, maximised") << 0 << kPhrase << maximised << 44 << true;
    QTest::newRow("browse, spreadsheet cell") << 0 << kCell << window << 44 << false;
    QTest::newRow("follow-reading, short word") << 1 << shortWord << window << 42 << true;
    QTest::newRow("follow-reading, phrase") << 1 << kPhrase << window << 42 << false;
    // Follow-reading still shrinks the phrase when maximised, unlike browse and spelling.
    QTest::newRow("follow-reading, phrase, maximised") << 1 << kPhrase << maximised << 42 << false;
    QTest::newRow("follow-reading, spreadsheet cell") << 1 << kCell << window << 42 << false;
    QTest::newRow("spelling, short word") << 3 << shortWord << window << 40 << true;
    QTest::newRow("spelling, phrase") << 3 << kPhrase << window << 40 << false;
    QTest::newRow("spelling, phrase, maximised") << 3 << kPhrase << maximised << 40 << true;
    QTest::newRow("spelling, spreadsheet cell") << 3 << kCell << window << 40 << false;
}

void TestWordFrame01::wordsShowWholeOnTheirCards()
{
    QFETCH(int, page);
    QFETCH(QString, word);
    QFETCH(QSize, size);
    QFETCH(int, designSize);
    QFETCH(bool, keepsDesignSize);
    QLabel *label = openOnWord(page, word, size);
    // Confirms the window really has the row's width before the fit is judged.
    QCOMPARE(m_frame->width(), size.width());
    // The helpers return an empty string when the label passes and a description of the fault
    // otherwise.
    const QString problem = fitProblem(label, word);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString sizing = sizeProblem(label, word, designSize, keepsDesignSize);
    QVERIFY2(sizing.isEmpty(), qPrintable(sizing));
}

void TestWordFrame01::wordsRefitWhenTheWindowIsResized_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");
    // grows says whether going back to maximised must give a larger pixel size than the usual
    // window; the cell row only has to fit.
    QTest::addColumn<bool>("grows");
    QTest::newRow("browse, phrase") << 0 << kPhrase << true;
    QTest::newRow("browse, spreadsheet cell") << 0 << kCell << false;
    QTest::newRow("follow-reading, phrase") << 1 << kPhrase << true;
    QTest::newRow("spelling, phrase") << 3 << kPhrase << true;
}

void TestWordFrame01::wordsRefitWhenTheWindowIsResized()
{
    QFETCH(int, page);
    QFETCH(QString, word);
    QFETCH(bool, grows);
    // Opened maximised, then the usual window, then maximised again.
    QLabel *label = openOnWord(page, word, QSize(1366, 768));
    // The first pass of the loop is the usual window, so its size is recorded there; 0 means not
    // yet recorded.
    int usualSize = 0;
    for (const QSize size : {QSize(804, 626), QSize(1366, 768)}) {
        m_frame->resize(size);
        QApplication::processEvents();
        QCOMPARE(m_frame->width(), size.width());
        const QString problem = fitProblem(label, word);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height()) + problem));
        if (!usualSize)
            usualSize = label->font().pixelSize();
    }
    if (grows)
        QVERIFY2(
            label->font().pixelSize() > usualSize,
            qPrintable(QStringLiteral("%1 px, %2 px before").arg(label->font().pixelSize()).arg(usualSize)));
}

// Around the big word of follow-reading: a long phonetic is fitted as the word is, and the
// neighbour words keep to one line, cut with "…" and whole in the tooltip.
void TestWordFrame01::phoneticAndNeighboursStayOnTheCard()
{
    // The first word carries the long phonetic; the second and third are the long words, seen as
    // neighbours and as the big word.
    QList<TestWord> words = TestWordBook::numbered(3);
    words[0].yinBiao = kCell;
    words[1].danCi = kCell;
    words[2].danCi = kPhrase;
    m_book->addLesson(QStringLiteral("Own"), words);
    m_program->settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                    QStringLiteral("Own"));
    open();
    TWordFrame01 &f = *m_frame;
    f.ModeButtons[1]->click();
    m_program->clock.advance(200);
    QApplication::processEvents();
    // lines bounds the line breaks: 1 allows none, 3 allows up to two.
    const auto check = [](QLabel *label, const QString &text, int lines) {
        const QString problem = fitProblem(label, text);
        QVERIFY2(problem.isEmpty(), qPrintable(label->objectName() + u": " + problem));
        QVERIFY2(label->text().count(u'\n') < lines, qPrintable(label->text()));
    };
    // On the first word, the phonetic and the next word (word 2) are both long.
    check(f.Follow->PhoneticLabel, kCell, 3);
    check(f.Follow->NextWordLabel, kCell, 1);
    // Two steps reach word 3, so word 2 is now the previous word and word 3 the big one.
    f.Follow->NextButton->click();
    f.Follow->NextButton->click();
    m_program->clock.advance(200);
    QApplication::processEvents();
    check(f.Follow->PreviousWordLabel, kCell, 1);
    check(f.Follow->WordLabel, kPhrase, 3);
    // A neighbour that fits is drawn as it is, under its own tip.
    f.Follow->PriorButton->click();
    m_program->clock.advance(200);
    QApplication::processEvents();
    // Back on word 2, the next word is the phrase, drawn uncut, with a fixed caption as its tip
    // instead of the word.
    QCOMPARE(f.Follow->NextWordLabel->text(), kPhrase);
    QCOMPARE(f.Follow->NextWordLabel->toolTip(), QStringLiteral("下一个单词（未学）"));
}

// Creates the application object and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWordFrame01)
#include "test_wordmemorisingframe.moc"
