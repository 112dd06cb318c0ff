/*
 * Exercises UserLibrary against a real LibraryDatabase fixture, with a scripted prompt that
 * supplies typed names and a recording messenger that captures questions and warnings. Most tests
 * run once per BookKind through the Library fixture; its helpers queue a prompt answer, call the
 * library and then settle the database, and its SQL helpers read the unit, group and entry tables
 * named by the kind's LibraryKind. LibraryNames checks a table of name-validation cases against a
 * fixed set of units and groups. LibraryFailures installs an aborting SQLite trigger and checks
 * that the failed operation is rolled back. The last two tests fill a real disk and load a saved
 * word the way the study modules do.
 */
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "study/lessonworkingset.h"
#include "userlib/userlibrary.h"

#include "fulldisk.h"
#include "libraryfixture.h"

#include <gtest/gtest.h>

// Lets googletest print QString values readably in failure messages. It is defined at global
// scope, where QString lives, so googletest's lookup finds it.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Focus = UserLibrary::Focus;

// Builds one UserLibrary per parameter. db is declared first, so it is constructed before lib,
// which takes its context and prompt. kind is bound to the description LibraryKind::of returns for
// the parameter and supplies the table and column names used by the SQL below.
class Library : public ::testing::TestWithParam<BookKind>
{
protected:
    Library()
        : kind(LibraryKind::of(GetParam()))
        , lib(GetParam(), db.context, db.prompt)
    {
        // Every focus request is appended in order; the tests read focus.last() to see where the
        // library last sent the cursor.
        QObject::connect(&lib, &UserLibrary::focusRequested, [this](Focus f) { focus << f; });
    }

    void start()
    {
        lib.start();
        db.settle();
    }
    void addUnit(const QString &name)
    {
        // addUnit asks for the name through the prompt, so the answer is queued first; settle()
        // then lets the loads it triggers finish.
        db.prompt.answers = {name};
        lib.addUnit();
        db.settle();
    }
    void addGroup(const QString &name)
    {
        db.prompt.answers = {name};
        lib.addGroup();
        db.settle();
    }
    void selectUnit(const QString &name)
    {
        // indexOf gives -1 for an unknown name, and -1 is passed to the library as is; the
        // qsizetype result is narrowed to int for the call.
        lib.selectUnit(int(lib.units().indexOf(name)));
        db.settle();
    }
    void selectGroup(const QString &name)
    {
        lib.selectGroup(int(lib.groups().indexOf(name)));
        db.settle();
    }
    void put(const QString &unit, const QString &group, const QString &text,
             const QString &meaning = QStringLiteral("意思"))
    {
        LibraryEntry e;
        e.text = text;
        e.meaning = meaning;
        ASSERT_TRUE(lib.store().insertEntry(unit, group, e).ok());
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const RecordingMessenger::Shown &s : db.program.messenger.shown)
            texts << s.text;
        return texts;
    }
    // "unit|group" of every group, in order.
    QStringList groupRows()
    {
        // The book column comes third, so each row reads "unit|group|book".
        return db.rows(QStringLiteral("select Unit, Lesson, Book from ") + kind.lessonTable +
                       QStringLiteral(" order by ID"));
    }
    // "unit|group|text" of every entry, decoded, in order.
    QStringList entryRows()
    {
        QStringList out;
        for (const QString &row :
             db.rows(QStringLiteral("select Unit, Lesson, ") + kind.textColumn + QStringLiteral(" from ") +
                     kind.itemTable + QStringLiteral(" order by ID"))) {
            const QStringList parts = row.split(u'|');
            // Unit and group are stored in plain text, but the text column is enciphered, so only
            // the third part is decoded with the codec.
            out << parts.at(0) + u'|' + parts.at(1) + u'|' + db.codec.decode(kind.textField, parts.at(2));
        }
        return out;
    }
    QStringList entryTexts() const
    {
        QStringList out;
        // Only the entries of the currently selected group are listed, not the whole table.
        for (const LibraryEntry &e : lib.entries())
            out << e.text;
        return out;
    }

    LibraryDatabase db;
    const LibraryKind &kind;
    UserLibrary lib;
    QList<Focus> focus;
};

// The name generator gives readable suffixes (Words, Sentences) instead of parameter indices.
INSTANTIATE_TEST_SUITE_P(UserLibraries, Library, ::testing::Values(BookKind::Word, BookKind::Sentence),
                         [](const ::testing::TestParamInfo<BookKind> &info) {
                             return info.param == BookKind::Word ? "Words" : "Sentences";
                         });

TEST_P(Library, AnEmptyLibraryOffersOnlyANewUnit)
{
    start();
    EXPECT_TRUE(lib.units().isEmpty());
    EXPECT_TRUE(lib.groups().isEmpty());
    EXPECT_FALSE(lib.canRenameUnit());
    EXPECT_FALSE(lib.canDeleteUnit());
    EXPECT_FALSE(lib.canImportIntoUnit());
    EXPECT_FALSE(lib.canAddGroup());
    EXPECT_FALSE(lib.canAdd());
    EXPECT_TRUE(messages().isEmpty());
    // Buttons pressed anyway (a keyboard shortcut, a test) do nothing.
    lib.addGroup();
    lib.add();
    // An empty asked list shows that addGroup returned before prompting.
    EXPECT_TRUE(db.prompt.asked.isEmpty());
    EXPECT_TRUE(lib.browsing());
}

