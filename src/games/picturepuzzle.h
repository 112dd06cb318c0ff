#pragma once

#include "study/lessonworkingset.h"
#include "wordgame.h"

#include <QStringList>

#include <array>

// The picture puzzle ("GameFrame1", section "Game01"): 30 tiles over a picture, fifteen
// words of the lesson and their fifteen meanings shuffled over the board. A right pair
// vanishes and uncovers its part of the picture; fifteen pairs pass the round, and the
// countdown running out deals a new one. The frame TGameFrame1 shows view() and forwards
// the clicks.
class PicturePuzzle : public WordGame
{
    Q_OBJECT

public:
    static constexpr int kTiles = 30;
    static constexpr int kPairs = 15;
    static constexpr int kPictures = 25;

    enum class Colour
    {
        Black,
        Red,  // a word
        Blue, // a meaning
    };

    struct Tile
    {
        QString text;
        Colour colour = Colour::Black;
        bool word = false; // foreign font; a meaning tile uses the Chinese one
        bool bold = false;
        bool visible = true;
        int icon = 0; // record of "ICO", 0 none
    };

    struct View
    {
        std::array<Tile, kTiles> tiles; // tile N at index N − 1
        bool iconsVisible = false;
        int picture = 0; // record of "PIC" under the board, 0 none
        int matched = 0;
    };

    explicit PicturePuzzle(AppContext &context, QObject *parent = nullptr);
    ~PicturePuzzle() override;

    const View &view() const { return m_view; }
    // The JPEG under the board.
    const QByteArray &picture() const { return m_picture; }
    const LessonWorkingSet &workingSet() const { return m_set; }

    // The round: word i (0-based) of the play stands on wordTiles()[i], its meaning on
    // meaningTiles()[i].
    const QStringList &words() const { return m_words; }
    const QStringList &meanings() const { return m_meanings; }
    const QList<int> &wordTiles() const { return m_wordTiles; }
    const QList<int> &meaningTiles() const { return m_meaningTiles; }
    bool dealt() const { return m_dealt; }
    int selectedTile() const { return m_selected ? m_selectedTile : 0; }

    void start() override;
    void release() override;
    // Tile 1 … 30 (its icon counts as the tile).
    void clickTile(int tile);

private:
    void showIcons(bool on) override;
    void Timer1Timer();
    void Timer2Timer();
    void Timer5Timer();
    void resetBoard();
    void cancelSelection();
    void speakWord(int pair);
    void loadPicture(int record);

    View m_view;
    LessonWorkingSet m_set;
    QStringList m_words;
    QStringList m_meanings;
    QList<int> m_wordRows; // the working-set row of each word, for its recording
    QList<int> m_wordTiles;
    QList<int> m_meaningTiles;
    QByteArray m_picture;
    bool m_dealt = false;
    bool m_selected = false;
    int m_selectedTile = 0;
    QString m_selectedText;
    int m_lastClicked = 0;
};
