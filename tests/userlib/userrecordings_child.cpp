// A stand-in for the program as far as the background recordings go: opens a learner's
// library and fills in its missing recordings with the real synthesizer, then exits. The
// kill test stops it with SIGKILL half-way and starts it again.

#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "speech/phrasetable.h"
#include "speech/speechservice.h"
#include "userlib/userrecordings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: userrecordings_child <u_Data.dat> <password>\n";
        return 2;
    }
    Databases databases;
    databases.bind(DbName::UserData, args[1], args[2].toUtf8());
    const FieldCodec codec;
    const PhraseTable phrases;
    UserRecordings recordings(databases, codec, SpeechService::instance(),
                              [&phrases](const QString &text, const QString &meaning) {
                                  return makeEntryRecordings(text, meaning, phrases);
                              });
    QObject::connect(&recordings, &UserRecordings::finished, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&recordings, &UserRecordings::progressed, [](int done, int total) {
        QTextStream(stdout) << UserRecordings::progressText(done, total) << Qt::endl;
    });
    recordings.wake();
    if (!recordings.isBusy())
        return 0;
    return QCoreApplication::exec();
}