TEST_P(Library, ANewUnitComesWithItsFirstGroupAndGroupsCarryTheUnitsName)
{
    start();
    // The leading and trailing spaces are trimmed, so the unit is stored as "A". The prompt
    // records "title|label", and the new unit's first group is the unit name plus the first-group
    // suffix.
    addUnit(QStringLiteral("  A "));
    EXPECT_EQ(db.prompt.asked, QStringList{QStringLiteral("请输入|单元名称")});
    EXPECT_EQ(lib.units(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(lib.groups(), QStringList{QStringLiteral("A第1组")});
    EXPECT_EQ(db.rows(QStringLiteral("select Book, Unit from ") + kind.unitTable),
              QStringList{kind.book + QStringLiteral("|A")});
    EXPECT_EQ(groupRows(), QStringList{QStringLiteral("A|A第1组|") + kind.book});
    EXPECT_FALSE(lib.canDeleteUnit()) << "the only unit";

    // A typed group name gets the unit name as a prefix: "B" becomes "AB", and the new group
    // becomes the current one.
    addGroup(QStringLiteral("B"));
    EXPECT_EQ(db.prompt.asked.last(), QStringLiteral("请输入|组名称"));
    EXPECT_EQ(lib.groups(), (QStringList{QStringLiteral("A第1组"), QStringLiteral("AB")}));
    EXPECT_EQ(lib.group(), QStringLiteral("AB"));
    EXPECT_EQ(groupRows().last(), QStringLiteral("A|AB|") + kind.book);

    // Adding a unit selects it and shows only its own first group; with two units, deleting
    // becomes possible.
    addUnit(QStringLiteral("X"));
    EXPECT_EQ(lib.unit(), QStringLiteral("X"));
    EXPECT_EQ(lib.groups(), QStringList{QStringLiteral("X第1组")});
    EXPECT_TRUE(lib.canDeleteUnit());
    EXPECT_TRUE(messages().isEmpty());
}

// The library operation a NameCase drives.
enum class Op
{
    AddUnit,
    RenameUnit,
    AddGroup,
    RenameGroup
};

// One name-check case. answers are given to the prompt in order, and std::nullopt cancels the
// prompt; messages are the texts expected from the messenger; changes says whether the database
// should differ afterwards.
struct NameCase
{
    const char *what;
    Op op;
    QList<std::optional<QString>> answers;
    QStringList messages;
    bool changes;
};

// The name checks run on the word library; the sentence library shares its code and texts.
class LibraryNames : public ::testing::TestWithParam<NameCase>
{};

TEST_P(LibraryNames, AreCheckedBeforeAnythingIsWritten)
{
    LibraryDatabase db;
    UserLibrary lib(BookKind::Word, db.context, db.prompt);
    lib.start();
    db.settle();
    // Fixed starting state: units A, D and AX, with unit A holding groups A第1组 and AB, and A第1组
    // selected. The prompt and messenger records are then cleared so that only the case's own
    // questions and messages are counted.
    for (const char *unit : {"A", "D", "AX"}) {
        db.prompt.answers = {QString::fromUtf8(unit)};
        lib.addUnit();
        db.settle();
    }
    lib.selectUnit(0); // A, with groups A第1组 and AB
    db.settle();
    db.prompt.answers = {QStringLiteral("B")};
    lib.addGroup();
    db.settle();
    lib.selectGroup(0);
    db.settle();
    db.prompt.asked.clear();
    db.program.messenger.shown.clear();
    const QStringList before = db.snapshot();

    const NameCase &c = GetParam();
    db.prompt.answers = c.answers;
    switch (c.op) {
    case Op::AddUnit:
        lib.addUnit();
        break;
    case Op::RenameUnit:
        lib.renameUnit();
        break;
    case Op::AddGroup:
        lib.addGroup();
        break;
    case Op::RenameGroup:
        lib.renameGroup();
        break;
    }
    db.settle();

    QStringList shown;
    for (const RecordingMessenger::Shown &s : db.program.messenger.shown) {
        shown << s.text;
        // Every message in these cases carries the same title.
        EXPECT_EQ(s.title, QStringLiteral("提示"));
    }
    EXPECT_EQ(shown, c.messages);
    // Asked again after a taken name, and never again once a name was taken or refused.
    EXPECT_EQ(db.prompt.asked.size(), c.answers.size());
    EXPECT_EQ(db.snapshot() != before, c.changes);
}

// Ending of the taken-name message; each case prefixes it with the bracket and the name surrounded
// by spaces.
const QString kTaken = QStringLiteral("』已经存在，请重新输入！");

INSTANTIATE_TEST_SUITE_P(
    UserLibraries, LibraryNames,
    ::testing::Values(
        NameCase{"unit_blank",
                 Op::AddUnit,
                 {QStringLiteral("   ")},
                 {QStringLiteral("单元名称不能为空！")},
                 false},
        NameCase{"unit_cancelled", Op::AddUnit, {std::nullopt}, {}, false},
        NameCase{"unit_taken_then_cancelled",
                 Op::AddUnit,
                 {QStringLiteral("A"), std::nullopt},
                 {QStringLiteral("『 A ") + kTaken},
                 false},
        NameCase{"unit_taken_then_new",
                 Op::AddUnit,
                 {QStringLiteral("A"), QStringLiteral("E")},
                 {QStringLiteral("『 A ") + kTaken},
                 true},
        NameCase{"unit_case_counts", Op::AddUnit, {QStringLiteral("a")}, {}, true},
        NameCase{
            "rename_unit_blank", Op::RenameUnit, {QString()}, {QStringLiteral("单元名称不能为空！")}, false},
        NameCase{"rename_unit_same", Op::RenameUnit, {QStringLiteral(" A ")}, {}, false},
        NameCase{"rename_unit_taken",
                 Op::RenameUnit,
                 {QStringLiteral("D"), std::nullopt},
                 {QStringLiteral("『 D ") + kTaken},
                 false},
        NameCase{"rename_unit_taken_then_new",
                 Op::RenameUnit,
                 {QStringLiteral("D"), QStringLiteral("C")},
                 {QStringLiteral("『 D ") + kTaken},
                 true},
        NameCase{
            "group_blank", Op::AddGroup, {QStringLiteral(" ")}, {QStringLiteral("组名称不能为空！")}, false},
        NameCase{"group_taken",
                 Op::AddGroup,
                 {QStringLiteral("B"), std::nullopt},
                 {QStringLiteral("『 B ") + kTaken},
                 false},
        // "A" + "X第1组" is the first group of unit AX: lessons are studied by name alone.
        NameCase{"group_taken_in_another_unit",
                 Op::AddGroup,
                 {QStringLiteral("X第1组"), std::nullopt},
                 {QStringLiteral("『 X第1组 ") + kTaken},
                 false},
        NameCase{
            "rename_group_blank", Op::RenameGroup, {QString()}, {QStringLiteral("组名称不能为空！")}, false},
        NameCase{"rename_group_same", Op::RenameGroup, {QStringLiteral("第1组")}, {}, false},
        NameCase{"rename_group_taken",
                 Op::RenameGroup,
                 {QStringLiteral("B"), std::nullopt},
                 {QStringLiteral("『 B ") + kTaken},
                 false},
        NameCase{"rename_group_new",
                 Op::RenameGroup,
                 {QStringLiteral("B"), QStringLiteral("开始")},
                 {QStringLiteral("『 B ") + kTaken},
                 true}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.what); });

TEST(LibraryStore, AUnitRenameTakesEveryOccurrenceOfTheOldNameOutOfAGroupName)
{
    // Every occurrence of the old name is removed and the new name is then prepended. For example,
    // "ABA" with A renamed to C drops both A's, leaving "B", which becomes "CB". Matching is
    // case-sensitive, so "a第1组" only gains the prefix: "Ca第1组".
    struct
    {
        const char *group, *oldUnit, *newUnit, *renamed;
    } cases[] = {{"A第1组", "A", "C", "C第1组"},
                 {"AB", "A", "C", "CB"},
                 {"ABA", "A", "C", "CB"},
                 {"Lezione 1", "Lezione", "第一课", "第一课 1"},
                 {"a第1组", "A", "C", "Ca第1组"}};
    for (const auto &c : cases)
        EXPECT_EQ(LibraryStore::renamedGroup(QString::fromUtf8(c.group), QString::fromUtf8(c.oldUnit),
                                             QString::fromUtf8(c.newUnit)),
                  QString::fromUtf8(c.renamed))
            << c.group;
}

TEST_P(Library, RenamingUnitAToCRenamesItsGroupsEverywhere)
{
    start();
    addUnit(QStringLiteral("A"));
    addGroup(QStringLiteral("B"));
    // Unit AA also contains "A", but it is not the unit being renamed, so its group and entry keep
    // their names.
    addUnit(QStringLiteral("AA"));
    put(QStringLiteral("A"), QStringLiteral("A第1组"), QStringLiteral("uno"));
    put(QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("due"));
    put(QStringLiteral("AA"), QStringLiteral("AA第1组"), QStringLiteral("tre"));
    selectUnit(QStringLiteral("A"));

    db.prompt.answers = {QStringLiteral("C")};
    lib.renameUnit();
    db.settle();

    EXPECT_EQ(db.prompt.asked.last(), QStringLiteral("单元名改名|新单元名称"));
    // The renamed unit keeps its place: units stay in ID order, with C before AA.
    EXPECT_EQ(lib.units(), (QStringList{QStringLiteral("C"), QStringLiteral("AA")}));
    EXPECT_EQ(lib.unit(), QStringLiteral("C"));
    EXPECT_EQ(lib.groups(), (QStringList{QStringLiteral("C第1组"), QStringLiteral("CB")}));
    EXPECT_EQ(db.rows(QStringLiteral("select Unit from ") + kind.unitTable + QStringLiteral(" order by ID")),
              (QStringList{QStringLiteral("C"), QStringLiteral("AA")}));
    EXPECT_EQ(groupRows(),
              (QStringList{QStringLiteral("C|C第1组|") + kind.book, QStringLiteral("C|CB|") + kind.book,
                           QStringLiteral("AA|AA第1组|") + kind.book}));
    EXPECT_EQ(entryRows(), (QStringList{QStringLiteral("C|C第1组|uno"), QStringLiteral("C|CB|due"),
                                        QStringLiteral("AA|AA第1组|tre")}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(Library, RenamingAGroupTakesItsEntriesAlong)
{
    start();
    addUnit(QStringLiteral("A"));
    addGroup(QStringLiteral("B"));
    put(QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("uno"));
    put(QStringLiteral("A"), QStringLiteral("A第1组"), QStringLiteral("due"));
    selectGroup(QStringLiteral("AB"));

    // The answer is trimmed and prefixed with the unit name, giving A动物; the group's entries
    // follow it, and entryTexts shows only that group.
    db.prompt.answers = {QStringLiteral(" 动物 ")};
    lib.renameGroup();
    db.settle();

    EXPECT_EQ(db.prompt.asked.last(), QStringLiteral("组名改名|新组称"));
    EXPECT_EQ(lib.groups(), (QStringList{QStringLiteral("A第1组"), QStringLiteral("A动物")}));
    EXPECT_EQ(lib.group(), QStringLiteral("A动物"));
    EXPECT_EQ(entryTexts(), QStringList{QStringLiteral("uno")});
    EXPECT_EQ(entryRows(), (QStringList{QStringLiteral("A|A动物|uno"), QStringLiteral("A|A第1组|due")}));
}

TEST_P(Library, DeletingAUnitTakesItsGroupsAndEntriesButTheLastUnitStays)
{
    start();
    for (const char *unit : {"A", "B", "C"}) {
        addUnit(QString::fromLatin1(unit));
        put(QString::fromLatin1(unit), QString::fromLatin1(unit) + QStringLiteral("第1组"),
            QString::fromLatin1(unit));
    }
    selectUnit(QStringLiteral("B"));
    const QStringList before = db.snapshot();

    // Answering No to the confirmation changes nothing, and exactly one question is shown, with a
    // question icon.
    db.program.messenger.answer = false;
    lib.deleteUnit();
    ASSERT_EQ(db.program.messenger.shown.size(), 1);
    const RecordingMessenger::Shown &question = db.program.messenger.shown.first();
    EXPECT_EQ(question.text, QStringLiteral("确认要删除『 B 』的所有数据吗？"));
    EXPECT_EQ(question.title, QStringLiteral("提示"));
    EXPECT_TRUE(question.question);
    EXPECT_EQ(question.icon, Messenger::Icon::Question);
    EXPECT_EQ(db.snapshot(), before);

    db.program.messenger.answer = true;
    lib.deleteUnit();
    db.settle();
    EXPECT_EQ(lib.units(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // After a delete, the unit now at the deleted one's index becomes current: deleting B selects
    // C. The deleted unit's groups and entries go with it.
    EXPECT_EQ(lib.unit(), QStringLiteral("C")) << "the unit now at the deleted one's place";
    EXPECT_EQ(lib.groups(), QStringList{QStringLiteral("C第1组")});
    EXPECT_EQ(entryRows(), (QStringList{QStringLiteral("A|A第1组|A"), QStringLiteral("C|C第1组|C")}));
    EXPECT_EQ(groupRows().size(), 2);

    lib.deleteUnit();
    db.settle();
    EXPECT_EQ(lib.unit(), QStringLiteral("A")) << "the last one when the deleted one was last";
    EXPECT_FALSE(lib.canDeleteUnit());
    const qsizetype asked = db.program.messenger.shown.size();
    // With one unit left, deleteUnit returns without asking, and the unit and its entries stay.
    lib.deleteUnit();
    EXPECT_EQ(db.program.messenger.shown.size(), asked);
    EXPECT_EQ(lib.units(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(entryRows(), QStringList{QStringLiteral("A|A第1组|A")});
}

TEST_P(Library, DeletingAGroupEmptiesAUnitsOnlyGroupButKeepsIt)
{
    start();
    addUnit(QStringLiteral("A"));
    addGroup(QStringLiteral("B"));
    put(QStringLiteral("A"), QStringLiteral("A第1组"), QStringLiteral("uno"));
    put(QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("due"));
    selectGroup(QStringLiteral("AB"));

    lib.deleteGroup();
    db.settle();
    // The confirmation shows the group's name, and the group is removed when the unit has another
    // group.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("确认要删除『 AB 』的所有数据吗？")});
    EXPECT_EQ(lib.groups(), QStringList{QStringLiteral("A第1组")});
    EXPECT_EQ(lib.group(), QStringLiteral("A第1组"));
    EXPECT_EQ(entryTexts(), QStringList{QStringLiteral("uno")});
    EXPECT_EQ(entryRows(), QStringList{QStringLiteral("A|A第1组|uno")});

    // Deleting the unit's only group keeps its group row and removes only its entries.
    lib.deleteGroup();
    db.settle();
    EXPECT_EQ(lib.groups(), QStringList{QStringLiteral("A第1组")});
    EXPECT_EQ(groupRows(), QStringList{QStringLiteral("A|A第1组|") + kind.book});
    EXPECT_TRUE(lib.entries().isEmpty());
    EXPECT_TRUE(entryRows().isEmpty());
}

TEST_P(Library, AUnitWithoutGroupsShowsNoneAndOffersANewGroup)
{
    start();
    addUnit(QStringLiteral("A"));
    put(QStringLiteral("A"), QStringLiteral("A第1组"), QStringLiteral("uno"));
    // A unit whose group rows are gone (a library from elsewhere).
    db.exec(QStringLiteral("insert into ") + kind.unitTable + QStringLiteral(" (Book, Unit) values ('") +
            kind.book + QStringLiteral("', 'Z')"));
    lib.startUnitLoader();
    db.settle();
    selectUnit(QStringLiteral("A"));
    ASSERT_EQ(lib.entries().size(), 1);

    selectUnit(QStringLiteral("Z"));
    EXPECT_TRUE(lib.groups().isEmpty());
    EXPECT_TRUE(lib.entries().isEmpty());
    // With no group there is no current row (-1) and no fields. A group can be added or imported,
    // but there is nothing to rename and no entry can be added.
    EXPECT_EQ(lib.currentRow(), -1);
    EXPECT_TRUE(lib.fields().text.isEmpty());
    EXPECT_TRUE(lib.canAddGroup());
    EXPECT_TRUE(lib.canImportIntoUnit());
    EXPECT_FALSE(lib.canRenameGroup());
    EXPECT_FALSE(lib.canAdd());
}

TEST_P(Library, EntriesAreStoredEncipheredAndShownDecoded)
{
    start();
    addUnit(QStringLiteral("A"));
    lib.add();
    // All three fields carry surrounding spaces, and each is trimmed before storing.
    ASSERT_TRUE(
        lib.save({QStringLiteral(" Perché sì? "), QStringLiteral(" adv. "), QStringLiteral(" 为什么是？ ")}));

    const QStringList stored = db.rows(QStringLiteral("select ") + kind.textColumn + QStringLiteral(", ") +
                                       kind.meaningColumn + QStringLiteral(" from ") + kind.itemTable);
    ASSERT_EQ(stored.size(), 1);
    const QStringList fields = stored.first().split(u'|');
    // The text and the meaning are each enciphered with their own field key, and the plain text
    // must not appear anywhere in the stored row.
    EXPECT_EQ(fields.at(0), db.codec.encode(kind.textField, QStringLiteral("Perché sì?")));
    EXPECT_EQ(fields.at(1), db.codec.encode(kind.meaningField, QStringLiteral("为什么是？")));
    EXPECT_FALSE(stored.first().contains(QStringLiteral("Perch")));

    ASSERT_EQ(lib.entries().size(), 1);
    EXPECT_EQ(lib.entries().first().text, QStringLiteral("Perché sì?"));
    EXPECT_EQ(lib.entries().first().meaning, QStringLiteral("为什么是？"));
    EXPECT_EQ(lib.fields().text, QStringLiteral("Perché sì?"));
    EXPECT_EQ(lib.fields().meaning, QStringLiteral("为什么是？"));
    // Part of speech exists only for kinds with hasPartOfSpeech; the Book column holds the kind's
    // book name.
    EXPECT_EQ(lib.fields().partOfSpeech, kind.hasPartOfSpeech ? QStringLiteral("adv.") : QString());
    if (kind.hasPartOfSpeech)
        EXPECT_EQ(db.rows(QStringLiteral("select CiXing, Book, Unit, Lesson from TB_Word")),
                  QStringList{QStringLiteral("adv.|用户词库|A|A第1组")});
    else
        EXPECT_EQ(db.rows(QStringLiteral("select Book, Unit, Lesson from TB_Sentence")),
                  QStringList{QStringLiteral("用户句子|A|A第1组")});
}

TEST_P(Library, OpeningAndEverySavedEntryAskForTheMissingRecordings)
{
    int asked = 0;
    db.context.learnerEntriesChanged = [&asked] { ++asked; };
    start();
    // Opening signals once even for an empty library; after that, each successful save signals
    // once, whether it is an add or a change.
    EXPECT_EQ(asked, 1); // entries of an older library
    addUnit(QStringLiteral("A"));
    lib.add();
    ASSERT_TRUE(lib.save({QStringLiteral("casa"), {}, QStringLiteral("房子")}));
    EXPECT_EQ(asked, 2);
    lib.selectRow(0);
    lib.change();
    ASSERT_TRUE(lib.save({QStringLiteral("casetta"), {}, QStringLiteral("小房子")}));
    EXPECT_EQ(asked, 3);
    lib.add();
    lib.cancel();
    // After cancel no entry is open, so save refuses and does not signal.
    EXPECT_FALSE(lib.save({QStringLiteral("x"), {}, QStringLiteral("y")})); // nothing open
    EXPECT_EQ(asked, 3);
}

TEST_P(Library, SavingWantsTheTextAndTheMeaningAndWarnsOfADuplicate)
{
    start();
    addUnit(QStringLiteral("A"));
    lib.add();
    EXPECT_EQ(lib.mode(), UserLibrary::Mode::Adding);
    EXPECT_EQ(focus.last(), Focus::Text);

    // Checks run text first, then meaning. Each failure sends focus to the missing field, keeps
    // the entry open in Adding mode and writes nothing.
    EXPECT_FALSE(lib.save({QStringLiteral("  "), {}, QStringLiteral("房子")}));
    EXPECT_EQ(focus.last(), Focus::Text);
    EXPECT_FALSE(lib.save({QStringLiteral("casa"), {}, QStringLiteral("  ")}));
    EXPECT_EQ(focus.last(), Focus::Meaning);
    EXPECT_EQ(lib.mode(), UserLibrary::Mode::Adding);
    EXPECT_TRUE(entryRows().isEmpty());

    ASSERT_TRUE(lib.save({QStringLiteral("casa"), {}, QStringLiteral("房子")}));
    EXPECT_EQ(focus.last(), Focus::AddButton);
    EXPECT_TRUE(lib.browsing());

    const QString noun = kind.itemNoun;
    const QString addQuestion =
        noun + QStringLiteral("『casa』已经存在，是否还要增加到") + kind.libraryNoun + QStringLiteral("中？");
    lib.add();
    db.program.messenger.answer = false;
    // The duplicate check trims " casa " first. Answering No keeps the entry open so it can be
    // edited; answering Yes stores a second "casa", and the grid moves to it.
    EXPECT_FALSE(lib.save({QStringLiteral(" casa "), {}, QStringLiteral("家")}));
    EXPECT_EQ(messages(), QStringList{addQuestion});
    EXPECT_EQ(lib.mode(), UserLibrary::Mode::Adding) << "No leaves the entry open";
    EXPECT_EQ(entryRows().size(), 1);

    db.program.messenger.answer = true;
    EXPECT_TRUE(lib.save({QStringLiteral("casa"), {}, QStringLiteral("家")}));
    EXPECT_EQ(entryTexts(), (QStringList{QStringLiteral("casa"), QStringLiteral("casa")}));
    EXPECT_EQ(lib.currentRow(), 1) << "the grid stands on the saved row";

    lib.add();
    ASSERT_TRUE(lib.save({QStringLiteral("libro"), {}, QStringLiteral("书")}));
    db.program.messenger.shown.clear();

    // Changing: the same word again asks nothing; another word of the group asks.
    lib.change();
    EXPECT_EQ(lib.mode(), UserLibrary::Mode::Changing);
    EXPECT_TRUE(lib.save({QStringLiteral("libro"), {}, QStringLiteral("书本")}));
    EXPECT_TRUE(messages().isEmpty());
    lib.change();
    db.program.messenger.answer = false;
    EXPECT_FALSE(lib.save({QStringLiteral("casa"), {}, QStringLiteral("书本")}));
    EXPECT_EQ(messages(), QStringList{noun + QStringLiteral("『casa』已经存在，是否将修改后的") + noun +
                                      QStringLiteral("保存？")});
    EXPECT_EQ(lib.mode(), UserLibrary::Mode::Changing);
    lib.cancel();
    EXPECT_EQ(entryTexts(),
              (QStringList{QStringLiteral("casa"), QStringLiteral("casa"), QStringLiteral("libro")}));
    EXPECT_EQ(lib.entries().last().meaning, QStringLiteral("书本"));
}

TEST_P(Library, GiveUpLeavesNoRowBehind)
{
    start();
    addUnit(QStringLiteral("A"));
    put(QStringLiteral("A"), QStringLiteral("A第1组"), QStringLiteral("uno"), QStringLiteral("一"));
    put(QStringLiteral("A"), QStringLiteral("A第1组"), QStringLiteral("due"), QStringLiteral("二"));
    lib.startWordLoader();
    db.settle();
    lib.selectRow(0);
    const QStringList before = db.snapshot();

    lib.add();
    // The blank row goes after the last entry, so with two entries it is row 2.
    EXPECT_EQ(lib.currentRow(), 2) << "the new row stands after the last";
    EXPECT_TRUE(lib.fields().text.isEmpty());
    lib.cancel();
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_TRUE(lib.browsing());
    EXPECT_EQ(lib.entries().size(), 2);
    // Give up removes the blank row and stands on the last entry (row 1), not on the row selected
    // before add; focus returns to the text field.
    EXPECT_EQ(lib.currentRow(), 1);
    EXPECT_EQ(lib.fields().text, QStringLiteral("due"));
    EXPECT_EQ(lib.fields().meaning, QStringLiteral("二"));
    EXPECT_EQ(focus.last(), Focus::Text);

    lib.selectRow(0);
    lib.change();
    lib.cancel();
    EXPECT_EQ(db.snapshot(), before);
}

TEST_P(Library, TheListsAndTheGridWaitWhileAnEntryIsOpen)
{
    start();
    addUnit(QStringLiteral("A"));
    addUnit(QStringLiteral("B"));
    addGroup(QStringLiteral("2"));
    lib.add();
    // While an entry is open, the unit and group actions are disabled, and the selection and
    // rename calls below are ignored: the entry is saved into B|B2, where the add started.
    EXPECT_FALSE(lib.canRenameUnit());
    EXPECT_FALSE(lib.canAddGroup());
    EXPECT_FALSE(lib.canAdd());
    lib.selectUnit(0);
    lib.selectGroup(0);
    lib.renameUnit();
    db.settle();
    EXPECT_EQ(lib.unit(), QStringLiteral("B"));
    EXPECT_EQ(lib.group(), QStringLiteral("B2"));
    ASSERT_TRUE(lib.save({QStringLiteral("uno"), {}, QStringLiteral("一")}));
    EXPECT_EQ(entryRows(), QStringList{QStringLiteral("B|B2|uno")});
}

TEST_P(Library, DeletingAnEntryAsksFirst)
{
    start();
    addUnit(QStringLiteral("A"));
    for (const char *t : {"uno", "due", "tre"})
        put(QStringLiteral("A"), QStringLiteral("A第1组"), QString::fromLatin1(t));
    lib.startWordLoader();
    db.settle();
    lib.selectRow(1);

    db.program.messenger.answer = false;
    lib.remove();
    // Answering No keeps all three entries. After a deletion, the entry that followed takes the
    // current row; once every entry is gone, delete is disabled and the fields are empty.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("确认要删除当前这条记录吗？")});
    EXPECT_EQ(entryTexts().size(), 3);

    db.program.messenger.answer = true;
    lib.remove();
    EXPECT_EQ(entryTexts(), (QStringList{QStringLiteral("uno"), QStringLiteral("tre")}));
    EXPECT_EQ(lib.fields().text, QStringLiteral("tre"));
    lib.remove();
    lib.remove();
    EXPECT_TRUE(lib.entries().isEmpty());
    EXPECT_FALSE(lib.canDelete());
    EXPECT_TRUE(lib.fields().text.isEmpty());
}

struct FailureCase
{
    const char *what;
    // Template of the trigger to install; the placeholders are replaced with real table names
    // before it runs.
    const char *trigger; // %1 the unit table, %2 the group table, %3 the entry table
    // Runs the operation that should hit the trigger, with the prompt available for operations
    // that ask for a name.
    std::function<void(UserLibrary &, ScriptedPrompt &)> operation;
};

class LibraryFailures : public ::testing::TestWithParam<FailureCase>
{};

// The engine fails in the middle of an operation (a trigger stands in for a full disk):
// what the operation had already changed is rolled back.
TEST_P(LibraryFailures, LeaveTheLibraryAsItWas)
{
    LibraryDatabase db;
    UserLibrary lib(BookKind::Word, db.context, db.prompt);
    lib.start();
    db.settle();
    for (const char *unit : {"A", "D"}) {
        db.prompt.answers = {QString::fromLatin1(unit)};
        lib.addUnit();
        db.settle();
    }
    lib.selectUnit(0);
    db.settle();
    db.prompt.answers = {QStringLiteral("B")};
    lib.addGroup();
    db.settle();
    for (const char *group : {"A第1组", "AB"}) {
        LibraryEntry e{0, QStringLiteral("parola"), QStringLiteral("n."), QStringLiteral("词")};
        ASSERT_TRUE(lib.store().insertEntry(QStringLiteral("A"), QString::fromUtf8(group), e).ok());
    }
    const QStringList before = db.snapshot();
    const QStringList units = lib.units();
    // The placeholders are filled with the word tables because this suite always uses
    // BookKind::Word. The trigger is created only after setup, so the setup writes succeed.
    db.exec(QString::fromUtf8(GetParam().trigger)
                .replace(QStringLiteral("%1"), QStringLiteral("TB_cUnit"))
                .replace(QStringLiteral("%2"), QStringLiteral("TB_cLesson"))
                .replace(QStringLiteral("%3"), QStringLiteral("TB_Word")));
    db.program.messenger.shown.clear();

    GetParam().operation(lib, db.prompt);
    db.settle();

    // Both the database and the in-memory unit list must be unchanged, and the last message must
    // be a warning that says the library is kept as it was and repeats the engine's error text.
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_EQ(lib.units(), units);
    ASSERT_FALSE(db.program.messenger.shown.isEmpty());
    const RecordingMessenger::Shown &last = db.program.messenger.shown.last();
    EXPECT_EQ(last.icon, Messenger::Icon::Warning);
    EXPECT_TRUE(last.text.contains(QStringLiteral("单词库保持原样"))) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains(QStringLiteral("磁盘已满"))) << last.text.toStdString();
}

// Builds a trigger, by string-literal concatenation, that aborts the chosen statement on the table
// with the given message through SQLite's RAISE(ABORT, ...).
#define FAIL_ON(event, table)                                                                                \
    "CREATE TRIGGER fail BEFORE " event " ON " table " BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"

INSTANTIATE_TEST_SUITE_P(
    UserLibraries, LibraryFailures,
    ::testing::Values(FailureCase{"rename_unit", FAIL_ON("UPDATE", "%1"),
                                  [](UserLibrary &l, ScriptedPrompt &p) {
                                      p.answers = {QStringLiteral("C")};
                                      l.renameUnit();
                                  }},
                      FailureCase{"delete_unit", FAIL_ON("DELETE", "%1"),
                                  [](UserLibrary &l, ScriptedPrompt &) { l.deleteUnit(); }},
                      FailureCase{"add_unit", FAIL_ON("INSERT", "%2"),
                                  [](UserLibrary &l, ScriptedPrompt &p) {
                                      p.answers = {QStringLiteral("E")};
                                      l.addUnit();
                                  }},
                      FailureCase{"rename_group", FAIL_ON("UPDATE", "%2"),
                                  [](UserLibrary &l, ScriptedPrompt &p) {
                                      p.answers = {QStringLiteral("C")};
                                      l.renameGroup();
                                  }},
                      FailureCase{"delete_group", FAIL_ON("DELETE", "%2"),
                                  [](UserLibrary &l, ScriptedPrompt &) { l.deleteGroup(); }},
                      FailureCase{"save_entry", FAIL_ON("INSERT", "%3"),
                                  [](UserLibrary &l, ScriptedPrompt &) {
                                      l.add();
                                      l.save({QStringLiteral("nuovo"), {}, QStringLiteral("新")});
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.what); });

// The library opened with one unit of its own.
void startWithUnit(LibraryDatabase &db, UserLibrary &lib, const QString &unit)
{
    // Opens the library, settles, then adds the named unit through the prompt so the tests start
    // with one unit and its first group.
    lib.start();
    db.settle();
    db.prompt.answers = {unit};
    lib.addUnit();
    db.settle();
}

// Typing words into the library until the disk is full: every word saved before stays, the
// one that did not fit is not half there, and the learner reads why in Chinese.
TEST(UserLibrary, AFullDiskKeepsEveryWordSavedBefore)
{
    LibraryDatabase db;
    UserLibrary lib(BookKind::Word, db.context, db.prompt);
    startWithUnit(db, lib, QStringLiteral("Viaggio"));
    // The child opens the file afresh, on the full disk.
    db.databases.disconnect(DbName::UserData);

    // The lambda saves words with 300-character meanings until a save fails, at most 2000 times.
    // It reports the number saved, followed by every message shown, one per line.
    const FullDiskRun run =
        onFullDisk(db.program.folder() + QStringLiteral("data"), 16384, [&]() -> QByteArray {
            int saved = 0;
            for (int i = 0; i < 2000; ++i) {
                lib.add();
                if (!lib.save({QStringLiteral("parola%1").arg(i), QStringLiteral("n."), QString(300, u'词')}))
                    break;
                ++saved;
                db.settle();
            }
            QByteArray report = QByteArray::number(saved);
            for (const QString &text : db.messages())
                report += '\n' + text.toUtf8();
            return report;
        });
    ZV_RUN_ON_FULL_DISK(run);
    const QStringList report = QString::fromUtf8(run.report).split(u'\n');
    // The first report line is the count. Some words, but not all 2000, must have fitted, and a
    // message about lack of disk space must have been shown.
    const int saved = report.value(0).toInt();
    EXPECT_GT(saved, 0);
    EXPECT_LT(saved, 2000);
    EXPECT_TRUE(report.join(u'\n').contains(QStringLiteral("磁盘空间不足")))
        << qPrintable(report.join(u'\n'));

    // The file must pass SQLite's integrity check, and the stored rows must equal the saved count,
    // so the word that failed left no row.
    EXPECT_EQ(db.rows(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    const QStringList words = db.rows(QStringLiteral("Select DanCi from TB_Word order by rowid"));
    EXPECT_EQ(words.size(), saved);
}

TEST(UserLibrary, WordsTypedHereStudyLikeACourseLesson)
{
    LibraryDatabase db;
    UserLibrary lib(BookKind::Word, db.context, db.prompt);
    startWithUnit(db, lib, QStringLiteral("Viaggio"));
    lib.add();
    ASSERT_TRUE(lib.save({QStringLiteral("città"), QStringLiteral("n."), QStringLiteral("城市")}));

    // The study modules bind the book's file as "Word_Data" and load the lesson by name.
    db.databases.bind(DbName::WordData, db.databases.file(DbName::UserData), "user-test");
    LessonWorkingSet set(db.databases, &db.codec, QStringLiteral("WordTemp"), Schema::wordTempScript());
    // The lesson is found by group name alone, and the fields come back decoded, with the user
    // library's book name.
    ASSERT_TRUE(set.load(DbName::WordData, QStringLiteral("Viaggio第1组"), false, 1).ok());
    ASSERT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.at(0).danCi.value_or(QString()), QStringLiteral("città"));
    EXPECT_EQ(set.at(0).ciYi.value_or(QString()), QStringLiteral("城市"));
    EXPECT_EQ(set.at(0).ciXing, QStringLiteral("n."));
    EXPECT_EQ(set.at(0).book, QStringLiteral("用户词库"));
}

} // namespace
