/*
 * Widget tests for the voice screens, run with QtTest on a real window system. LessonProgram
 * combines a test program with a fake audio input, a recorder, a wave-logging player and a small
 * voice database of letters, phonetic symbols and sample words. Grammar and repeater data are
 * filled in by helpers before a frame is built. Each test creates a frame from a ModuleContext,
 * shows and starts it, then drives it with clicks on buttons and tree items and checks the
 * widgets, the player log, the temporary sound files and the settings. Frames that play sound call
 * release() at the end.
 */
#include "audio/recorder.h"
#include "recording_fakeinput.h"
#include "testsupport.h"
#include "voice/alphabetframe.h"
#include "voice/drawpanel.h"
#include "voice/grammarframe.h"
#include "voice/mp3makerframe.h"
#include "voice/outdirform.h"
#include "voice/outfolderbar.h"
#include "voice/phoneticframe.h"
#include "voice/readtranframe.h"
#include "voice/soundsframe.h"
#include "voice/voicerepeaterframe.h"
#include "voice/wavecomparison.h"
#include "voicecourse.h"
#include "voicefakes.h"

#include "coursedata/fieldcodec.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &caption)
{
    // Matching is exact and searches all levels; value(0) gives nullptr when the caption is
    // absent.
    const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Scrolling first matters because an item outside the viewport has no usable rectangle to
    // click at.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// A program with the audio services faked and a small voice database.
struct LessonProgram
{
    // The member order matters: program is declared before course, and input before recorder, so
    // the folder and clock they are built from already exist.
    LessonProgram()
        : course(program.folder())
        , recorder(input, program.clock)
    {
        QDir(program.folder()).mkpath(QStringLiteral("Temp"));
        // One input device is listed before Init(), so the recorder starts with a microphone to
        // find.
        input.list = {{"mic", QStringLiteral("麦克风"), {QStringLiteral("麦克风")}, true}};
        recorder.Init();
        course.create(DbName::ForeignVoice, Schema::Store::ForeignVoice);
        for (const char *letter : {"A", "J"})
            course.insert(DbName::ForeignVoice,
                          QStringLiteral("insert into ItalianLetter(Letter, Sound) values(:1, :2)"),
                          {QString::fromLatin1(letter), VoiceCourse::sound(QString::fromLatin1(letter))});
        // Each symbol gets an HTML explanation and a sound; only "c(e)" gets word samples below,
        // which the phonetic test relies on.
        for (const char *symbol : {"c(e)", "ṡ"})
            course.insert(
                DbName::ForeignVoice,
                QStringLiteral("insert into Phonetic(SelectName, Formula, Sound) values(:1, :2, :3)"),
                {t(symbol), QByteArray(QByteArray("<p>Come si dice ") + symbol + "</p>"),
                 VoiceCourse::sound(t(symbol))});
        for (const auto &[word, chinese] : {std::pair{"cena", "晚饭"}, std::pair{"dieci", "十"}})
            course.insert(
                DbName::ForeignVoice,
                QStringLiteral(
                    "insert into WordSample(Phonetic, Word, Chinese, Sound) values(:1, :2, :3, :4)"),
                {t("c(e)"), t(word), t(chinese), VoiceCourse::sound(t(word))});
        program.context.databases = &course.databases;
        program.context.soundPlay = &play;
        program.context.recorder = &recorder;
    }

    TestProgram program;
    VoiceCourse course;
    FakeAudioInput input;
    SoundRecorder recorder;
    WaveSoundPlay play;
    ModuleContext context{program.context};
};

} // namespace

class VoiceFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void documentFrameShowsPagesByLevel_data();
    void documentFrameShowsPagesByLevel();
    void documentFrameButtons();
    void readTranLoadKeepsTheTypedTextUnlessAFileLoads();
    void outputFolderBarTakesTheFolderChosenInItsDialog_data();
    void outputFolderBarTakesTheFolderChosenInItsDialog();
    void alphabetButtonsOfAGroupPlayTheirLetter_data();
    void alphabetButtonsOfAGroupPlayTheirLetter();
    void phoneticChartShowsSymbolExplanationAndSamples();
    void repeaterShowsTheItemAndSwitchesContent();
    void repeaterLabelPanelsFollowTheDisplayHeight();

