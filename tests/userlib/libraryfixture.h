#pragma once

#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "userlib/textprompt.h"

#include "testsupport.h"

#include <QList>
#include <QStringList>

#include <optional>

// Answers the library's input boxes from a script; an exhausted script cancels.
class ScriptedPrompt : public TextPrompt
{
public:
    std::optional<QString> askText(const QString &title, const QString &prompt) override;

    QList<std::optional<QString>> answers;
    QStringList asked; // "title|prompt"
};

// A temporary program folder with an empty user database bound as "User_Data", the
// built-in text keys, and the context the library modules take.
class LibraryDatabase
{
public:
    LibraryDatabase();

    // Lets the one-shot loaders run.
    void settle();
    // Every row of the six library tables, for comparing the whole library before and after.
    QStringList snapshot();
    // The rows of a query on "User_Data", each as its columns joined by '|'.
    QStringList rows(const QString &sql, const QVariantMap &values = {});
    void exec(const QString &sql);
    // The texts of every box shown so far.
    QStringList messages() const;

    TestProgram program;
    Databases databases;
    FieldCodec codec;
    ScriptedPrompt prompt;
    AppContext &context;
};
