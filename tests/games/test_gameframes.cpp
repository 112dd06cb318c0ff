/*
 * Drives the picture-puzzle and word-matching frames as real widgets under Qt Test: it clicks
 * their labels and icons and samples grabbed pixels to check what a learner would see. init builds
 * a fresh GameProgram for each test, swaps the fixture's text blobs for one solid red JPEG and 15
 * coloured icons that really decode, and copies the program's context. open then builds a frame on
 * that copy, shows it and runs the fake clock through the 1 ms load and the 1000 ms deal. cleanup
 * deletes the frame before the context and program it was built on.
 */
#include "gamefixture.h"
#include "games/gametopbar.h"
#include "games/picturepuzzleframe.h"
#include "games/wordmatchingframe.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include <memory>

namespace {

// Serialises an image into memory in the named format, such as "JPEG" or "ICO", so it can be bound
// as a database blob.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// The game frames on a small course whose pictures and icons are real images.
class TestGameFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aRightPairUncoversThePictureBeneathItsTiles();
    void theTopBarShowsAndForwardsTheSettings();
    void matchedPairsAreJoinedAtTheRowCentresAlsoAfterAResize();
    void aLongWordAndMeaningStayInsideTheirCells();

private:
    // Builds a frame of the given type for a module kind and brings it to a dealt board; m_frame
    // keeps it until cleanup.
    template <typename Frame> Frame *open(ModuleKind kind);

    std::unique_ptr<GameProgram> m_game;
    std::unique_ptr<ModuleContext> m_context;
    ModuleFrame *m_frame = nullptr;
};

void TestGameFrames::init()
{
    m_game = std::make_unique<GameProgram>();
    m_game->book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(15));
    // Both games read lesson L1, and RandomOrder 0 keeps the words in lesson order, so the
    // word-matching test finds "w1" in the first label.
    for (const char *section : {"Game01", "Game02"}) {
        m_game->set(section, "LessonName", QStringLiteral("L1"));
        m_game->set(section, "RandomOrder", 0);
    }
    // Emptying both tables first leaves exactly one picture and 15 icons, and all of them are real
    // images.
    Query(m_game->book.databases, DbName::ResourceData, QStringLiteral("delete from PIC")).exec();
    Query(m_game->book.databases, DbName::ResourceData, QStringLiteral("delete from ICO")).exec();
    // A single strong red makes the picture easy to spot in any sampled pixel: red above 180,
    // green and blue below 80.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(230, 20, 20));
    m_game->insert(QStringLiteral("insert into PIC(PIC) values(:b)"), encoded(picture, "JPEG"));
    for (int i = 0; i < 15; ++i) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        // Hues step by 24 degrees, from 0 to 336, so each of the 15 icons has its own colour.
        icon.fill(QColor::fromHsv(i * 24, 200, 220));
        m_game->insert(QStringLiteral("insert into ICO(ICO) values(:b)"), encoded(icon, "ICO"));
    }
    m_context = std::make_unique<ModuleContext>(ModuleContext{m_game->program.context});
}

void TestGameFrames::cleanup()
{
    // The frame goes first because it was built on *m_context and on the program's objects.
    delete m_frame;
    m_frame = nullptr;
    m_context.reset();
    m_game.reset();
}

template <typename Frame> Frame *TestGameFrames::open(ModuleKind kind)
{
    // Set before construction so the frame sees its own module as the one being shown.
    m_game->program.state.moduleKind = int(kind);
    auto *frame = new Frame(*m_context);
    m_frame = frame;
    frame->resize(804, 626);
    frame->show();
    frame->start();
    // The first advance runs the 1 ms load and the second the 1000 ms deal; processEvents then
    // lets the shown widgets lay out and paint before the test reads them.
    m_game->program.clock.advance(1);
    m_game->program.clock.advance(1000);
    QCoreApplication::processEvents();
    return frame;
}