private:
    // Both tree tables and both page tables get the same rows, so either frame finds the same
    // two-level hierarchy. Key 1 holds 11, which holds 111; key 2 holds 21, which holds 211. Pages
    // exist for only four of the titles.
    void fillGrammar(VoiceCourse &course)
    {
        course.create(DbName::Grammar, Schema::Store::Grammar);
        for (const char *table : {"Introduction_TV", "Quelvar_TV"}) {
            const QString sql = QStringLiteral("insert into %1(Key, Parent, List) values(:1, :2, :3)")
                                    .arg(QString::fromLatin1(table));
            course.insert(DbName::Grammar, sql, {1, QVariant(), t("名词与冠词")});
            course.insert(DbName::Grammar, sql, {11, 1, t("冠词")});
            course.insert(DbName::Grammar, sql, {111, 11, t("L'articolo")});
            course.insert(DbName::Grammar, sql, {2, QVariant(), t("动词")});
            course.insert(DbName::Grammar, sql, {21, 2, t("现在时")});
            course.insert(DbName::Grammar, sql, {211, 21, t("规则动词")});
        }
        for (const char *table : {"Introduction_Data", "Tarnedo_Data"}) {
            const QString sql =
                QStringLiteral("insert into %1(Title, Data) values(:1, :2)").arg(QString::fromLatin1(table));
            for (const char *title : {"名词与冠词", "冠词", "L'articolo", "规则动词"})
                course.insert(DbName::Grammar, sql,
                              {t(title), QByteArray(QByteArray("<p>Pagina: ") + title + "</p>")});
        }
    }
};

void VoiceFramesTest::documentFrameShowsPagesByLevel_data()
{
    QTest::addColumn<bool>("grammar");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // For the sounds frame a top-level click keeps the page already shown while a level-1 click
    // shows its own; for the grammar frame levels 0 and 1 keep the page and only level 2 shows its
    // own.
    QTest::newRow("sounds, top keeps the page") << false << t("名词与冠词") << t("L'articolo");
    QTest::newRow("sounds, level 1") << false << t("冠词") << t("冠词");
    QTest::newRow("grammar, top keeps the page") << true << t("名词与冠词") << t("L'articolo");
    QTest::newRow("grammar, level 1 keeps the page") << true << t("冠词") << t("L'articolo");
    QTest::newRow("grammar, level 2") << true << t("规则动词") << t("规则动词");
}

void VoiceFramesTest::documentFrameShowsPagesByLevel()
{
    QFETCH(bool, grammar);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    TestProgram program;
    VoiceCourse course(program.folder());
    fillGrammar(course);
    program.context.databases = &course.databases;
    ModuleContext context{program.context};
    std::unique_ptr<DocumentFrame> frame;
    if (grammar)
        frame = std::make_unique<TGrammarFrame>(context);
    else
        frame = std::make_unique<TVoiceFrame1>(context);
    frame->resize(900, 600);
    frame->show();
    frame->start();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));

    QTreeWidget *tree = frame->TreeList;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QVERIFY(findItem(tree, t("冠词"))->isExpanded());
    QVERIFY(findItem(tree, t("现在时"))->isExpanded());

    // Clicking "L'articolo" first sets a known page, so a click that keeps the page can be told
    // apart from one that shows a new one.
    clickItem(tree, findItem(tree, t("L'articolo")));
    QCOMPARE(frame->RichViewer->toPlainText(), t("Pagina: L'articolo"));
    clickItem(tree, findItem(tree, caption));
    QCOMPARE(frame->RichViewer->toPlainText(), t("Pagina: ") + shown);
    QVERIFY(program.messenger.shown.isEmpty());
}

