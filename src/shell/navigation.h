#pragma once

#include <QList>
#include <QRect>
#include <QString>

// The modules the main window hosts, one at a time.
enum class ModuleKind
{
    None = 0,
    Sounds = 1,
    Alphabet = 2,
    Phonetic = 3,
    WordMemorising = 4,
    WordReview = 5,
    MiniWord = 6,
    SentenceReading = 7,
    VoiceRepeater = 8,
    Mp3Maker = 9,
    ReadTranslate = 10,
    Grammar = 11,
    PicturePuzzle = 12,
    WordMatching = 13,
    UserWords = 14,
    UserSentences = 15,
};

// "WordFrame01" for word memorising, … ; empty for None and the mini word window.
QString frameName(ModuleKind kind);
ModuleKind moduleKindOfFrame(const QString &frameName);

// What a navigation button does when pressed.
enum class NavAction
{
    OpenModule, // creates the module frame named by `module`
    MiniWord,   // shows the mini word window
    SystemSettings,
    Upgrade, // no action
    Help,
    About,
    HomePage,
    Feedback,
    None, // hidden typing game
};

struct NavButtonSpec
{
    QString caption;
    QString icon; // resource name under ":/icons/"
    NavAction action;
    ModuleKind module = ModuleKind::None;
    bool visible = true;
    bool toggle = false; // module buttons stay pressed while their module is hosted
};

struct NavGroupSpec
{
    QString caption;
    QString icon;
    QString frameName; // "BarFrame1" …
    QList<NavButtonSpec> buttons;
};

// The six groups of the navigation bar, in order.
const QList<NavGroupSpec> &navigationGroups();

// The feedback mail as a "mailto:" link; `today` as yyyy-MM-dd.
QString feedbackMailLink(const QString &address, int year, int month, int day);

// Where a module frame sits in a work area of `area`: the alphabet and phonetic lessons keep
// their 804 × 626 design size, centred, once the area is at least 815 wide and more than 636
// high; every other frame (and those two in a smaller area) fills it less a 5-pixel margin.
QRect modulePlacement(ModuleKind kind, QSize area);