void TestGameFrames::aRightPairUncoversThePictureBeneathItsTiles()
{
    auto *frame = open<TGameFrame1>(ModuleKind::PicturePuzzle);
    PicturePuzzle &logic = frame->logic();
    QVERIFY(logic.dealt());
    const int word = logic.wordTiles()[0];
    const int meaning = logic.meaningTiles()[0];
    QLabel *wordText =
        frame->findChild<QLabel *>(QStringLiteral("LabText_%1").arg(word, 2, 10, QLatin1Char('0')));
    QVERIFY(wordText);
    QCOMPARE(wordText->text(), logic.words()[0]);
    QCOMPARE(wordText->palette().color(QPalette::WindowText), QColor(0xd0, 0x14, 0x1b));
    // Image is indexed from 0 while tiles count from 1.
    QVERIFY(!frame->Image[std::size_t(word - 1)]->pixmap().isNull()); // the icon decoded
    QVERIFY(frame->Image[std::size_t(word - 1)]->isVisible());

    // Samples the grabbed background at the centre of a tile's cell: before a match a panel covers
    // it, after a match the red picture shows through.
    const auto pictureAt = [frame](int tile) {
        const QImage shot = frame->Image_Back->grab().toImage();
        return shot.pixelColor(frame->Image_Back->cell(tile).center());
    };
    const QColor covered = pictureAt(word);
    QVERIFY2(!(covered.red() > 180 && covered.green() < 80), qPrintable(covered.name()));

    QTest::mouseClick(wordText, Qt::LeftButton);
    QVERIFY(wordText->font().bold());
    QTest::mouseClick(frame->Image[std::size_t(meaning - 1)], Qt::LeftButton); // the icon counts as the tile
    // A right pair hides the panels of both tiles.
    QVERIFY(!frame->sPanel[std::size_t(word - 1)]->isVisible());
    QVERIFY(!frame->sPanel[std::size_t(meaning - 1)]->isVisible());
    for (int tile : {word, meaning}) {
        const QColor open = pictureAt(tile);
        QVERIFY2(open.red() > 180 && open.green() < 80 && open.blue() < 80, qPrintable(open.name()));
    }
    QCOMPARE(logic.view().matched, 1);
}

void TestGameFrames::theTopBarShowsAndForwardsTheSettings()
{
    m_game->set("Game01", "GameTime", 40);
    auto *frame = open<TGameFrame1>(ModuleKind::PicturePuzzle);
    GameTopBar *bar = frame->TopBar;
    QCOMPARE(bar->SelLessonLabel->text(), QStringLiteral("L1"));
    // A 40 s limit makes the gauge's maximum and value 40, shown as 100%.
    QCOMPARE(bar->sGauge1->maximum(), 40);
    QCOMPARE(bar->sGauge1->value(), 40);
    QCOMPARE(bar->sGauge1->text(), QStringLiteral("100%"));
    // sCheckBox3 is the icon box and starts ticked; unticking it hides every icon and stores ICOTS
    // false at once, since readBool's default of true could not give false.
    QVERIFY(bar->sCheckBox3->isChecked());

    bar->sCheckBox3->click();
    for (QLabel *icon : frame->Image)
        QVERIFY(!icon->isVisible());
    QCOMPARE(m_game->program.settings.readBool(QStringLiteral("Game01"), QStringLiteral("ICOTS"), true),
             false);

    // The first click starts the countdown; 10 s later 30 of 40 seconds are left, shown as 75%.
    QTest::mouseClick(frame->LabText[0], Qt::LeftButton);
    m_game->program.clock.advance(10000);
    QCOMPARE(bar->sGauge1->text(), QStringLiteral("75%"));
    // Ticking sCheckBox4 locks the box and refills the gauge to its maximum of 40.
    bar->sCheckBox4->click();
    QVERIFY(bar->sCheckBox4->isChecked());
    QVERIFY(!bar->sCheckBox4->isEnabled());
    QCOMPARE(bar->sGauge1->value(), 40);
}

