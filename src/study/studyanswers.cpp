#include "study/studyanswers.h"

#include "coursedata/catalogue.h"
#include "lessonworkingset.h"
#include "review/reviewstore.h"
#include "shell/appcontext.h"

#include <QFileInfo>
#include <QtDebug>

void recordStudyAnswer(AppContext &context, const WordRecord &record, ReviewMode mode,
                       const StudyAnswer &answer)
{
    if (!context.reviews || !record.danCi || record.danCi->trimmed().isEmpty())
        return;
    QString book =
        context.databases ? QFileInfo(context.databases->file(DbName::WordData)).fileName() : QString();
    if (book.isEmpty())
        book = record.book;
    const DbStatus status =
        context.reviews->record(ReviewItemKey::of(book, *record.danCi), gradeFor(mode, answer), mode,
                                answer.answerMs, meaningText(record));
    if (!status.ok())
        qWarning("review log: %s", qPrintable(status.text()));
}
