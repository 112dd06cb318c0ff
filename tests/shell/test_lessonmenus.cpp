/*
 * Tests the lesson menus that the main form builds for a word module, using password-protected
 * course stores created in the test program's folder. init fills a menu store with two word books,
 * their units and lessons, and a user store with one library unit and lesson. It then builds a
 * catalogue, a codec and a main form over these stores, with two module entries whose frames are
 * LessonModule objects. The tests open the word module and read the menus, waiting for their
 * background builds where needed. They drive submenu aboutToShow signals and action triggers by
 * hand, then check check marks, the lesson the module received, database connections and the rows
 * saved. cleanup destroys the objects in reverse order of dependence.
 */
#include "base/balloonhint.h"
#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "host/lessonmenus.h"
#include "settings/settingskeys.h"
#include "shell/mainform.h"

#include "testsupport.h"

#include <QMenu>
#include <QtTest>

namespace SS = Keys::SystemSet;

namespace {

// Balloon hints that draw nothing, so the form under test can be given a Balloons object without
// any popup appearing.
class NoBalloons : public Balloons
{
public:
    void showAt(QWidget *, QPoint, const QString &, const QString &, Placement) override {}
    void hideBalloon() override {}
};

// A word module that keeps a current lesson and a current word, and records what it is told.
class LessonModule : public ModuleFrame
{
public:
    LessonModule(ModuleKind kind, ModuleContext &context, QWidget *parent)
        : ModuleFrame(kind, context, parent)
    {
    }
    // Only word books report a lesson; a request for any other book kind gets nullopt.
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override
    {
        if (kind != BookKind::Word)
            return std::nullopt;
        return lesson;
    }
    void applyLesson(BookKind, const LessonSelection &selection) override
    {
        // Keeps the chosen lesson so the next menu build reads it back through currentLesson, and
        // logs the lesson name so a test can check that one click reached the module exactly once.
        lesson = selection.lesson();
        applied << lesson.lesson;
    }
    // This is the word that the user library's lesson actions save; its foreign text is the one
    // quoted in the duplicate warning.
    std::optional<WordEntry> currentWord() const override { return word; }

    // Starts on 基础词汇 → 实用单词1000个 → 第2组, a path that init also writes to the menu store, so the
    // first build checks that book and that lesson.
    CurrentLesson lesson{QStringLiteral("基础词汇"), QStringLiteral("实用单词1000个"),
                         QStringLiteral("第2组")};
    WordEntry word{QStringLiteral("così"), QString(), QStringLiteral("adv."), QStringLiteral("这样")};
    QStringList applied;
};

// Depth-first search through the menu and all its submenus for the first action whose text matches
// exactly, returning null when nothing matches. Captions carry a position prefix such as "2.", so
// callers pass the numbered text.
QAction *findAction(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == caption)
            return a;
        if (a->menu())
            if (QAction *found = findAction(a->menu(), caption))
                return found;
    }
    return nullptr;
}

} // namespace

class TestLessonMenus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuIsBuiltWithCheckMarksAndALessonClickRebinds();
    void savingTheCurrentWordAsksBeforeADuplicate();
    void anEmptyLibraryOffersANewUnitAndSavesIntoIt();
    void rebuildingKeepsTheNumberOfMenusFlat();
    void anEmptyBookOpensOnAnEmptyMark();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<Databases> m_db;
    std::unique_ptr<CourseCatalogue> m_catalogue;
    std::unique_ptr<FieldCodec> m_codec;
    std::unique_ptr<TMainForm> m_form;
    NoBalloons m_balloons;
    // Each playEffect call is recorded here as "player:file", for example "1:ok.wav", so tests can
    // count the sounds a save makes.
    QStringList m_effects;
};

