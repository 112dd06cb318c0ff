/*
 * Drives the sentence reading frame through Qt Test over a book of three sentences stored under
 * lesson "S1". Before each test, `init` builds a fresh fake program, word book, clock-driven sound
 * player and module context. `open` shows and starts the frame, and `cleanup` deletes the frame
 * before the objects it refers to. One test covers the browse page: texts, fonts, position, the
 * grid's half-and-half columns, stepping, play/stop and the full-screen signal. The other covers
 * the input practice page: masking variants, a typed answer and the done count.
 */
#include "base/fonts.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "study/sentencereadingframe.h"
#include "study/studysettingspanel.h"
#include "studyfakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The sentence reading frame on a three-sentence book.
class TestTextFrame01 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void browseShowsTheTextsAndSplitsTheGridInHalves();
    void inputPracticeMasksTheSentenceAndAnswersThroughTheInputBox();

private:
    void open();

    // The test owns these objects, and `cleanup` releases them in the reverse order of `init`, so
    // each outlives whatever was built on it.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TestWordBook> m_book;
    std::unique_ptr<TimedSoundPlay> m_sound;
    std::unique_ptr<ModuleContext> m_context;
    // Created by `open`, not `init`, so each test decides when the frame starts; it has no parent,
    // so only `cleanup` deletes it.
    TTextFrame01 *m_frame = nullptr;
};

