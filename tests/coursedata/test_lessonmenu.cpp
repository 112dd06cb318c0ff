/*
 * Checks the lesson menu built from the catalogue and user databases, the selection kept while
 * clicking through it, and the saving of learner words. The fixture binds a MenuData and a
 * UserData database under the test program's data folder and creates their schemas, so each test
 * starts from empty tables. Tests insert rows with exec, call buildLessonTree to get a tree of
 * books, units and lessons, and compare captions through names. Selection tests drive
 * LessonSelection's click and store and then read the resulting Config.ini.
 */
#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/lessonmenu.h"
#include "coursedata/schema.h"
#include "coursedata/userwords.h"
#include "settings/settingskeys.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

class LessonMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both files are created when absent, each with the same password.
        db.bind(DbName::MenuData, program.folder() + QStringLiteral("data/m_Data.dat"), "pw",
                Databases::Open::CreateIfMissing);
        db.bind(DbName::UserData, program.folder() + QStringLiteral("data/u_Data.dat"), "pw",
                Databases::Open::CreateIfMissing);
        ASSERT_TRUE(Schema::create(db, DbName::MenuData, Schema::Store::Menu).ok());
        ASSERT_TRUE(Schema::create(db, DbName::UserData, Schema::Store::User).ok());
    }

    void exec(const QString &name, const QString &sql)
    {
        const DbStatus s = db.exec(name, sql);
        // Failing with the database's own error text makes a bad SQL string easy to spot.
        ASSERT_TRUE(s.ok()) << s.text().toStdString();
    }

    static QStringList names(const QList<LessonMenuNode> &nodes)
    {
        QStringList list;
        // Captions carry their 1-based position, as in "1.基础词汇", and a ✓ is appended to checked
        // nodes so one string list checks both names and marks.
        for (const LessonMenuNode &n : nodes)
            list << n.caption() + (n.checked ? QStringLiteral("✓") : QString());
        return list;
    }

    TestProgram program;
    Databases db;
};

TEST_F(LessonMenuTest, TreeFromCatalogueWithUserBookAndCheckMarks)
{
    // IDs are inserted out of order, so the expected captions show that books, units and lessons
    // are listed by ID, not by insertion order.
    exec(DbName::MenuData,
         QStringLiteral(
             "insert into TB_cBook (ID, Book, DBFileName) values (2, '主题词汇', 'c_ZT.dat'), (1, "
             "'基础词汇', 'c_JC.dat'),"
             " (3, '用户词库', 'u_Data.dat');"
             "insert into TB_cUnit (ID, Book, Unit) values (1, '基础词汇', '实用单词1000个'), (2, "
             "'主题词汇', '数字');"
             "insert into TB_cLesson (ID, Book, Unit, Lesson) values (2, '基础词汇', '实用单词1000个', "
             "'第2组'),"
             " (1, '基础词汇', '实用单词1000个', '第1组'), (3, '主题词汇', '数字', '数字第1组');"
             // The catalogue's own rows for the learner's book are ignored: they come from User_Data.
             "insert into TB_cUnit (ID, Book, Unit) values (9, '用户词库', '不该出现');"));
    exec(DbName::UserData,
         QStringLiteral(
             "insert into TB_cUnit (Book, Unit) values ('用户词库', '我的单元');"
             "insert into TB_cLesson (Book, Unit, Lesson) values ('用户词库', '我的单元', '我的第1课');"));

    const CurrentLesson current{QStringLiteral("基础词汇"), QStringLiteral("实用单词1000个"),
                                QStringLiteral("第2组")};
    QList<LessonMenuNode> books;
    const DbStatus s = buildLessonTree(db, BookKind::Word, &current, &books);
    ASSERT_TRUE(s.ok()) << s.text().toStdString();
    // The book, unit and lesson on the current path are all checked; their siblings are not.
    EXPECT_EQ(names(books), (QStringList{QStringLiteral("1.基础词汇✓"), QStringLiteral("2.主题词汇"),
                                         QStringLiteral("3.用户词库")}));
    EXPECT_EQ(names(books[0].children), QStringList{QStringLiteral("1.实用单词1000个✓")});
    EXPECT_EQ(names(books[0].children[0].children),
              (QStringList{QStringLiteral("1.第1组"), QStringLiteral("2.第2组✓")}));
    // Lessons sit at level 3 of the tree.
    EXPECT_EQ(books[0].children[0].children[1].level, 3);
    // The learner's book takes its unit and lesson from UserData, so the catalogue's unit 9 does
    // not appear.
    EXPECT_EQ(names(books[2].children), QStringList{QStringLiteral("1.我的单元")});
    EXPECT_EQ(names(books[2].children[0].children), QStringList{QStringLiteral("1.我的第1课")});

    // Without a hosted module nothing is checked.
    QList<LessonMenuNode> unchecked;
    ASSERT_TRUE(buildLessonTree(db, BookKind::Word, nullptr, &unchecked).ok());
    EXPECT_FALSE(unchecked[0].checked);

    // "今日复习" ends the menus when the program has it, checked when it is the lesson.
    const CurrentLesson today{QStringLiteral("今日复习"), QStringLiteral("今日复习"),
                              QStringLiteral("今日复习")};
    QList<LessonMenuNode> withToday;
    // The trailing true asks for a 今日复习 entry after the books, holding one unit and one lesson of
    // the same name.
    ASSERT_TRUE(buildLessonTree(db, BookKind::Word, &today, &withToday, true).ok());
    EXPECT_EQ(names(withToday), (QStringList{QStringLiteral("1.基础词汇"), QStringLiteral("2.主题词汇"),
                                             QStringLiteral("3.用户词库"), QStringLiteral("4.今日复习✓")}));
    EXPECT_EQ(names(withToday[3].children[0].children), QStringList{QStringLiteral("1.今日复习✓")});
    EXPECT_EQ(withToday[3].children[0].children[0].level, 3);
    QList<LessonMenuNode> sentences;
    // With no current lesson, the appended entry is present for sentences too but is unchecked.
    ASSERT_TRUE(buildLessonTree(db, BookKind::Sentence, nullptr, &sentences, true).ok());
    ASSERT_FALSE(sentences.isEmpty());
    EXPECT_EQ(sentences.last().name, QStringLiteral("今日复习"));
    EXPECT_FALSE(sentences.last().checked);
}

