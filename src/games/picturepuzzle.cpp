/*
 * Runs a picture-puzzle round in three timer steps on top of WordGame. start() clears the board
 * and starts the load timer. Timer1Timer loads the lesson and shuffles its words. Timer2Timer
 * deals the first fifteen words and their meanings onto thirty random tiles and picks a picture.
 * clickTile then matches pairs until all fifteen are gone, and Timer5Timer announces the pass.
 * Each step that changes the view ends with changed(), after which the frame reads view().
 */
#include "picturepuzzle.h"

#include "audio/playback.h"
#include "base/appcontext.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "coursedata/textformat.h"

namespace {
constexpr int kDealMs = 1000;
constexpr int kPassMs = 1000;

// bound must be positive; every call here passes the size of a nonempty list or a positive picture
// count.
int draw(AppContext &context, int bound)
{
    return int(context.random() % quint64(bound));
}
} // namespace

PicturePuzzle::PicturePuzzle(AppContext &context, QObject *parent)
    : WordGame(context, Keys::Game01, ModuleKind::PicturePuzzle, kDealMs, kPassMs, parent)
    , m_set(*context.databases, context.codec, QStringLiteral("WordTemp"), Schema::wordTempScript())
{
    connect(&m_loadTimer, &Timer::timeout, this, &PicturePuzzle::Timer1Timer);
    connect(&m_dealTimer, &Timer::timeout, this, &PicturePuzzle::Timer2Timer);
    connect(&m_gameOverTimer, &Timer::timeout, this, &PicturePuzzle::Timer5Timer);
}

PicturePuzzle::~PicturePuzzle() = default;

void PicturePuzzle::start()
{
    m_initialising = true;
    startCommon();
    resetBoard();
    // Icons stay hidden until a deal sets them from the bar's box.
    m_view.iconsVisible = false;
    m_initialising = false;
    m_loadTimer.start();
    // The hint timer runs only when the lesson has hints.
    if (m_ctx.state.lessonHintCount > 0)
        m_hintTimer.start();
    emit changed();
}

void PicturePuzzle::release()
{
    stopTimers();
    m_words.clear();
    m_meanings.clear();
    m_wordRows.clear();
    m_wordTiles.clear();
    m_meaningTiles.clear();
    m_set.clear();
}

void PicturePuzzle::showIcons(bool on)
{
    m_view.iconsVisible = on;
}

void PicturePuzzle::resetBoard()
{
    for (Tile &tile : m_view.tiles) {
        tile.visible = true;
        tile.text.clear();
        tile.colour = Colour::Black;
        tile.bold = false;
    }
}

void PicturePuzzle::Timer1Timer()
{
    m_loadTimer.stop();
    // A lesson chosen in the second after the last pair: the new round replaces the pass.
    m_gameOverTimer.stop();
    m_dealt = false;
    m_bar.soundHintsEnabled = true;
    m_bar.showIconsEnabled = true;
    m_bar.noTimeLimitEnabled = true;
    m_countdownTimer.stop();
    refillGauge();

    m_set.load(DbName::WordData, m_lesson.lesson, false, 0);
    // Fewer than fifteen rows: the board is blanked and the deal timer never starts, so m_dealt
    // stays false and every click is ignored.
    if (m_set.rowCount() < kPairs) {
        resetBoard();
        emit changed();
        m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("当前单词数量少于15个，请重新选择词库"),
                               Messenger::Icon::Information);
        return;
    }

    QStringList words;
    QStringList meanings;
    QList<int> rows;
    for (int i = 0; i < m_set.rowCount(); ++i) {
        const WordRecord &record = m_set.at(i);
        // Tiles show the word without its notes but the meaning in full; a missing value becomes
        // an empty text. Rows are counted from 1 for moveTo.
        words << Str_Format(record.danCi.value_or(QString()));
        meanings << record.ciYi.value_or(QString());
        rows << i + 1;
    }
    m_words.clear();
    m_meanings.clear();
    m_wordRows.clear();
    // One index removes from all three lists, so word, meaning and row stay aligned. Only the
    // first fifteen of the shuffled words are dealt, and the rest wait unused.
    while (!words.isEmpty()) {
        const int r = draw(m_ctx, int(words.size()));
        m_words << words.takeAt(r);
        m_meanings << meanings.takeAt(r);
        m_wordRows << rows.takeAt(r);
    }
    m_dealTimer.start();
    emit changed();
}