void VoiceFramesTest::documentFrameButtons()
{
    TestProgram program;
    VoiceCourse course(program.folder());
    fillGrammar(course);
    program.context.databases = &course.databases;
    ModuleContext context{program.context};
    TGrammarFrame frame(context);
    frame.resize(900, 600);
    frame.show();
    frame.start();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTreeWidget *tree = frame.TreeList;

    clickItem(tree, findItem(tree, t("冠词")));
    // After collapsing, the path to "冠词" stays open while the other branch closes; expanding opens
    // everything again.
    frame.CollapseButton->click();
    // Only the way to the selected node and the node itself stay open.
    QVERIFY(findItem(tree, t("名词与冠词"))->isExpanded());
    QVERIFY(findItem(tree, t("冠词"))->isExpanded());
    QVERIFY(!findItem(tree, t("动词"))->isExpanded());
    QVERIFY(!findItem(tree, t("现在时"))->isExpanded());
    frame.ExpandButton->click();
    QVERIFY(findItem(tree, t("动词"))->isExpanded());
    QVERIFY(findItem(tree, t("现在时"))->isExpanded());

    // Hiding the side panel shows the hot spot, and clicking the hot spot brings the panel back.
    frame.HideButton->click();
    QVERIFY(frame.SidePanel->isHidden());
    QVERIFY(frame.HotSpot->isVisible());
    frame.HotSpot->click();
    QVERIFY(frame.SidePanel->isVisible());

    // Opened again, the grammar shows the section read last, selected in the contents.
    clickItem(tree, findItem(tree, t("规则动词")));
    // A second grammar frame on the same context opens at the section read last and selects it in
    // the tree.
    TGrammarFrame again(context);
    again.resize(900, 600);
    again.show();
    again.start();
    QCOMPARE(again.RichViewer->toPlainText(), t("Pagina: ") + t("规则动词"));
    QVERIFY(again.TreeList->currentItem());
    QCOMPARE(again.TreeList->currentItem()->text(0), t("规则动词"));
    QVERIFY(program.messenger.shown.isEmpty());
}

void VoiceFramesTest::readTranLoadKeepsTheTypedTextUnlessAFileLoads()
{
    TestProgram program;
    ModuleContext context{program.context};
    TReadTranFrame frame(context);
    const QString typed = t("Ho scritto questo a mano.");
    frame.SourceMemo->setPlainText(typed);

    // An empty path stands for a cancelled dialog and must leave the typed text and the messages
    // untouched.
    frame.loadFile(QString()); // the dialog was cancelled
    QCOMPARE(frame.SourceMemo->toPlainText(), typed);
    QVERIFY(program.messenger.shown.isEmpty());

    // A binary file is refused with one message and the typed text stays; only a real text file
    // replaces it.
    program.writeFile(QStringLiteral("图片.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\r", 12));
    frame.loadFile(program.folder() + t("图片.txt"));
    QCOMPARE(frame.SourceMemo->toPlainText(), typed);
    QCOMPARE(program.messenger.shown.size(), 1);
    QCOMPARE(program.messenger.shown[0].text, t("这不是文本文件，无法载入：图片.txt"));

    program.writeFile(QStringLiteral("课文.txt"), t("Ciao a tutti").toUtf8());
    frame.loadFile(program.folder() + t("课文.txt"));
    QCOMPARE(frame.SourceMemo->toPlainText(), t("Ciao a tutti"));
}

void VoiceFramesTest::outputFolderBarTakesTheFolderChosenInItsDialog_data()
{
    QTest::addColumn<bool>("mp3");
    // One row runs the MP3 maker screen and the other the read-translate screen; both carry the
    // same output folder bar.
    QTest::newRow("MP3制作") << true;
    QTest::newRow("阅读翻译") << false;
}

// "设置" under either screen: a folder taken in the dialog becomes the screen's output folder
// and shows in the bar; a cancelled dialog changes nothing.
void VoiceFramesTest::outputFolderBarTakesTheFolderChosenInItsDialog()
{
    QFETCH(bool, mp3);
    LessonProgram p;
    std::unique_ptr<ModuleFrame> frame;
    OutFolderBar *bar = nullptr;
    std::function<QString()> folder;
    if (mp3) {
        auto *out = new TVoiceOutFrame(p.context);
        bar = out->OutBar;
        folder = [out] { return out->maker().settings().outPath; };
        frame.reset(out);
    } else {
        auto *read = new TReadTranFrame(p.context);
        bar = read->OutBar;
        folder = [read] { return read->logic().outputFolder(); };
        frame.reset(read);
    }
    frame->show();
    bar->show();
    const QString chosen = p.program.folder() + t("输出");
    QVERIFY(QDir().mkpath(chosen));
    const QString before = folder();

    TOutDirForm *form = bar->outDirForm();
    // The dialog is modal, so the zero-delay timer is queued before the click and runs inside the
    // dialog's own event loop to choose the folder and press OK or Cancel.
    const auto answer = [&](bool take) {
        QTimer::singleShot(0, form, [&, take] {
            form->select(chosen);
            (take ? form->OkButton : form->CancelButton)->click();
            if (form->isVisible())
                form->reject(); // so a refused folder fails the test instead of hanging it
        });
        bar->SetFolderButton->click();
    };
    answer(false);
    QCOMPARE(folder(), before);
    answer(true);
    // The folder that was taken comes back with a trailing '/', in the logic, in the bar's edit
    // and in settings alike.
    QCOMPARE(folder(), chosen + u'/');
    QCOMPARE(bar->OutPathEdit->text(), chosen + u'/');
    QCOMPARE(p.program.settings.read(Keys::VoiceOut::OutPath), chosen + u'/');
}

