/*
 * Builds the word memorising screen's logic on top of StudyModule. spec() gives the book, the
 * settings keys, the working table, the grid columns and the study scheme, and the constructor
 * adds the four modes in the order of the Page values. Each load may offer to resume a test page
 * left unfinished; otherwise it loads a fresh lesson. It then places the working set on a row and
 * calls the current mode's loaded(). Main-window keys are taken only on the follow-reading page.
 */
#include "wordmemorising.h"

#include "base/appcontext.h"
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"

StudySpec WordMemorising::spec()
{
    namespace K = Keys::WordSteno;
    return {ModuleKind::WordMemorising,
            BookKind::Word,
            {K::Lesson, K::ZvSpeakCiShu, K::ChiSpeakCiShu, K::JGTime, K::SpeakChinese, K::RandomOrder,
             K::Mute, Keys::SystemSet::Sound_TS},
            QStringLiteral("WordTemp"),
            Schema::wordTempScript(),
            DbName::WordData,
            studyScheme(ModuleKind::WordMemorising, Keys::WordSteno::ZvSpeakCiShu,
                        Keys::WordSteno::ChiSpeakCiShu, Keys::WordSteno::JGTime,
                        Keys::WordSteno::SpeakChinese, Keys::WordSteno::LoopSpeak, false),
            UnfinishedStore::Screen::WordMemorising,
            WorkingSetModel::wordColumns()};
}

WordMemorising::WordMemorising(AppContext &context, QObject *parent)
    : StudyModule(context, spec(), parent)
{
    // Added in the order of the Page values (Browse 0 to Spelling 3), which the page checks in
    // this class compare against.
    addMode(std::make_unique<WordBrowseMode>(*this));
    addMode(std::make_unique<FollowReadingMode>(*this));
    addMode(std::make_unique<WordByWordMode>(*this));
    addMode(std::make_unique<SpellingMode>(*this));
    // Without a recorder m_recording stays null, so every use of it below is guarded.
    if (context.recorder)
        m_recording = std::make_unique<RecordingBlock>(*context.recorder, context.messenger,
                                                       RecordingBlock::Module::WordMemorising);
}

WordMemorising::~WordMemorising() = default;

void WordMemorising::startScreen()
{
    if (m_recording)
        m_recording->Fill();
    showStoredSettings();
    openFirstMode(QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"));
}

void WordMemorising::allModesCompleted()
{
    StudyModule::allModesCompleted();
    // renderScreen() puts the "ok" icon on the full-screen button when this is 2.
    m_view.fullScreenPicture = 2;
    m_view.positionLabel = modeCaptions().at(0);
}

void WordMemorising::release()
{
    StudyModule::release();
    m_playback.clearAutoSpeak();
    if (m_recording)
        m_recording->Leave();
}

bool WordMemorising::mainWindowKey(Key key)
{
    // On any other page the key goes back to the caller by returning false.
    if (m_view.page != FollowReading)
        return false;
    FollowReadingMode &f = follow();
    switch (key) {
    case Key::Enter:
    case Key::Space:
        // While playback runs by itself, Enter and Space are left untaken.
        if (m_playback.autoPlaying())
            return false;
        f.pressSpeak();
        return true;
    case Key::Left:
        if (!f.view().previousEnabled)
            return false;
        f.pressPrevious();
        return true;
    case Key::Right:
        if (!f.view().nextEnabled)
            return false;
        f.pressNext();
        return true;
    }
    return false;
}

void WordMemorising::modeEntered()
{
    if (m_view.page != Browse)
        showTestSettings(true);
}

void WordMemorising::loadTimerFired()
{
    bool restored = false;
    // Only a test page whose store reports progress 1 is offered a resume. The question is looked
    // up with the page counted from 1, so Spelling (3) asks with 4.
    if (m_view.page != Browse && m_store->finishProgress() == 1) {
        const UnfinishedStore::Question question = resumeQuestion(m_view.page + 1);
        if (question != UnfinishedStore::Question::None && m_store->ask(m_ctx.messenger, question)) {
            const int row = m_store->recordRow();
            // Word by word and spelling pass true to reset; follow-reading passes false.
            m_store->reset(m_view.page == WordByWord || m_view.page == Spelling);
            // With nothing saved to go back to, the lesson starts afresh.
            restored = m_store->restore(m_set.table());
            if (restored) {
                m_set.reload();
                m_model.refresh();
                if (m_view.page == FollowReading)
                    follow().resumeAt(row);
            }
        } else {
            m_store->reset(true);
        }
    }
    if (!restored)
        loadLesson(randomSeed());
    // A restored follow-reading page skips the move to the first row, so the row it was given is
    // not overwritten.
    if (!restored || m_view.page != FollowReading) {
        m_set.first();
        afterScroll();
    }
    m_view.positionLabel = currentMode().caption();
    m_view.gridRow = m_set.currentRow();
    // Runs last, once the set is loaded and positioned, because modes read the current row.
    currentMode().loaded();
}

void WordMemorising::afterScroll()
{
    // With an empty set there is no current row for the grid or the base class.
    if (m_set.isEmpty())
        return;
    m_view.gridRow = m_set.currentRow();
    StudyModule::afterScroll();
}
