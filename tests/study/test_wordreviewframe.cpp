#include "base/fonts.h"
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
    void init();
    void cleanup();

    void recallAreasOpenOnAClickAndOfferTheJudgeButtons();
    void chooseRowsShareTheHeightAndAShortLessonClosesItsEmptyLetters();
    void dictationAnswersThroughTheInputBox();

private:
    void open(int words);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TestWordBook> m_book;
    std::unique_ptr<TimedSoundPlay> m_sound;
    std::unique_ptr<ModuleContext> m_context;
    TWordFrame02 *m_frame = nullptr;
};

void TestWordFrame02::init()
{
    m_program = std::make_unique<TestProgram>();
    m_book = std::make_unique<TestWordBook>(*m_program);
    m_sound = std::make_unique<TimedSoundPlay>(m_program->clock);
    m_program->context.soundPlay = m_sound.get();
    m_program->state.moduleKind = 5;
    m_program->settings.writeString(QStringLiteral("WordReview"), QStringLiteral("LessonName"),
                                    QStringLiteral("L1"));
    m_program->settings.writeBool(QStringLiteral("WordReview"), QStringLiteral("RandomOrder"), false);
    m_context = std::make_unique<ModuleContext>(ModuleContext{m_program->context, nullptr, nullptr});
}

void TestWordFrame02::open(int words)
{
    m_book->addLesson(QStringLiteral("L1"), TestWordBook::numbered(words));
    m_frame = new TWordFrame02(*m_context);
    m_frame->resize(804, 626);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_frame->start();
    m_program->clock.advance(200);
}

void TestWordFrame02::cleanup()
{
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
    QCOMPARE(f.RecallWordLabel->text(), QStringLiteral("点击查看单词"));
    QCOMPARE(f.RecallButtonPages->currentIndex(), 0);

    QTest::mouseClick(f.RecallPhoneticLabel, Qt::LeftButton);
    QCOMPARE(f.RecallPhoneticLabel->text(), QStringLiteral("/w1/"));
    QTest::mouseClick(f.RecallWordLabel, Qt::LeftButton);
    QCOMPARE(f.RecallWordLabel->text(), QStringLiteral("w1"));
    QCOMPARE(f.RecallWordLabel->font().family(), Fonts::foreign(10).family());
    QCOMPARE(f.RecallButtonPages->currentIndex(), 0);
    QTest::mouseClick(f.RecallMeaningLabel, Qt::LeftButton);
    QCOMPARE(f.RecallMeaningLabel->text(), QStringLiteral("[n.] 词1"));
    QCOMPARE(f.RecallButtonPages->currentIndex(), 1);

    f.CorrectButton->click();
    QCOMPARE(f.RecallDoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.RecallWordLabel->text(), QStringLiteral("点击查看单词"));
}

void TestWordFrame02::chooseRowsShareTheHeightAndAShortLessonClosesItsEmptyLetters()
{
    open(3);
    TWordFrame02 &f = *m_frame;
    f.ModeButtons[1]->click();
    m_program->clock.advance(201);
    QCOMPARE(f.PageControl->currentIndex(), 1);
    QCOMPARE(f.SettingsPanel->PositionLabel->text(), QStringLiteral("听选记忆"));
    QVERIFY(f.ChooseMeaningButton->isChecked());
    QCOMPARE(f.PromptCaptionLabel->text(), QStringLiteral("单词:"));
    QCOMPARE(f.PromptTextLabel->text(), QStringLiteral("w1"));

    const int rowHeight = f.LetterButtons[0]->parentWidget()->height();
    for (int i = 0; i < 4; ++i) {
        QWidget *row = f.LetterButtons[i]->parentWidget();
        QVERIFY2(qAbs(row->height() - rowHeight) <= 2, qPrintable(QString::number(i)));
        // The letter sits in the middle of its row.
        const QRect letter = f.LetterButtons[i]->geometry();
        QVERIFY(qAbs(letter.center().y() - row->height() / 2) <= 2);
        QCOMPARE(f.LetterButtons[i]->isEnabled(), i < 3);
        QCOMPARE(f.OptionLabels[i]->text().isEmpty(), i == 3);
    }
    QVERIFY(qAbs(f.PromptTextLabel->height() - rowHeight) <= 6);

    const int right = f.logic().correctOption();
    f.LetterButtons[right]->click();
    QVERIFY(!f.ResultImages[right]->pixmap().isNull());
    QCOMPARE(f.RightCountLabel->text(), QStringLiteral("1"));
    QCOMPARE(f.ChooseDoneLabel->text(), QStringLiteral("完成:1"));

    // Choosing the words: the options take the foreign face.
    f.ChooseWordButton->click();
    m_program->clock.advance(201);
    QCOMPARE(f.PromptCaptionLabel->text(), QStringLiteral("词意:"));
    QCOMPARE(f.OptionLabels[0]->font().family(), Fonts::foreign(10).family());
    QCOMPARE(f.RightCountLabel->text(), QStringLiteral("0"));
    f.ShowPromptBox->click();
    QVERIFY(!f.PromptTextLabel->isVisible());
}

void TestWordFrame02::dictationAnswersThroughTheInputBox()
{
    open(3);
    TWordFrame02 &f = *m_frame;
    f.ModeButtons[2]->click();
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 2);
    QVERIFY(f.DictationVariants[0]->isEnabled());
    QCOMPARE(f.DictationWordLabel->text(), QString());
    QCOMPARE(f.DictationMeaningLabel->text(), QStringLiteral("[n.] 词1"));

    QTest::keyClicks(f.DictationEdit, QStringLiteral("w1"));
    QTest::keyClick(f.DictationEdit, Qt::Key_Return);
    QVERIFY(!f.DictationResultImage->pixmap().isNull());
    QCOMPARE(f.DictationWordLabel->text(), QStringLiteral("w1"));
    m_program->clock.advance(1500);
    QCOMPARE(f.DictationDoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.DictationEdit->text(), QString());
    QVERIFY(f.DictationResultImage->pixmap().isNull());

    f.DictationVariants[2]->click();
    QCOMPARE(f.DictationMeaningLabel->text(), QString());
    QCOMPARE(
        m_program->settings.readInteger(QStringLiteral("WordReview"), QStringLiteral("TXie_Learn_Mode"), 0),
        3);
}

QTEST_MAIN(TestWordFrame02)
#include "test_wordreviewframe.moc"