void VoiceFramesTest::alphabetButtonsOfAGroupPlayTheirLetter_data()
{
    QTest::addColumn<QString>("capital");
    // Row "name i lunga" shows that J's name button carries the name "i lunga" rather than the
    // letter.
    QTest::addColumn<int>("button"); // 0 capital, 1 small letter, 2 name
    QTest::addColumn<QString>("caption");
    QTest::newRow("A") << t("A") << 0 << t("A");
    QTest::newRow("a") << t("A") << 1 << t("a");
    QTest::newRow("name a") << t("A") << 2 << t("a");
    QTest::newRow("name i lunga") << t("J") << 2 << t("i lunga");
}

void VoiceFramesTest::alphabetButtonsOfAGroupPlayTheirLetter()
{
    QFETCH(QString, capital);
    QFETCH(int, button);
    QFETCH(QString, caption);
    LessonProgram p;
    TVoiceFrame2 frame(p.context);
    frame.resize(TVoiceFrame2::kDesignSize);
    frame.show();
    frame.start();

    // 26 groups of three; the four cells left in the last column do nothing.
    const QList<QToolButton *> keys = frame.findChildren<QToolButton *>(QStringLiteral("KeyButton"));
    // 30 groups of three buttons give 90 keys; 26 groups are in use, so 78 are enabled and the
    // other 12 are not.
    QCOMPARE(keys.size(), 30 * 3);
    QCOMPARE(std::count_if(keys.begin(), keys.end(), [](QToolButton *b) { return b->isEnabled(); }), 26 * 3);

    QToolButton *pressed = button == 0   ? frame.capitalButton(capital)
                           : button == 1 ? frame.smallButton(capital)
                                         : frame.nameButton(capital);
    QVERIFY(pressed);
    QCOMPARE(pressed->text(), caption);
    // A click selects the letter, plays it once on player 1 and writes that letter's sound to
    // Temp/Sound.mp3.
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(frame.lesson().currentLetter(), capital);
    QCOMPARE(p.play.log.count(QStringLiteral("Play 1")), 1);
    QCOMPARE(p.program.readFile(QStringLiteral("Temp/Sound.mp3")), VoiceCourse::sound(capital));

    // Once analysis on player 1 finishes, the first draw panel has a picture and the second is
    // still empty.
    p.play.finishAnalysis(1);
    QVERIFY(frame.Comparison->DrawPanel1->picture().width > 0);
    QVERIFY(frame.Comparison->DrawPanel2->picture().image.isNull());
    frame.release();
}

