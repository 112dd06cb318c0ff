/*
 * Drives the word review frame through its three modes (recall, choose and dictation) on a fake
 * program whose test book holds one lesson, "L1". Each test calls open, which builds a lesson of
 * numbered words, shows the frame, starts it and advances the manual clock. The tests then click
 * or type as a learner would and compare label texts, fonts, enabled states and stored settings.
 * The data-driven test and chooseOptionsShowWhole pass long words to fitProblem and sizeProblem,
 * which check that the words are shown whole and at the expected size. init and cleanup build and
 * tear down the fakes around every test function, and cleanup does so in reverse order.
 */
#include "base/fonts.h"
#include "fittedtext.h"
#include "study/studysettingspanel.h"
#include "study/wordreviewframe.h"
#include "studyfakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The word review frame on a small book: what the learner sees and what the controls do.
class TestWordFrame02 : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function, so every test starts from a fresh program,
    // book, clock and settings.
    void init();
    void cleanup();

    void recallAreasOpenOnAClickAndOfferTheJudgeButtons();
    void chooseRowsShareTheHeightAndAShortLessonClosesItsEmptyLetters();
    void dictationAnswersThroughTheInputBox();
    void wordsShowWholeInRecallAndChoose_data();
    void wordsShowWholeInRecallAndChoose();
    void chooseOptionsShowWhole();

private:
    // Adds lesson L1 with `words` numbered entries, w1, w2 and so on. A non-empty `firstWord`
    // replaces the first entry's word, so `words` must be at least 1.
    void open(int words, const QString &firstWord = {});

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TestWordBook> m_book;
    std::unique_ptr<TimedSoundPlay> m_sound;
    std::unique_ptr<ModuleContext> m_context;
    // This is a raw pointer because cleanup deletes the frame itself before the fakes it was built
    // on go away.
    TWordFrame02 *m_frame = nullptr;
};

void TestWordFrame02::init()
{
    m_program = std::make_unique<TestProgram>();
    m_book = std::make_unique<TestWordBook>(*m_program);
    // The player runs on the program's manual clock, so sound timing moves only when a test
    // advances that clock.
    m_sound = std::make_unique<TimedSoundPlay>(m_program->clock);
    // The player is put into the program context before the module context is built from that
    // context.
    m_program->context.soundPlay = m_sound.get();
    m_program->state.moduleKind = 5;
    m_program->settings.writeString(QStringLiteral("WordReview"), QStringLiteral("LessonName"),
                                    QStringLiteral("L1"));
    // With random order off, the first word shown is the lesson's first entry. The tests rely on
    // this when they expect w1.
    m_program->settings.writeBool(QStringLiteral("WordReview"), QStringLiteral("RandomOrder"), false);
    m_context = std::make_unique<ModuleContext>(ModuleContext{m_program->context, nullptr, nullptr});
}

void TestWordFrame02::open(int words, const QString &firstWord)
{
    QList<TestWord> entries = TestWordBook::numbered(words);
    if (!firstWord.isEmpty())
        entries[0].danCi = firstWord;
    m_book->addLesson(QStringLiteral("L1"), entries);
    m_frame = new TWordFrame02(*m_context);
    m_frame->resize(804, 626);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    // The frame starts only after it has been exposed, and the clock advance then lets
    // timer-driven work that is due by then run.
    m_frame->start();
    m_program->clock.advance(200);
}

void TestWordFrame02::cleanup()
{
    // Teardown runs in reverse order of creation: the frame goes first, because it was built on
    // the context, sound, book and program.
    delete m_frame;
    m_frame = nullptr;
    m_context.reset();
    m_sound.reset();
    m_book.reset();
    m_program.reset();
}

void TestWordFrame02::recallAreasOpenOnAClickAndOfferTheJudgeButtons()
{
    open(3);
    TWordFrame02 &f = *m_frame;
    QCOMPARE(f.objectName(), QStringLiteral("WordFrame02"));
    QCOMPARE(f.PageControl->currentIndex(), 0);
    QVERIFY(f.ModeButtons[0]->isChecked());
    QCOMPARE(f.SettingsPanel->ForeignCountLabel->text(), QStringLiteral("意语发音次数:"));
    QVERIFY(!f.SettingsPanel->MuteBox->isEnabled());
    // Unopened areas say what a click shows; the word itself is hidden.
    QCOMPARE(f.Recall->WordLabel->text(), QStringLiteral("点击查看单词"));
    // The judge buttons sit on button page 1. Page 0 stays until the meaning area has been opened.
    QCOMPARE(f.Recall->ButtonPages->currentIndex(), 0);

    QTest::mouseClick(f.Recall->PhoneticLabel, Qt::LeftButton);
    QCOMPARE(f.Recall->PhoneticLabel->text(), QStringLiteral("/w1/"));
    QTest::mouseClick(f.Recall->WordLabel, Qt::LeftButton);
    QCOMPARE(f.Recall->WordLabel->text(), QStringLiteral("w1"));
    QCOMPARE(f.Recall->WordLabel->font().family(), Fonts::foreign(10).family());
    // Opening the word alone does not bring up the judge buttons.
    QCOMPARE(f.Recall->ButtonPages->currentIndex(), 0);
    QTest::mouseClick(f.Recall->MeaningLabel, Qt::LeftButton);
    QCOMPARE(f.Recall->MeaningLabel->text(), QStringLiteral("[n.] 词1"));
    QCOMPARE(f.Recall->ButtonPages->currentIndex(), 1);

    // Judging moves on to the next word, so the done count becomes 1 and the word area is hidden
    // again.
    f.Recall->CorrectButton->click();
    QCOMPARE(f.Recall->DoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.Recall->WordLabel->text(), QStringLiteral("点击查看单词"));
}