void TestLessonMenus::init()
{
    m_program = std::make_unique<TestProgram>();
    // Marks the first run as done so the form does not take its first-run path during these tests.
    m_program->settings.write(SS::FirstRun, false);
    m_db = std::make_unique<Databases>();
    const QByteArray password = "test-password";
    const QString data = m_program->folder() + QStringLiteral("data/");
    QDir().mkpath(data);
    // Each store is created with its schema and then disconnected, which leaves the catalogue and
    // the form to bind it again themselves. The files c_A.dat and c_B.dat are the ones TB_cBook
    // names for the two word books.
    const auto create = [&](const QString &name, const QString &file, Schema::Store store) {
        m_db->bind(name, data + file, password, Databases::Open::CreateIfMissing);
        QVERIFY(Schema::create(*m_db, name, store).ok());
        m_db->disconnect(name);
    };
    create(DbName::MenuData, QStringLiteral("m_Data.dat"), Schema::Store::Menu);
    create(DbName::UserData, QStringLiteral("u_Data.dat"), Schema::Store::User);
    create(QStringLiteral("book1"), QStringLiteral("c_A.dat"), Schema::Store::WordBook);
    create(QStringLiteral("book2"), QStringLiteral("c_B.dat"), Schema::Store::WordBook);
    // The menu store gets book 基础词汇 with unit 实用单词1000个 and lessons 第1组 and 第2组, and book 主题词汇
    // with unit 数字 and lesson 数字第1组. Tests index the books as 0 and 1 in this order.
    QVERIFY(
        m_db->exec(
                DbName::MenuData,
                QStringLiteral(
                    "insert into TB_cBook (ID, Book, DBFileName) values (1, '基础词汇', 'c_A.dat'),"
                    " (2, '主题词汇', 'c_B.dat');"
                    "insert into TB_cUnit (ID, Book, Unit) values (1, '基础词汇', '实用单词1000个'),"
                    " (2, '主题词汇', '数字');"
                    "insert into TB_cLesson (ID, Book, Unit, Lesson) values"
                    " (1, '基础词汇', '实用单词1000个', '第1组'), (2, '基础词汇', '实用单词1000个', '第2组'),"
                    " (3, '主题词汇', '数字', '数字第1组');"))
            .ok());
    // One unit with one lesson in the user library, so the library menu starts with a single
    // entry.
    QVERIFY(
        m_db->exec(
                DbName::UserData,
                QStringLiteral(
                    "insert into TB_cUnit (Book, Unit) values ('用户词库', '我的单元');"
                    "insert into TB_cLesson (Book, Unit, Lesson) values ('用户词库', '我的单元', '我的课');"))
            .ok());

    m_catalogue = std::make_unique<CourseCatalogue>(*m_db, m_program->messenger, password);
    m_catalogue->bindCourseDatabases();
    m_codec = std::make_unique<FieldCodec>();
    m_program->context.databases = m_db.get();
    m_program->context.catalogue = m_catalogue.get();
    m_program->context.codec = m_codec.get();
    m_effects.clear();
    m_program->context.playEffect = [this](int player, const QString &file) {
        m_effects << QString::number(player) + u':' + file;
    };
    // The word memorising entry passes two extra arguments to its ModuleEntry, while the sounds
    // entry uses the defaults. Tests open the sounds module to leave the word module.
    QList<ModuleEntry> modules{{ModuleKind::WordMemorising,
                                [](ModuleContext &c, QWidget *parent) {
                                    return new LessonModule(ModuleKind::WordMemorising, c, parent);
                                },
                                true, false},
                               {ModuleKind::Sounds, [](ModuleContext &c, QWidget *parent) {
                                    return new LessonModule(ModuleKind::Sounds, c, parent);
                                }}};
    m_form = std::make_unique<TMainForm>(m_program->context, nullptr, &m_balloons, modules);
    m_form->show();
}

// The form goes first, then the catalogue, then the databases, then the program, so each object is
// destroyed before anything it points into. m_codec is not reset here; the next init replaces it.
void TestLessonMenus::cleanup()
{
    m_form.reset();
    m_catalogue.reset();
    m_db.reset();
    m_program.reset();
}

