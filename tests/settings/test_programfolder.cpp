/*
 * Checks that ProgramFolder resolves relative names against the folder given to setPath: either
 * separator and any letter case lead to the spelling on disk, and the current working folder plays
 * no part. Each test clears the path at its end so that no other test inherits it.
 */
#include "settings/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFolder, ResolvesNamesWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    QFile f(dir.path() + QStringLiteral("/data/u_Data.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    ProgramFolder::setPath(dir.path());
    const QString expected = dir.path() + QStringLiteral("/data/u_Data.dat");
    // Backslashes and each mix of case below must all come back as the one file created above,
    // spelled as it is on disk.
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("data\\u_Data.dat")), expected);
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("Data/U_DATA.dat")), expected);
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("DATA\\U_data.DAT")), expected);
    // Missing parts keep their spelling, below the part that matched.
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("Data\\New.dat")),
              dir.path() + QStringLiteral("/data/New.dat"));
    EXPECT_TRUE(ProgramFolder::path().endsWith(u'/'));
    ProgramFolder::setPath({});
}

TEST(ProgramFolder, NeverTheCurrentFolder)
{
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    ProgramFolder::setPath(program.path());
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    EXPECT_TRUE(ProgramFolder::file(QStringLiteral("Config.ini")).startsWith(program.path()));
    QDir::setCurrent(before);
    ProgramFolder::setPath({});
}