void TestTextFrame01::init()
{
    m_program = std::make_unique<TestProgram>();
    m_book = std::make_unique<TestWordBook>(*m_program);
    // The player runs on the program's fake clock, so sounds begin and end only when a test calls
    // `clock.advance`.
    m_sound = std::make_unique<TimedSoundPlay>(m_program->clock);
    m_program->context.soundPlay = m_sound.get();
    m_program->state.moduleKind = 7;
    // The lesson name must match the ":l" value bound on each inserted row, or the frame would
    // load no sentences.
    m_program->settings.writeString(QStringLiteral("Sentence"), QStringLiteral("LessonName"),
                                    QStringLiteral("S1"));
    // With random order off, rows come back in insertion order, so the frame starts on "Ciao, come
    // stai?" and one "next" lands on grid row 1, "Buongiorno!".
    m_program->settings.writeBool(QStringLiteral("Sentence"), QStringLiteral("RandomOrder"), false);
    Databases &db = m_book->databases;
    // `CreateIfMissing` lets each test start on a new, empty sentence file; the schema has to
    // exist before any insert.
    db.bind(DbName::SentenceData, m_program->folder() + QStringLiteral("data/j_TEST.dat"),
            QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
    Schema::create(db, DbName::SentenceData, Schema::Store::SentenceBook);
    const QList<std::pair<QString, QString>> sentences{
        {QStringLiteral("Ciao, come stai?"), QStringLiteral("你好，你好吗？")},
        {QStringLiteral("Buongiorno!"), QStringLiteral("早上好！")},
        {QStringLiteral("Mi chiamo Marco."), QStringLiteral("我叫马可。")},
    };
    // Each text is encoded through the book's codec for its own field, so the frame has to decode
    // it to match the plain strings the tests compare.
    for (const auto &[juZi, juYi] : sentences) {
        Query insert(db, DbName::SentenceData,
                     QStringLiteral("insert into TB_Sentence values(:z, :y, :sz, :sc, :l)"));
        insert.bind(QStringLiteral(":z"), m_book->codec.encode(Field::JuZi, juZi))
            .bind(QStringLiteral(":y"), m_book->codec.encode(Field::JuYi, juYi))
            .bind(QStringLiteral(":sz"), QByteArray("zv"))
            .bind(QStringLiteral(":sc"), QByteArray("zh"))
            .bind(QStringLiteral(":l"), QStringLiteral("S1"));
        insert.exec();
    }
    m_context = std::make_unique<ModuleContext>(ModuleContext{m_program->context, nullptr, nullptr});
}

void TestTextFrame01::open()
{
    m_frame = new TTextFrame01(*m_context);
    m_frame->resize(804, 626);
    m_frame->show();
    // Waiting for exposure before `start` gives the grid its real width, which the column split
    // depends on.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_frame->start();
    // The 200 ms advance lets the frame's timer-driven first load run before any check.
    m_program->clock.advance(200);
}

void TestTextFrame01::cleanup()
{
    // The frame is deleted first because it was built on `*m_context`, which refers to the program
    // context.
    delete m_frame;
    m_frame = nullptr;
    m_context.reset();
    m_sound.reset();
    m_book.reset();
    m_program.reset();
}

void TestTextFrame01::browseShowsTheTextsAndSplitsTheGridInHalves()
{
    open();
    TTextFrame01 &f = *m_frame;
    QCOMPARE(f.objectName(), QStringLiteral("TextFrame01"));
    QCOMPARE(f.SettingsPanel->PositionLabel->text(), QStringLiteral("朗读句子"));
    QCOMPARE(f.SentenceLabel->text(), QStringLiteral("Ciao, come stai?"));
    QCOMPARE(f.TranslationLabel->text(), QStringLiteral("你好，你好吗？"));
    QCOMPARE(f.SentenceLabel->font().family(), Fonts::foreign(10).family());
    QCOMPARE(f.TranslationLabel->font().family(), Fonts::chinese(10).family());
    QCOMPARE(f.PositionPanel->text(), QStringLiteral("1/3"));
    QVERIFY(!f.PauseButton->isVisible());
    QVERIFY(!f.StopButton->isEnabled());
    QVERIFY(f.SettingsPanel->SpeakChineseBox->isEnabled());

    QVERIFY(f.SentenceGrid->model());
    QCOMPARE(f.SentenceGrid->model()->rowCount(), 3);
    // Each text column gets half of the grid width left after 57 pixels; for a grid 600 wide that
    // is (600 − 57) / 2 = 271, with integer division dropping the remainder.
    const int half = (f.SentenceGrid->width() - 57) / 2;
    QCOMPARE(f.SentenceGrid->columnWidth(0), half);
    QCOMPARE(f.SentenceGrid->columnWidth(1), half);
    f.resize(1000, 700);
    // `QTRY_COMPARE` retries because the columns are re-split from the resize event, not
    // synchronously inside `resize`.
    QTRY_COMPARE(f.SentenceGrid->columnWidth(0), (f.SentenceGrid->width() - 57) / 2);

    f.NextButton->click();
    QCOMPARE(f.SentenceLabel->text(), QStringLiteral("Buongiorno!"));
    QCOMPARE(f.SentenceGrid->currentIndex().row(), 1);
    // While playing, only Stop stays usable; Play and the settings panel are disabled so settings
    // cannot change mid-cycle.
    f.PlayButton->click();
    QVERIFY(f.StopButton->isEnabled());
    QVERIFY(!f.PlayButton->isEnabled());
    QVERIFY(!f.SettingsPanel->isEnabled());
    f.StopButton->click();
    QCOMPARE(f.PlayButton->text(), QStringLiteral("播 放"));

    QSignalSpy full(&f, &TTextFrame01::fullScreenRequested);
    QTest::mouseDClick(f.SentenceLabel, Qt::LeftButton);
    f.FullScreenButton->click();
    // A double-click on the sentence and a click on the button each emit the request once, so two
    // signals are expected.
    QCOMPARE(full.count(), 2);
}

void TestTextFrame01::inputPracticeMasksTheSentenceAndAnswersThroughTheInputBox()
{
    open();
    TTextFrame01 &f = *m_frame;
    f.ModeButtons[1]->click();
    // Switching mode loads its page on a timer, so the clock is advanced before checking the page
    // and the disabled mute box.
    m_program->clock.advance(200);
    QCOMPARE(f.PageControl->currentIndex(), 1);
    QVERIFY(f.ModeButtons[1]->isChecked());
    QVERIFY(!f.SettingsPanel->MuteBox->isEnabled());
    QCOMPARE(f.Input->TotalLabel->text(), QStringLiteral("总共:3"));

    f.Input->Variants[1]->click();
    // Variant 1 replaces each letter with an asterisk but keeps spaces and punctuation; each
    // four-letter word becomes "****".
    QCOMPARE(f.Input->SentenceLabel->text(), QStringLiteral("****, **** ****?"));
    QCOMPARE(f.Input->TranslationLabel->text(), QStringLiteral("你好，你好吗？"));
    f.Input->Variants[2]->click();
    // Variant 2 hides the sentence completely, leaving only the translation to answer from.
    QCOMPARE(f.Input->SentenceLabel->text(), QString());

    QTest::keyClicks(f.Input->InputEdit, QStringLiteral("Ciao, come stai?"));
    QTest::keyClick(f.Input->InputEdit, Qt::Key_Return);
    QVERIFY(!f.Input->ResultImage->pixmap().isNull());
    // A correct answer sets the result picture and reveals the full sentence at once.
    QCOMPARE(f.Input->SentenceLabel->text(), QStringLiteral("Ciao, come stai?"));
    // The done count and the cleared input box only appear after 1500 ms on the clock, once the
    // answered sentence has left.
    m_program->clock.advance(1500);
    QCOMPARE(f.Input->DoneLabel->text(), QStringLiteral("完成:1"));
    QCOMPARE(f.Input->InputEdit->text(), QString());
}

QTEST_MAIN(TestTextFrame01)
#include "test_sentencereadingframe.moc"
