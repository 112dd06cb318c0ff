/*
 * Turns a study screen's mode button into the review mode it tests, and writes judged answers to
 * the review store. reviewModeOf maps a module and a 1-based button number to a ReviewMode, or to
 * nullopt for buttons that judge nothing. recordJudgedAnswer uses that mapping to decide whether
 * to log at all. It then builds the grading input and warns in the debug log when the write fails.
 */
#include "studyanswers.h"

#include "review/reviewstore.h"
#include "sentencereading.h"
#include "wordmemorising.h"
#include "wordreview.h"

#include <QtDebug>

std::optional<ReviewMode> reviewModeOf(ModuleKind module, int mode)
{
    // `mode` is the screen's mode button, one more than its page.
    switch (module) {
    case ModuleKind::WordMemorising:
        if (mode == WordMemorising::WordByWord + 1)
            return ReviewMode::WordByWord;
        if (mode == WordMemorising::Spelling + 1)
            return ReviewMode::Spelling;
        break;
    case ModuleKind::WordReview:
        if (mode == WordReview::Recall + 1)
            return ReviewMode::Recall;
        if (mode == WordReview::Choose + 1)
            return ReviewMode::ListenChoose;
        if (mode == WordReview::Dictation + 1)
            return ReviewMode::Dictation;
        break;
    case ModuleKind::SentenceReading:
        if (mode == SentenceReading::Input + 1)
            return ReviewMode::SentenceInput;
        break;
    default:
        break;
    }
    // Unknown modules and non-judging buttons fall through to nullopt, and recordJudgedAnswer
    // treats that as nothing to record.
    return std::nullopt;
}

DbStatus recordJudgedAnswer(ReviewStore &store, const JudgedAnswer &answer)
{
    const std::optional<ReviewMode> mode = reviewModeOf(answer.module, answer.mode);
    // Nothing is written for a non-judging mode, an empty book or an item that is only whitespace.
    // The caller then gets a default-constructed status.
    if (!mode || answer.book.isEmpty() || answer.item.trimmed().isEmpty())
        return {};
    // The answer time is capped at INT_MAX ms before it is narrowed to int. Typing modes pass the
    // trimmed item's length ("  apple " gives 5); other modes pass 0.
    const StudyAnswer graded{answer.right, answer.helped, int(std::min<qint64>(answer.answerMs, INT_MAX)),
                             isTypingMode(*mode) ? int(answer.item.trimmed().size()) : 0};
    const DbStatus status = store.record(ReviewItemKey::of(answer.book, answer.item), gradeFor(*mode, graded),
                                         *mode, graded.answerMs, answer.meaning);
    if (!status.ok())
        qWarning("review log: %s", qPrintable(status.text()));
    return status;
}
