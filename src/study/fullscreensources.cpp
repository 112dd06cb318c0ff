/*
 * Adapts the word-memorising and sentence-reading screens to PresenterSource. Each adapter is
 * created as a child of its screen and forwards the screen's fullScreenRequested and changed
 * signals, the latter as moved. It reads texts and position from the screen's view and working set
 * and passes button presses straight through. presenterSourceFor() finds or makes the single
 * adapter for a module.
 */
#include "fullscreensources.h"

#include "sentencereading.h"
#include "wordmemorising.h"

PresenterSource *presenterSourceFor(QObject *module)
{
    if (!module)
        return nullptr;
    // Looking for an existing child first keeps one adapter per screen: adapters are parented to
    // the screen, so a later call finds the earlier one, since findChild searches recursively.
    if (auto *source = module->findChild<PresenterSource *>())
        return source;
    // The module itself is tried before its descendants; a module that is neither screen and holds
    // neither gets null.
    if (auto *words = qobject_cast<WordMemorising *>(module))
        return new WordPresenterSource(*words);
    if (auto *sentences = qobject_cast<SentenceReading *>(module))
        return new SentencePresenterSource(*sentences);
    if (auto *words = module->findChild<WordMemorising *>())
        return new WordPresenterSource(*words);
    if (auto *sentences = module->findChild<SentenceReading *>())
        return new SentencePresenterSource(*sentences);
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Word memorising

WordPresenterSource::WordPresenterSource(WordMemorising &screen)
    : PresenterSource(&screen)
    , m_screen(screen)
{
    // As the screen's child, the adapter is deleted with it, which fires the destroyed signal the
    // presenter closes on. The screen's changed signal becomes moved.
    connect(&screen, &WordMemorising::fullScreenRequested, this, &PresenterSource::fullScreenRequested);
    connect(&screen, &WordMemorising::changed, this, &PresenterSource::moved);
}

QString WordPresenterSource::lessonText() const
{
    return m_screen.view().lessonLabel;
}

QString WordPresenterSource::foreignText() const
{
    return m_screen.view().word;
}

QString WordPresenterSource::chineseText() const
{
    return m_screen.view().meaning;
}

int WordPresenterSource::recordNumber() const
{
    // The working set's current row is passed on unchanged as the record number.
    return m_screen.workingSet().currentRow();
}

int WordPresenterSource::recordCount() const
{
    return m_screen.workingSet().rowCount();
}

void WordPresenterSource::pressPlay()
{
    m_screen.pressPlay();
}

void WordPresenterSource::pressStop()
{
    m_screen.pressStop();
}

void WordPresenterSource::pressPrevious()
{
    m_screen.pressPrevious();
}

void WordPresenterSource::pressNext()
{
    m_screen.pressNext();
}

void WordPresenterSource::toFirstRecord()
{
    // The grid's own move: the first word shows as after any other move.
    m_screen.gridMoved(1);
}

void WordPresenterSource::speakCurrent()
{
    const WordMemorising::View &v = m_screen.view();
    // Uses the mute box and speed read from the screen's view at the moment of the call.
    m_screen.playback().PlayRecordSound(SoundKind::Foreign, v.mute, v.speed);
}

// ---------------------------------------------------------------------------------------
// Sentence reading

SentencePresenterSource::SentencePresenterSource(SentenceReading &screen)
    : PresenterSource(&screen)
    , m_screen(screen)
{
    connect(&screen, &SentenceReading::fullScreenRequested, this, &PresenterSource::fullScreenRequested);
    connect(&screen, &SentenceReading::changed, this, &PresenterSource::moved);
}

QString SentencePresenterSource::lessonText() const
{
    return m_screen.view().lessonLabel;
}

QString SentencePresenterSource::foreignText() const
{
    return m_screen.view().sentence;
}

QString SentencePresenterSource::chineseText() const
{
    return m_screen.view().translation;
}

int SentencePresenterSource::recordNumber() const
{
    return m_screen.workingSet().currentRow();
}

int SentencePresenterSource::recordCount() const
{
    return m_screen.workingSet().rowCount();
}

void SentencePresenterSource::pressPlay()
{
    m_screen.pressPlay();
}

void SentencePresenterSource::pressStop()
{
    m_screen.pressStop();
}

void SentencePresenterSource::pressPrevious()
{
    m_screen.pressPrevious();
}

void SentencePresenterSource::pressNext()
{
    m_screen.pressNext();
}

void SentencePresenterSource::toFirstRecord()
{
    // As for words, the first record is reached through the grid's move with 1.
    m_screen.gridMoved(1);
}

void SentencePresenterSource::speakCurrent()
{
    const SentenceReading::View &v = m_screen.view();
    m_screen.playback().PlayRecordSound(SoundKind::Foreign, v.mute, v.speed);
}

// Only sentence reading is told when the presenter shows or hides; the word adapter keeps the
// empty default.
void SentencePresenterSource::presenterShown(bool showing)
{
    m_screen.setPresenterShowing(showing);
}