void TestLessonMenus::menuIsBuiltWithCheckMarksAndALessonClickRebinds()
{
    m_form->openModule(ModuleKind::WordMemorising);
    LessonMenus *menus = m_form->lessonMenus();
    // Books are read in a background build, so the test waits before it inspects the menu.
    menus->waitForBuilds();
    QVERIFY(menus->MenuIntWC_Bz());
    QMenu *menu = menus->WordLibSelect_Menu();
    // There are two books, numbered from 1. The first is checked because the module's lesson lies
    // in 基础词汇, and inside it 第2组 is checked and carries its bare name as tooltip.
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("1.基础词汇"));
    QVERIFY(menu->actions()[0]->isChecked());
    QVERIFY(!menu->actions()[1]->isChecked());
    QAction *second = findAction(menu, QStringLiteral("2.第2组"));
    QVERIFY(second && second->isChecked());
    QCOMPARE(second->toolTip(), QStringLiteral("第2组"));

    // Choosing 主题词汇 → 数字 → 数字第1组: the submenus opening record the book and unit.
    QMenu *book = menu->actions()[1]->menu();
    // No popup is ever shown in the test, so the aboutToShow signals of the book submenu and of
    // its first unit are emitted by hand before the lesson is triggered.
    emit book->aboutToShow();
    emit book->actions()[0]->menu()->aboutToShow();
    findAction(menu, QStringLiteral("1.数字第1组"))->trigger();

    auto *module = static_cast<LessonModule *>(m_form->currentFrame());
    QCOMPARE(module->applied, QStringList{QStringLiteral("数字第1组")});
    QCOMPARE(module->lesson.book, QStringLiteral("主题词汇"));
    // Applying a lesson from 主题词汇 rebinds the WordData connection to that book's file, c_B.dat,
    // and no message is shown.
    QVERIFY(m_db->file(DbName::WordData).endsWith(QStringLiteral("c_B.dat")));
    QVERIFY(m_program->messenger.shown.isEmpty());

    // The menu is rebuilt with the new check marks.
    menus->waitForBuilds();
    QVERIFY(findAction(menus->WordLibSelect_Menu(), QStringLiteral("1.数字第1组"))->isChecked());
    QVERIFY(!findAction(menus->WordLibSelect_Menu(), QStringLiteral("2.第2组"))->isChecked());

    // Leaving the module drops the connections once the menus are built.
    QVERIFY(m_db->isConnected(DbName::WordData));
    // Switching to the sounds frame closes both the WordData and MenuData connections.
    m_form->openModule(ModuleKind::Sounds);
    QVERIFY(!m_db->isConnected(DbName::WordData));
    QVERIFY(!m_db->isConnected(DbName::MenuData));
}

void TestLessonMenus::savingTheCurrentWordAsksBeforeADuplicate()
{
    m_form->openModule(ModuleKind::WordMemorising);
    LessonMenus *menus = m_form->lessonMenus();
    // One entry, coming from the single unit written to the user store in init.
    QMenu *library = menus->UserWordLibSelect_Menu();
    QCOMPARE(library->actions().size(), 1);
    QVERIFY(!menus->UserWord_Menu()->actions()[0]->isEnabled()); // 用户单词管理 off in word modules
    // Opens the unit's submenu so the unit is recorded, then triggers its only lesson, which saves
    // the module's current word into that lesson.
    const auto save = [&] {
        emit library->actions()[0]->menu()->aboutToShow();
        findAction(library, QStringLiteral("1.我的课"))->trigger();
    };
    // Counts the saved words in the user store's TB_Word table.
    const auto rows = [&] {
        Query q(*m_db, DbName::UserData, QStringLiteral("select count(*) as n From TB_Word"));
        q.open();
        q.next();
        return q.integer(QStringLiteral("n"));
    };
    // First save: no question is asked, one row is stored and the "1:ok.wav" effect plays.
    save();
    QCOMPARE(rows(), 1);
    QVERIFY(m_program->messenger.shown.isEmpty());
    QCOMPARE(m_effects, QStringList{QStringLiteral("1:ok.wav")});

    // Saving the same word again asks first. With the answer set to no, the row count stays at 1
    // and one warning quotes the word.
    m_program->messenger.answer = false;
    save();
    QCOMPARE(rows(), 1);
    QCOMPARE(m_program->messenger.shown.size(), 1);
    QCOMPARE(m_program->messenger.shown[0].text,
             QStringLiteral("单词『così』已经存在，是否还要增加到单词库中？"));
    QCOMPARE(m_program->messenger.shown[0].icon, Messenger::Icon::Warning);

    // Answering yes stores the duplicate. Only the first and third saves played the effect, so
    // there are two effects in total.
    m_program->messenger.answer = true;
    save();
    QCOMPARE(rows(), 2);
    QCOMPARE(m_effects.size(), 2);

    // From another module nothing is saved.
    m_form->openModule(ModuleKind::Sounds);
    save();
    QCOMPARE(rows(), 2);
}