// A learner's long word and meaning are fitted to their cells: at most two lines, each within
// the cell's width, the whole in the tooltip when cut.
void TestGameFrames::aLongWordAndMeaningStayInsideTheirCells()
{
    const QString word = QStringLiteral("precipitevolissimevolmente-sovracompensazione-straordinariamente");
    const QString meaning =
        QStringLiteral("极其迅速地，以最快的速度，非常非常快地；这个释义故意写得很长很长很长");
    QList<TestWord> words = TestWordBook::numbered(15);
    words[0].danCi = word;
    words[0].ciYi = meaning;
    m_game->book.addLesson(QStringLiteral("Long"), words);
    m_game->set("Game02", "LessonName", QStringLiteral("Long"));
    auto *frame = open<TGameFrame2>(ModuleKind::WordMatching);
    // Counts labels cut with an ellipsis; only the long word and the long meaning should be cut,
    // hence 2.
    int cut = 0;
    for (QLabel *text : frame->LabText) {
        const QStringList lines = text->text().split(u'\n');
        QVERIFY2(lines.size() <= 2, qPrintable(text->text()));
        for (const QString &line : lines)
            QVERIFY2(text->fontMetrics().horizontalAdvance(line) <= text->contentsRect().width(),
                     qPrintable(line));
        if (text->text().endsWith(u'…')) {
            ++cut;
            // The word's tooltip is the word itself; a meaning's tooltip may hold text before the
            // meaning, hence endsWith.
            QVERIFY(text->toolTip() == word || text->toolTip().endsWith(meaning));
        }
    }
    QCOMPARE(cut, 2);
}

void TestGameFrames::matchedPairsAreJoinedAtTheRowCentresAlsoAfterAResize()
{
    auto *frame = open<TGameFrame2>(ModuleKind::WordMatching);
    WordMatching &logic = frame->logic();
    QCOMPARE(frame->LabText[0]->text(), QStringLiteral("w1"));
    int meaning = 0;
    // Labels 8 to 14 form the meaning column, and tag 1 marks the meaning of the first word.
    for (int n = 8; n <= 14; ++n)
        if (logic.view().labels[std::size_t(n - 1)].tag == 1)
            meaning = n;
    QVERIFY(meaning);
    QTest::mouseClick(frame->LabText[0], Qt::LeftButton);
    QTest::mouseClick(frame->Image[std::size_t(meaning - 1)], Qt::LeftButton);
    QCOMPARE(logic.view().lines.size(), 1);

    // Recomputed at each call so that it follows the geometry in force after the resize.
    const auto expected = [frame, meaning] {
        return QList<QPair<int, int>>{{frame->rowCentre(1, false), frame->rowCentre(meaning - 7, true)}};
    };
    QCOMPARE(frame->Image1->lines(), expected());
    // Row 1's centre lies in the middle of the word column's first row.
    const QFrame *row1 = frame->Select_sPanel[0];
    // Both points are mapped into frame coordinates because the line strip and the row panel have
    // different origins.
    QCOMPARE(frame->Image1->mapTo(frame, QPoint(0, frame->rowCentre(1, false))).y(),
             row1->mapTo(frame, QPoint(0, row1->height() / 2)).y());
    const QList<QPair<int, int>> before = frame->Image1->lines();

    frame->resize(1100, 760);
    QCoreApplication::processEvents();
    QCOMPARE(frame->Image1->lines(), expected());
    // The line's ends must really move on resize, so the equality above cannot hold only because
    // nothing changed.
    QVERIFY(frame->Image1->lines() != before);
    QVERIFY(frame->LabText[0]->font().bold());
    // The matched word stays bold and turns blue (0x1646c8).
    QCOMPARE(frame->LabText[0]->palette().color(QPalette::WindowText), QColor(0x16, 0x46, 0xc8));

    // The line is drawn where it is said to be.
    const QImage strip = frame->Image1->grab().toImage();
    // The pixel at the strip's horizontal middle, halfway between the two end heights, lies on a
    // straight line joining them; blue there shows the line is drawn.
    const QColor middle =
        strip.pixelColor(strip.width() / 2, (expected()[0].first + expected()[0].second) / 2);
    QVERIFY2(middle.blue() > 150 && middle.red() < 120, qPrintable(middle.name()));
}

QTEST_MAIN(TestGameFrames)
#include "test_gameframes.moc"