void TestWordFrame02::chooseRowsShareTheHeightAndAShortLessonClosesItsEmptyLetters()
{
    open(3);
    TWordFrame02 &f = *m_frame;
    f.ModeButtons[1]->click();
    // The mode switch takes effect on the clock, so the page index is checked only after
    // advancing.
    m_program->clock.advance(201);
    QCOMPARE(f.PageControl->currentIndex(), 1);
    QCOMPARE(f.SettingsPanel->PositionLabel->text(), QStringLiteral("听选记忆"));
    QVERIFY(f.Choose->MeaningButton->isChecked());
    QCOMPARE(f.Choose->PromptCaptionLabel->text(), QStringLiteral("单词:"));
    QCOMPARE(f.Choose->PromptTextLabel->text(), QStringLiteral("w1"));

    // The height of the first letter's row is the reference. Every row must match it within 2 px,
    // and the message names the failing index.
    const int rowHeight = f.Choose->LetterButtons[0]->parentWidget()->height();
    for (int i = 0; i < 4; ++i) {
        QWidget *row = f.Choose->LetterButtons[i]->parentWidget();
        QVERIFY2(qAbs(row->height() - rowHeight) <= 2, qPrintable(QString::number(i)));
        // The letter sits in the middle of its row.
        const QRect letter = f.Choose->LetterButtons[i]->geometry();
        QVERIFY(qAbs(letter.center().y() - row->height() / 2) <= 2);
        // With three words only three options exist. For i = 3 the letter button is disabled and
        // its option label is empty, while i = 0..2 are enabled and filled.
        QCOMPARE(f.Choose->LetterButtons[i]->isEnabled(), i < 3);
        QCOMPARE(f.Choose->OptionLabels[i]->text().isEmpty(), i == 3);
    }
    QVERIFY(qAbs(f.Choose->PromptTextLabel->height() - rowHeight) <= 6);

    // The right option is read from the logic, so the test does not depend on where the correct
    // meaning landed.
    const int right = f.logic().choose().correctOption();
    f.Choose->LetterButtons[right]->click();
    QVERIFY(!f.Choose->ResultImages[right]->pixmap().isNull());
    QCOMPARE(f.Choose->RightCountLabel->text(), QStringLiteral("1"));
    QCOMPARE(f.Choose->DoneLabel->text(), QStringLiteral("完成:1"));

    // Choosing the words: the options take the foreign face.
    f.Choose->WordButton->click();
    m_program->clock.advance(201);
    QCOMPARE(f.Choose->PromptCaptionLabel->text(), QStringLiteral("词意:"));
    QCOMPARE(f.Choose->OptionLabels[0]->font().family(), Fonts::foreign(10).family());
    // Switching to word choice restarts the right count at 0.
    QCOMPARE(f.Choose->RightCountLabel->text(), QStringLiteral("0"));
    f.Choose->ShowPromptBox->click();
    QVERIFY(!f.Choose->PromptTextLabel->isVisible());
}