void TestLessonMenus::anEmptyLibraryOffersANewUnitAndSavesIntoIt()
{
    // Empties the user library of units and lessons, so the library menu has nothing to list.
    QVERIFY(
        m_db->exec(DbName::UserData, QStringLiteral("delete from TB_cLesson; delete from TB_cUnit;")).ok());
    m_form->openModule(ModuleKind::WordMemorising);
    QMenu *library = m_form->lessonMenus()->UserWordLibSelect_Menu();
    QCOMPARE(library->actions().size(), 1);
    QAction *create = library->actions()[0];
    // With no units, the menu's only action is the offer named NewLibraryLesson, a plain action
    // without a submenu.
    QCOMPARE(create->objectName(), QStringLiteral("NewLibraryLesson"));
    QVERIFY(!create->menu());

    const auto words = [&] {
        Query q(*m_db, DbName::UserData, QStringLiteral("select Unit, Lesson from TB_Word"));
        q.open();
        QStringList found;
        while (q.next())
            found << q.text(QStringLiteral("Unit")) + u'/' + q.text(QStringLiteral("Lesson"));
        return found;
    };
    // Cancelled: nothing is made.
    m_form->askText = [](const QString &, const QString &) { return std::optional<QString>(); };
    create->trigger();
    QVERIFY(words().isEmpty());

    // The name is given with surrounding spaces. The expected unit is 生词, the trimmed name, and
    // its first lesson is that name followed by 第1组. The current word is saved there.
    m_form->askText = [](const QString &, const QString &) {
        return std::optional<QString>(QStringLiteral(" 生词 "));
    };
    create->trigger();
    QCOMPARE(words(), QStringList{QStringLiteral("生词/生词第1组")});
    QVERIFY(m_program->messenger.shown.isEmpty());
    // The menu now lists the new unit and its group instead of the offer.
    QVERIFY(findAction(library, QStringLiteral("1.生词第1组")));
    // The offer is gone: either no child of that name is left, or it is no longer one of the
    // menu's actions while it waits for deletion.
    QVERIFY(!library->findChild<QAction *>(QStringLiteral("NewLibraryLesson")) ||
            !library->actions().contains(library->findChild<QAction *>(QStringLiteral("NewLibraryLesson"))));
}

// A book without units (the learner's library before its first unit) still opens its submenu,
// on a disabled mark, rather than an arrow that opens nothing.
void TestLessonMenus::anEmptyBookOpensOnAnEmptyMark()
{
    // A third book, 空书, with no rows in TB_cUnit. It reuses c_A.dat as its file.
    QVERIFY(m_db->exec(DbName::MenuData,
                       QStringLiteral(
                           "insert into TB_cBook (ID, Book, DBFileName) values (3, '空书', 'c_A.dat')"))
                .ok());
    m_form->openModule(ModuleKind::WordMemorising);
    LessonMenus *menus = m_form->lessonMenus();
    menus->waitForBuilds();
    QMenu *menu = menus->WordLibSelect_Menu();
    // The empty book is the third entry and still has a submenu, holding only the disabled （空）
    // mark.
    QCOMPARE(menu->actions().size(), 3);
    QMenu *empty = menu->actions()[2]->menu();
    QVERIFY(empty);
    QCOMPARE(empty->actions().size(), 1);
    QCOMPARE(empty->actions()[0]->text(), QStringLiteral("（空）"));
    QVERIFY(!empty->actions()[0]->isEnabled());
    // A book with units has no such mark.
    QVERIFY(!findAction(menu->actions()[1]->menu(), QStringLiteral("（空）")));
}

void TestLessonMenus::rebuildingKeepsTheNumberOfMenusFlat()
{
    m_form->openModule(ModuleKind::WordMemorising);
    LessonMenus *menus = m_form->lessonMenus();
    // Waits for the builds, then runs the pending deferred deletes, so menus replaced by a rebuild
    // are really gone before the widgets are counted.
    const auto settle = [&] {
        menus->waitForBuilds();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Counts every QMenu among the application's widgets.
    const auto countMenus = [] {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            n += qobject_cast<QMenu *>(w) ? 1 : 0;
        return n;
    };
    settle();
    // The user menu is built once before the baseline is taken, so the count already includes it.
    menus->InitUserWord_Menu();
    settle();
    const int before = countMenus();
    // findAction reaches 数字第1组 without any aboutToShow, so the build creates the whole submenu
    // tree ahead of time.
    QVERIFY(findAction(menus->WordLibSelect_Menu(), QStringLiteral("1.数字第1组")));
    // Fifty rounds of rebuilding all three menus. The count must come back to the baseline after
    // each settle, so old menus cannot pile up.
    for (int i = 0; i < 50; ++i) {
        menus->InitWord_Menu();
        menus->InitSentence_Menu();
        menus->InitUserWord_Menu();
        settle();
    }
    QCOMPARE(countMenus(), before);
    // Still the whole tree, and its items still choose.
    QMenu *book = menus->WordLibSelect_Menu()->actions()[1]->menu();
    emit book->aboutToShow();
    emit book->actions()[0]->menu()->aboutToShow();
    findAction(menus->WordLibSelect_Menu(), QStringLiteral("1.数字第1组"))->trigger();
    auto *module = static_cast<LessonModule *>(m_form->currentFrame());
    QCOMPARE(module->applied, QStringList{QStringLiteral("数字第1组")});
}

int main(int argc, char **argv)
{
    // A QApplication is needed because the tests create widgets and menus.
    QApplication app(argc, argv);
    TestLessonMenus test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lessonmenus.moc"