void PicturePuzzle::Timer2Timer()
{
    m_dealTimer.stop();
    m_remaining = m_gameTime;
    resetBoard();

    QList<int> numbers;
    for (int n = 1; n <= kTiles; ++n)
        numbers << n;
    m_wordTiles.clear();
    m_meaningTiles.clear();
    // The first fifteen numbers drawn from 1 … 30 become word tiles and the remaining fifteen,
    // drawn again, meaning tiles, so a pair's two positions are independent.
    while (numbers.size() > kPairs)
        m_wordTiles << numbers.takeAt(draw(m_ctx, int(numbers.size())));
    while (!numbers.isEmpty())
        m_meaningTiles << numbers.takeAt(draw(m_ctx, int(numbers.size())));

    // The fifteen icons are shuffled and a word and its meaning share one, so visible icons show
    // which tiles pair up.
    QList<int> icons;
    for (int n = 1; n <= kPairs; ++n)
        icons << n;
    QList<int> iconOrder;
    while (!icons.isEmpty())
        iconOrder << icons.takeAt(draw(m_ctx, int(icons.size())));

    for (int i = 0; i < kPairs; ++i) {
        Tile &word = m_view.tiles[std::size_t(m_wordTiles[i] - 1)];
        word.word = true;
        word.colour = Colour::Red;
        word.text = m_words[i];
        word.icon = iconOrder[i];
        Tile &meaning = m_view.tiles[std::size_t(m_meaningTiles[i] - 1)];
        meaning.word = false;
        meaning.colour = Colour::Blue;
        meaning.text = m_meanings[i];
        meaning.icon = iconOrder[i];
    }
    m_view.iconsVisible = m_bar.showIcons;

    // The count is capped at kPictures: with 40 rows only the first 25 are drawn from. No database
    // or no rows leaves 0, which means no picture.
    int pictures = 0;
    if (m_ctx.databases) {
        Query count(*m_ctx.databases, DbName::ResourceData, QStringLiteral("select count(*) as N from PIC"));
        if (count.open().ok() && count.next())
            pictures = int(std::min<qint64>(count.integer(QStringLiteral("N")), kPictures));
    }
    // draw gives 0 … pictures−1, and the +1 makes it the 1-based record loadPicture expects.
    loadPicture(pictures > 0 ? draw(m_ctx, pictures) + 1 : 0);

    m_started = false;
    m_selected = false;
    m_selectedTile = 0;
    m_selectedText.clear();
    m_lastClicked = 0;
    m_view.matched = 0;
    // Raised last, after the selection state is cleared, so clicks are taken only on a finished
    // board.
    m_dealt = true;
    emit changed();
}

void PicturePuzzle::loadPicture(int record)
{
    m_view.picture = 0;
    m_picture.clear();
    // Record 0 or no database leaves picture 0 and an empty image. view.picture changes only when
    // a blob is actually read.
    if (record <= 0 || !m_ctx.databases)
        return;
    Query query(*m_ctx.databases, DbName::ResourceData,
                QStringLiteral("select PIC from PIC order by rowid limit 1 offset :k"));
    // Record k is the k-th row in rowid order: record 1 reads at offset 0.
    query.bind(QStringLiteral(":k"), record - 1);
    if (query.open().ok() && query.next()) {
        m_picture = query.blob(QStringLiteral("PIC"));
        m_view.picture = record;
    }
}

void PicturePuzzle::cancelSelection()
{
    m_selected = false;
    m_selectedText.clear();
    // Also clears the double-click check, so the next click starts a new pair.
    if (m_selectedTile >= 1)
        m_view.tiles[std::size_t(m_selectedTile - 1)].bold = false;
    m_selectedTile = 0;
    m_lastClicked = 0;
}

