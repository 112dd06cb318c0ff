/*
 * Keeps the full-screen view in step with one PresenterSource and turns the presenter's buttons,
 * keys and menu into presses of the module's own buttons. show() binds a source and copies its
 * texts, and while the view shows, the source's moved signal refreshes it. Every change ends in
 * changed(), which the window renders. The autoSpeak flag in the shared ShellState decides which
 * menu item is enabled and whether a step stops playback first.
 */
#include "fullscreen.h"

#include "base/appcontext.h"
#include "base/modulekind.h"

FullScreenPresenter::FullScreenPresenter(ShellState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
}

bool FullScreenPresenter::studyModuleHosted() const
{
    // m_source is a QPointer, so a destroyed module makes this false.
    return m_source && (m_state.moduleKind == int(ModuleKind::WordMemorising) ||
                        m_state.moduleKind == int(ModuleKind::SentenceReading));
}

void FullScreenPresenter::copyFromSource()
{
    if (!studyModuleHosted())
        return;
    m_view.lesson = m_source->lessonText().trimmed();
    m_view.foreign = m_source->foreignText().trimmed();
    m_view.chinese = m_source->chineseText().trimmed();
    // For example, record 3 of 56 gives "3/56".
    m_view.position =
        QString::number(m_source->recordNumber()) + u'/' + QString::number(m_source->recordCount());
}

void FullScreenPresenter::followTheFlag()
{
    // While auto-speaking, only stop is offered; otherwise only auto-play is.
    m_view.autoPlayEnabled = !m_state.autoSpeak;
    m_view.stopEnabled = m_state.autoSpeak;
}

void FullScreenPresenter::show(PresenterSource *source)
{
    if (m_source != source) {
        // The moved link is rebuilt only when the source changes, so calling show() again for the
        // same module does not connect it twice.
        disconnect(m_movedConnection);
        m_source = source;
        if (source) {
            // A module that goes takes the presenter with it.
            connect(source, &QObject::destroyed, this, &FullScreenPresenter::close);
            m_movedConnection = connect(source, &PresenterSource::moved, this, [this] {
                if (!m_view.showing)
                    return;
                copyFromSource();
                followTheFlag();
                emit changed();
            });
        }
    }
    m_view.showing = true;
    if (m_source)
        m_source->presenterShown(true);
    copyFromSource();
    followTheFlag();
    emit changed();
}

void FullScreenPresenter::close()
{
    if (!m_view.showing)
        return;
    m_view.showing = false;
    if (m_source)
        m_source->presenterShown(false);
    emit changed();
}

void FullScreenPresenter::pressPlay()
{
    if (studyModuleHosted())
        m_source->speakCurrent();
}

void FullScreenPresenter::pressPrevious()
{
    if (!studyModuleHosted())
        return;
    // Stopping first keeps auto-play from running on past the manual step.
    if (m_state.autoSpeak)
        m_source->pressStop();
    m_source->pressPrevious();
}

void FullScreenPresenter::pressNext()
{
    if (!studyModuleHosted())
        return;
    if (m_state.autoSpeak)
        m_source->pressStop();
    // At the last record, for example 56/56, ">" wraps round to the first.
    if (m_source->recordNumber() != m_source->recordCount())
        m_source->pressNext();
    else
        m_source->toFirstRecord();
}

bool FullScreenPresenter::key(Key key)
{
    if (!m_view.showing)
        return false;
    switch (key) {
    case Key::Enter:
    case Key::Right:
        pressNext();
        return true;
    case Key::Left:
        pressPrevious();
        return true;
    case Key::Space:
        // Space is still consumed while auto-speaking; only the single play is skipped.
        if (!m_state.autoSpeak)
            pressPlay();
        return true;
    case Key::Escape:
        close();
        return true;
    }
    return false;
}

void FullScreenPresenter::menuAutoPlay()
{
    if (!studyModuleHosted())
        return;
    m_source->pressPlay();
    // The flags are set here directly, and the next moved signal recomputes them from autoSpeak.
    m_view.stopEnabled = true;
    m_view.autoPlayEnabled = false;
    emit changed();
}

void FullScreenPresenter::menuStop()
{
    if (!studyModuleHosted())
        return;
    if (m_state.autoSpeak)
        m_source->pressStop();
    m_view.stopEnabled = false;
    m_view.autoPlayEnabled = true;
    emit changed();
}

void FullScreenPresenter::menuEsc()
{
    if (studyModuleHosted())
        close();
}