void VoiceFramesTest::phoneticChartShowsSymbolExplanationAndSamples()
{
    LessonProgram p;
    TVoiceFrame3 frame(p.context);
    frame.resize(TVoiceFrame3::kDesignSize);
    frame.show();
    frame.start();

    QStringList labels;
    for (QLabel *label : frame.rowLabels())
        labels << label->text();
    QCOMPARE(labels,
             (QStringList{t("前 元 音"), t("中 元 音"), t("后 元 音"), t("爆 破 音"), t("鼻    音"),
                          t("边    音"), t("擦    音"), t("颤    音"), t("塞 擦 音"), t("哑    音")}));
    const QList<QToolButton *> keys = frame.findChildren<QToolButton *>(QStringLiteral("KeyButton"));
    // 10 rows of 7 give 70 symbol keys, of which 33 are enabled.
    QCOMPARE(keys.size(), 10 * 7);
    QCOMPARE(std::count_if(keys.begin(), keys.end(), [](QToolButton *b) { return b->isEnabled(); }), 33);
    QCOMPARE(frame.symbolButton(QStringLiteral("h23"))->text(), t("ṡ"));

    QTest::mouseClick(frame.symbolButton(QStringLiteral("h30")), Qt::LeftButton);
    QCOMPARE(frame.SymbolPanel->text(), t("c(e)"));
    QCOMPARE(frame.ExplainViewer->toPlainText(), t("Come si dice c(e)"));
    // "c(e)" has two samples in the grid, with "dieci" and "十" in row 1.
    QCOMPARE(frame.SampleGrid->rowCount(), 2);
    QCOMPARE(frame.SampleGrid->item(1, 0)->text(), t("dieci"));
    QCOMPARE(frame.SampleGrid->item(1, 1)->text(), t("十"));

    p.play.log.clear();
    const QRect row = frame.SampleGrid->visualItemRect(frame.SampleGrid->item(1, 1));
    // Clicking a sample row plays on player 3 after writing that word's sound to Temp/Word.MP3.
    QTest::mouseClick(frame.SampleGrid->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(p.play.log.last(), QStringLiteral("Play 3"));
    QCOMPARE(p.program.readFile(QStringLiteral("Temp/Word.MP3")), VoiceCourse::sound(t("dieci")));

    // A symbol without explanation or samples empties both.
    QTest::mouseClick(frame.symbolButton(QStringLiteral("h01")), Qt::LeftButton);
    QCOMPARE(frame.SymbolPanel->text(), t("i"));
    QVERIFY(frame.ExplainViewer->toPlainText().isEmpty());
    QCOMPARE(frame.SampleGrid->rowCount(), 0);
    frame.release();
}

namespace {

// The repeater's books: a one-word lesson and a two-sentence lesson.
void fillBooks(LessonProgram &p, const FieldCodec &codec)
{
    // Text fields go through the codec when stored, so the frame must decode them with the same
    // codec; the codec is given to the context for that reason.
    p.course.create(DbName::WordData, Schema::Store::WordBook);
    p.course.create(DbName::SentenceData, Schema::Store::SentenceBook);
    p.course.insert(DbName::WordData,
                    QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Lesson) "
                                   "values(:1, :2, :3, :4, :5, :6)"),
                    {codec.encode(Field::DanCi, t("città (f.)")), t("/tʃitˈta/"), t("n."),
                     codec.encode(Field::CiYi, t("城市")), VoiceCourse::sound(t("città")),
                     t("实用单词1000个第1组")});
    for (const auto &[juZi, juYi] :
         {std::pair{"Come ti chiami?", "你叫什么名字？"}, std::pair{"Grazie mille.", "非常感谢。"}})
        p.course.insert(
            DbName::SentenceData,
            QStringLiteral("insert into TB_Sentence(JuZi, JuYi, Sound_Zv, Lesson) values(:1, :2, :3, :4)"),
            {codec.encode(Field::JuZi, t(juZi)), codec.encode(Field::JuYi, t(juYi)),
             VoiceCourse::sound(t(juZi)), t("常用口语300句上第1组")});
    p.program.context.codec = &codec;
    // RandomOrder is off so the items come in the order they were inserted.
    p.program.settings.write(Keys::VoiceRepeat::RandomOrder, false);
}

} // namespace