void PicturePuzzle::speakWord(int pair)
{
    // Nothing plays when the speak box is off or the index is outside the shuffled words.
    if (!m_bar.speakWord || pair < 0 || pair >= m_words.size())
        return;
    // The first row of that spelling speaks, as the word is looked up by its text; a word
    // whose note in parentheses was taken off the tile has no row of that spelling and
    // speaks the row it was dealt from.
    int row = m_wordRows[pair];
    for (int i = 0; i < m_set.rowCount(); ++i) {
        if (m_set.at(i).danCi.value_or(QString()) == m_words[pair]) {
            row = i + 1;
            break;
        }
    }
    m_set.moveTo(row);
    speak(m_set.recording(SoundKind::Foreign));
}

void PicturePuzzle::clickTile(int tile)
{
    // Clicks before the deal, outside 1 … 30 or on a tile already matched do nothing.
    if (!m_dealt || tile < 1 || tile > kTiles || !m_view.tiles[std::size_t(tile - 1)].visible)
        return;
    // Any sound still playing on channel 1 is cut before the click is judged.
    if (m_ctx.soundPlay) {
        m_ctx.soundPlay->Stop(1);
        m_ctx.soundPlay->Close(1);
    }
    firstClick();

    Tile &clicked = m_view.tiles[std::size_t(tile - 1)];
    const int clickedWord = int(m_wordTiles.indexOf(tile));
    const int clickedMeaning = int(m_meaningTiles.indexOf(tile));

    // Clicking the selected tile again cancels the selection with the fail sound.
    if (tile == m_lastClicked) {
        cancelSelection();
        hintSound(QStringLiteral("fail.wav"), false);
    } else if (m_selected) {
        m_selected = false;
        const int selectedWord = int(m_wordTiles.indexOf(m_selectedTile));
        const int selectedMeaning = int(m_meaningTiles.indexOf(m_selectedTile));
        bool right = false;
        int spoken = -1;
        // Two words or two meanings never make a pair.
        if ((selectedWord >= 0 && clickedWord >= 0) || (selectedMeaning >= 0 && clickedMeaning >= 0)) {
            right = false;
        } else if (selectedWord >= 0) {
            // Matched by text, not by position: if two words share the meaning "casa", either
            // meaning tile with that text is accepted.
            right = clicked.text == m_meanings[selectedWord];
            spoken = selectedWord;
        } else if (selectedMeaning >= 0) {
            right = clicked.text == m_words[selectedMeaning];
            // The word spoken here is the word tile just clicked, not the selected one.
            spoken = clickedWord;
        }
        // A right pair hides both tiles, uncovering the picture beneath them, and counts one more
        // match.
        if (right) {
            ++m_view.matched;
            speakWord(spoken);
            m_view.tiles[std::size_t(m_selectedTile - 1)].visible = false;
            clicked.visible = false;
            hintSound(QStringLiteral("ok.wav"), false);
        } else {
            cancelSelection();
            hintSound(QStringLiteral("fail.wav"), false);
        }
    } else {
        // A first click marks its tile bold and remembers it, and a word tile also speaks at once.
        m_selected = true;
        m_selectedTile = tile;
        m_selectedText = clicked.text;
        clicked.bold = true;
        m_lastClicked = tile;
        hintSound(QStringLiteral("click.wav"), false);
        if (clickedWord >= 0)
            speakWord(clickedWord);
    }

    // All fifteen pairs: the countdown stops and the game-over timer leads to Timer5Timer.
    if (m_view.matched == kPairs) {
        m_countdownTimer.stop();
        m_gameOverTimer.start();
    }
    emit changed();
}

void PicturePuzzle::Timer5Timer()
{
    m_gameOverTimer.stop();
    endSound(1, QStringLiteral("pass.wav"));
    // The time box is usable again and the gauge is full before the message box opens.
    m_bar.noTimeLimitEnabled = true;
    refillGauge();
    emit changed();
    m_ctx.messenger.inform(Product::title(),
                           QStringLiteral("恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。"),
                           Messenger::Icon::Information);
}
