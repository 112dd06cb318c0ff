#pragma once

#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class Messenger;

// Logical names under which the modules reach the databases.
namespace DbName {
inline const QString ForeignVoice = QStringLiteral("Foreign_Voice");
inline const QString MenuData = QStringLiteral("Menu_Data");
inline const QString UserData = QStringLiteral("User_Data");
inline const QString Grammar = QStringLiteral("Grammar");
inline const QString ResourceData = QStringLiteral("Resource_Data");
inline const QString UnFinishedDB = QStringLiteral("UnFinishedDB");
inline const QString WordData = QStringLiteral("Word_Data");
inline const QString SentenceData = QStringLiteral("Sentence_Data");
inline const QString VoicesName = QStringLiteral("VoicesName");
inline const QString Memory = QStringLiteral("MEMORY");
} // namespace DbName

// The database files of the program folder and their bindings.
//
// Threads: bindCourseDatabases(), bindVoiceNames(), disconnectModuleDatabases() and
// OpenSelectBook_DBFile() run on the UI thread (the last one shows message boxes). The
// Databases object they work on may be used from the menu workers at the same time.
class CourseCatalogue
{
public:
    struct Entry
    {
        QString name;
        QString file; // relative to the program folder, as the catalogue writes it
        bool encrypted;
        Schema::Store store;
    };

    // The files with a fixed name; the two book databases are bound per book.
    static const QList<Entry> &fixedEntries();
    // The folder of a book kind's files: "Data" for word books, "data" for sentence books
    // (the same folder, found without regard to letter case).
    static QString bookFolder(BookKind kind);
    static QString bookDatabaseName(BookKind kind);

    // password: the course password, the same for every encrypted file.
    CourseCatalogue(Databases &databases, Messenger &messenger, const QByteArray &password);

    // At main window creation: "Foreign_Voice", "Menu_Data", "User_Data", "Grammar",
    // "Resource_Data" and the plain "UnFinishedDB". Opens nothing.
    void bindCourseDatabases();
    // At start-up window creation: "VoicesName".
    void bindVoiceNames();
    // What leaving a module drops: every connection but "UnFinishedDB" and "MEMORY".
    void disconnectModuleDatabases();

    // Rebinds "Word_Data" or "Sentence_Data" to the file of the named book in the menu
    // catalogue. A book that is missing from the catalogue, has no file name or whose file
    // does not exist is reported with a box (one for each of these three that applies); a
    // missing file leaves the previous binding in place. A word book is connected at once.
    // Returns an engine error (the catalogue cannot be read, the word book cannot be opened);
    // the reported cases are not errors.
    DbStatus OpenSelectBook_DBFile(BookKind kind, const QString &bookName);

    // "今日复习" is a word book, and a sentence book, made afresh from the review log whenever
    // it is opened; the maker writes the file of the kind asked and returns its path, empty
    // when it could not be made.
    static QString todayReviewName() { return QStringLiteral("今日复习"); }
    static QString todayReviewFileName(BookKind kind = BookKind::Word)
    {
        return kind == BookKind::Word ? QStringLiteral("TodayReview.dat")
                                      : QStringLiteral("TodayReviewSentences.dat");
    }
    void setTodayReviewMaker(std::function<QString(BookKind)> maker) { m_todayReview = std::move(maker); }
    bool hasTodayReview() const { return bool(m_todayReview); }

    Databases &databases() { return m_databases; }

private:
    void reportMissingBook(const QString &bookName);

    Databases &m_databases;
    Messenger &m_messenger;
    QByteArray m_password;
    std::function<QString(BookKind)> m_todayReview;
};