void VoiceFramesTest::repeaterShowsTheItemAndSwitchesContent()
{
    LessonProgram p;
    const FieldCodec codec;
    fillBooks(p, codec);
    // A tempo of 12 must show on the slider, whose range is −50 to 50, and reach player 3 as
    // "SetTempo 3 12".
    p.program.state.tempo = 12;
    TVoiceRepeatFrame frame(p.context);
    frame.resize(800, 620);
    frame.show();
    frame.start();
    // Items load only after kLoadDelayMs on the clock, so the labels are checked after advancing
    // it.
    p.program.clock.advance(VoiceRepeater::kLoadDelayMs);

    QCOMPARE(frame.ZvCountLabel->text(), t("意语发音次数:"));
    for (QWidget *w : std::initializer_list<QWidget *>{frame.ZvCountEdit, frame.ChiCountEdit, frame.PauseEdit,
                                                       frame.ChineseCheck, frame.MuteCheck})
        QVERIFY(!w->isEnabled());
    QCOMPARE(frame.sTrackBar1->minimum(), -50);
    QCOMPARE(frame.sTrackBar1->maximum(), 50);
    QCOMPARE(frame.sTrackBar1->value(), 12);
    QVERIFY(frame.WordRadio->isChecked());
    QVERIFY(!frame.RandomCheck->isChecked());
    QCOMPARE(frame.SelLessonLabel->text(), t("实用单词1000个第1组"));
    QCOMPARE(frame.FD_DispLabel->text(), t("città (f.)"));
    QCOMPARE(frame.FD_RomanLabel->text(), t("/tʃitˈta/"));
    QCOMPARE(frame.FD_ChineseLabel->text(), t("[n.] 城市"));
    QCOMPARE(frame.FD_JSPanel->text(), t("1/1"));
    QVERIFY(!frame.PriorButton->isEnabled());
    QVERIFY(frame.NextButton->isEnabled());
    // With a single word, Next is still enabled at first; after clicking it Next turns off, Prior
    // turns on, and the same word is shown.
    QTest::mouseClick(frame.NextButton, Qt::LeftButton);
    QVERIFY(frame.PriorButton->isEnabled());
    QVERIFY(!frame.NextButton->isEnabled());
    QCOMPARE(frame.FD_DispLabel->text(), t("città (f.)"));

    // Choosing sentences stores 1 under DefLearn and loads the sentence lesson after another
    // kLoadDelayMs.
    QTest::mouseClick(frame.TextRadio, Qt::LeftButton);
    QCOMPARE(p.program.settings.read(Keys::VoiceRepeat::DefLearn), 1);
    QCOMPARE(frame.SelLessonLabel->text(), t("常用口语300句上第1组"));
    p.program.clock.advance(VoiceRepeater::kLoadDelayMs);
    QCOMPARE(frame.FD_DispLabel->text(), t("Come ti chiami?"));
    QCOMPARE(frame.FD_ChineseLabel->text(), t("你叫什么名字？"));
    QCOMPARE(frame.FD_JSPanel->text(), t("1/2"));
    QTest::mouseClick(frame.NextButton, Qt::LeftButton);
    QCOMPARE(frame.FD_DispLabel->text(), t("Grazie mille."));
    QCOMPARE(p.program.readFile(QStringLiteral("Temp/Sound.mp3")), VoiceCourse::sound(t("Grazie mille.")));
    QVERIFY(p.play.log.contains(QStringLiteral("SetTempo 3 12")));
    frame.release();
}

void VoiceFramesTest::repeaterLabelPanelsFollowTheDisplayHeight()
{
    LessonProgram p;
    const FieldCodec codec;
    fillBooks(p, codec);
    TVoiceRepeatFrame frame(p.context);
    frame.start();
    for (const QSize size : {QSize(800, 620), QSize(700, 480), QSize(1000, 760)}) {
        frame.resize(size);
        frame.show();
        QCoreApplication::processEvents();
        // The Italian above and the Chinese below: the same height, about a third of the
        // display each, one above the other inside it.
        const QRect display = frame.FD_Display->rect();
        const QRect top = frame.FD_DispPanel->geometry();
        const QRect bottom = frame.FD_ChinesePanel->geometry();
        QCOMPARE(top.height(), bottom.height());
        // The allowed range is 30% to 38% of the display height; a 600-pixel display allows 180 to
        // 228 pixels.
        QVERIFY2(top.height() >= display.height() * 30 / 100 && top.height() <= display.height() * 38 / 100,
                 qPrintable(QStringLiteral("%1 of %2").arg(top.height()).arg(display.height())));
        QVERIFY(display.contains(top) && display.contains(bottom));
        QVERIFY(top.bottom() < bottom.top());
    }
    frame.release();
}

// QTEST_MAIN makes the application object these widget tests need, and the moc include supplies
// the meta-object code for the Q_OBJECT test class.
QTEST_MAIN(VoiceFramesTest)
#include "test_voiceframes.moc"