TEST_F(LessonMenuTest, SameUnitNameInTwoBooksListsBothUnitsLessons)
{
    exec(DbName::MenuData,
         QStringLiteral(
             "insert into TB_jBook (ID, Book, DBFileName) values (1, 'A', 'a.dat'), (2, 'B', 'b.dat');"
             "insert into TB_jUnit (ID, Book, Unit) values (1, 'A', '共同'), (2, 'B', '共同');"
             "insert into TB_jLesson (ID, Book, Unit, Lesson) values (1, 'A', '共同', 'A课'), (2, 'B', "
             "'共同', 'B课');"));
    QList<LessonMenuNode> books;
    // Lessons are matched by unit name, so the 共同 unit in each book lists the lessons of both
    // books.
    ASSERT_TRUE(buildLessonTree(db, BookKind::Sentence, nullptr, &books).ok());
    ASSERT_EQ(books.size(), 2);
    for (const LessonMenuNode &book : books)
        EXPECT_EQ(names(book.children[0].children),
                  (QStringList{QStringLiteral("1.A课"), QStringLiteral("2.B课")}));
}

TEST_F(LessonMenuTest, MissingCatalogueIsAnErrorNotACrash)
{
    Databases empty;
    // Bound without CreateIfMissing to a file that does not exist, so opening the catalogue fails.
    empty.bind(DbName::MenuData, program.folder() + QStringLiteral("data/none.dat"), "pw");
    QList<LessonMenuNode> books;
    EXPECT_FALSE(buildLessonTree(empty, BookKind::Word, nullptr, &books).ok());
    // On failure the output list stays empty.
    EXPECT_TRUE(books.isEmpty());
}