void TestWordFrame02::dictationAnswersThroughTheInputBox()
{
    open(3);
    TWordFrame02 &f = *m_frame;
    f.ModeButtons[2]->click();
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 2);
    QVERIFY(f.Dictation->Variants[0]->isEnabled());
    QCOMPARE(f.Dictation->WordLabel->text(), QString());
    // Dictation hides the word and shows only its meaning as the prompt.
    QCOMPARE(f.Dictation->MeaningLabel->text(), QStringLiteral("[n.] 词1"));

    QTest::keyClicks(f.Dictation->Edit, QStringLiteral("w1"));
    QTest::keyClick(f.Dictation->Edit, Qt::Key_Return);
    // Pressing Return answers at once: the result image and the word appear before any clock
    // advance.
    QVERIFY(!f.Dictation->ResultImage->pixmap().isNull());
    QCOMPARE(f.Dictation->WordLabel->text(), QStringLiteral("w1"));
    // The next word comes only after the clock runs on. Then the done count becomes 1 and both the
    // input and the image are cleared.
    m_program->clock.advance(1500);
    QCOMPARE(f.Dictation->DoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.Dictation->Edit->text(), QString());
    QVERIFY(f.Dictation->ResultImage->pixmap().isNull());

    // Variant button 2 hides the meaning and is stored as 3 in TXie_Learn_Mode, one more than its
    // index.
    f.Dictation->Variants[2]->click();
    QCOMPARE(f.Dictation->MeaningLabel->text(), QString());
    QCOMPARE(
        m_program->settings.readInteger(QStringLiteral("WordReview"), QStringLiteral("TXie_Learn_Mode"), 0),
        3);
}

void TestWordFrame02::wordsShowWholeInRecallAndChoose_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QSize>("size");
    // keepsDesignSize is handed to sizeProblem together with the mode's design size. Only the
    // short word, and the phrase in choose at 1366×768, expect to keep it.
    QTest::addColumn<bool>("keepsDesignSize");
    const QSize window(804, 626), maximised(1366, 768);
    QTest::newRow("recall, short word") << false << QStringLiteral("casa") << window << true;
    QTest::newRow("recall, phrase") << false << kPhrase << window << false;
    QTest::newRow("recall, spreadsheet cell") << false << kCell << window << false;
    QTest::newRow("choose, short word") << true << QStringLiteral("casa") << window << true;
    QTest::newRow("choose, phrase") << true << kPhrase << window << false;
    QTest::newRow("choose, phrase, maximised") << true << kPhrase << maximised << true;
    QTest::newRow("choose, spreadsheet cell") << true << kCell << window << false;
}

void TestWordFrame02::wordsShowWholeInRecallAndChoose()
{
    QFETCH(bool, choose);
    QFETCH(QString, word);
    QFETCH(QSize, size);
    QFETCH(bool, keepsDesignSize);
    open(3, word);
    TWordFrame02 &f = *m_frame;
    // The frame opens at its usual size and is then resized to the row's size before the word is
    // shown.
    f.resize(size);
    QLabel *label = f.Recall->WordLabel;
    if (choose) {
        f.ModeButtons[1]->click();
        m_program->clock.advance(201);
        label = f.Choose->PromptTextLabel;
    } else {
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // Pending layout after the resize runs before anything is measured.
    QApplication::processEvents();
    // This confirms the resize really took before any fit is judged.
    QCOMPARE(f.width(), size.width());
    const QString problem = fitProblem(label, word);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The design pixel size is 34 in choose and 40 in recall, and the hidden recall label must
    // return to it.
    const int designSize = choose ? 34 : 40;
    const QString sizing = sizeProblem(label, word, designSize, keepsDesignSize);
    QVERIFY2(sizing.isEmpty(), qPrintable(sizing));
    if (choose)
        return;
    // The next word is hidden again, and the area's tip says what a click does.
    QTest::mouseClick(f.Recall->MeaningLabel, Qt::LeftButton);
    f.Recall->CorrectButton->click();
    QCOMPARE(label->text(), QStringLiteral("点击查看单词"));
    // A font shrunk for a long word does not stay on the hidden placeholder that follows.
    QCOMPARE(label->font().pixelSize(), designSize);
    QCOMPARE(label->toolTip(), QStringLiteral("点击显示单词"));
}

// In "选择单词" the options are the lesson's words: a learner's long phrase among them shows
// whole too.
void TestWordFrame02::chooseOptionsShowWhole()
{
    // Each word gets a fresh frame. cleanup and init at the end of each pass reset the fakes for
    // the next pass, and the last init leaves state for QtTest's own cleanup.
    for (const QString &word : {kPhrase, kCell}) {
        // Four words fill all four option rows, so the long first word can appear among them.
        open(4, word);
        TWordFrame02 &f = *m_frame;
        f.ModeButtons[1]->click();
        m_program->clock.advance(201);
        f.Choose->WordButton->click();
        m_program->clock.advance(201);
        QApplication::processEvents();
        QLabel *shown = nullptr;
        for (QLabel *option : f.Choose->OptionLabels)
            if (option->text().startsWith(QStringLiteral("la stazione")))
                shown = option;
        // The option is found by its opening words because the test does not fix which row holds
        // it.
        QVERIFY2(shown, "the phrase is among the options");
        const QString problem = fitProblem(shown, word);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Fitting may shrink the option's font, but never below 18 px.
        QVERIFY(shown->font().pixelSize() >= 18);
        cleanup();
        init();
    }
}

QTEST_MAIN(TestWordFrame02)
#include "test_wordreviewframe.moc"