TEST_F(LessonMenuTest, SelectionClearsLowerLevelsAndStoresSixKeysInOrder)
{
    LessonSelection sel;
    // click takes a level, an index and a name, and returns true only when a level-3 click
    // completes a book, unit and lesson.
    EXPECT_FALSE(sel.click(1, 0, QStringLiteral("基础词汇")));
    EXPECT_FALSE(sel.click(2, 1, QStringLiteral("实用单词1000个")));
    EXPECT_TRUE(sel.click(3, 4, QStringLiteral("实用单词1000个第5组")));
    EXPECT_EQ(sel.lesson(), (CurrentLesson{QStringLiteral("基础词汇"), QStringLiteral("实用单词1000个"),
                                           QStringLiteral("实用单词1000个第5组")}));
    // Picking a new book drops the unit and lesson chosen under the old one.
    EXPECT_FALSE(sel.click(1, 2, QStringLiteral("主题词汇")));
    EXPECT_TRUE(sel.Scene_Menu_Str02.isEmpty());
    EXPECT_TRUE(sel.Scene_Menu_Str03.isEmpty());
    // A lesson click with no name returns false and clears the book as well.
    EXPECT_FALSE(sel.click(3, 0, QString()));
    EXPECT_TRUE(sel.Scene_Menu_Str01.isEmpty());

    sel.click(1, 0, QStringLiteral("基础词汇"));
    sel.click(2, 1, QStringLiteral("实用单词1000个"));
    sel.click(3, 4, QStringLiteral("第5组"));
    // store writes an index and a name for the book, the unit and the lesson, six keys in that
    // order, under the section and c prefix that WordLesson gives.
    sel.store(program.settings, Keys::VoiceRepeat::WordLesson);
    EXPECT_EQ(
        program.readFile(QStringLiteral("Config.ini")),
        QStringLiteral("[VoiceRepeat]\ncBookIdx=0\ncBookName=基础词汇\ncUnitIdx=1\ncUnitName=实用单词1000个\n"
                       "cLessonIdx=4\ncLessonName=第5组\n")
            .toUtf8());
}

TEST_F(LessonMenuTest, CurrentLessonDefaults)
{
    // Nothing is stored yet, so each read returns the built-in default for its kind.
    EXPECT_EQ(readCurrentLesson(program.settings, Keys::WordSteno::Lesson, BookKind::Word).lesson,
              QStringLiteral("实用单词1000个第1组"));
    EXPECT_EQ(readCurrentLesson(program.settings, Keys::Game01.Lesson, BookKind::Sentence).book,
              QStringLiteral("常用口语300句"));
    program.settings.writeString(QStringLiteral("Sentence"), QStringLiteral("UnitName"),
                                 QStringLiteral("常用口语300句下"));
    // The stored unit name is used, but the lesson still falls back to its default, which does not
    // follow that unit.
    const CurrentLesson s = readCurrentLesson(program.settings, Keys::Sentence::Lesson, BookKind::Sentence);
    EXPECT_EQ(s.unit, QStringLiteral("常用口语300句下"));
    EXPECT_EQ(s.lesson, QStringLiteral("常用口语300句上第1组"));
}

TEST_F(LessonMenuTest, SavingWordsToTheLibraryMatchesNamesWithQuotesExactly)
{
    const FieldCodec codec;
    const WordEntry word{QStringLiteral("così"), QStringLiteral("/koˈzi/"), QStringLiteral("adv."),
                         QStringLiteral("这样；如此")};
    // The unit and lesson contain single quotes, and the lesson's text would match other rows if
    // its quotes were not kept as data; the checks below show that names are compared exactly.
    const QString unit = QStringLiteral("L'unità");
    const QString lesson = QStringLiteral("x') or ('1'='1");
    // The existence check compares against the encoded DanCi, since that is what the table stores.
    const QString encoded = codec.encode(Field::DanCi, word.danCi);
    EXPECT_FALSE(PDUserWordExists(db, unit, lesson, encoded));
    ASSERT_TRUE(appendUserWord(db, codec, word, unit, lesson).ok());
    EXPECT_TRUE(PDUserWordExists(db, unit, lesson, encoded));
    // Changing only the lesson or only the unit must miss the row.
    EXPECT_FALSE(PDUserWordExists(db, unit, QStringLiteral("x"), encoded));
    EXPECT_FALSE(PDUserWordExists(db, QStringLiteral("L"), lesson, encoded));

    Query q(db, DbName::UserData, QStringLiteral("select * From TB_Word"));
    ASSERT_TRUE(q.open().ok());
    ASSERT_TRUE(q.next());
    // DanCi is stored exactly as encoded, CiYi decodes back to the entry's meaning, the book is
    // set to 用户词库 and no sound is stored.
    EXPECT_EQ(q.text(QStringLiteral("DanCi")), encoded);
    EXPECT_EQ(codec.decode(Field::CiYi, q.text(QStringLiteral("CiYi"))), word.ciYi);
    EXPECT_EQ(q.text(QStringLiteral("Book")), QStringLiteral("用户词库"));
    EXPECT_TRUE(q.isNull(QStringLiteral("Sound_Zv")));
}

} // namespace
