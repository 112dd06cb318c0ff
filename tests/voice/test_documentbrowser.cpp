/*
 * Tests the grammar and sounds document browsers and the tree they build from Key/Parent/List
 * rows. DocumentTree is first checked on its own for levels, parents, children and images. The
 * fixture then fills one grammar database with the same seven-node tree in two tree tables and
 * three captioned pages in two data tables. Each test opens a DocumentBrowser over it, clicks
 * nodes with nodeClicked, and reads document(), the documentChanged and scrollToTop signals,
 * lastNode() and the messenger. Pages are matched to nodes by caption, so two nodes with one
 * caption show one page.
 */
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "testsupport.h"
#include "voice/documentbrowser.h"
#include "voicecourse.h"

#include <gtest/gtest.h>

namespace {

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Node indices follow the order of the rows given, not their keys: index 2 is key "11", though it
// comes after its child "111".
TEST(DocumentTree, LevelsAndParentsFromKeyAndParent)
{
    // A child listed before its parent, a parent that does not exist, a circle of two.
    const DocumentTree tree({{"1", "", t("发音基础")},
                             {"111", "11", t("名词的阴阳性")},
                             {"11", "1", t("名词")},
                             {"2", "", t("元音")},
                             {"9", "77", t("孤儿")},
                             {"5", "6", t("甲")},
                             {"6", "5", t("乙")}});
    struct Expect
    {
        int node;
        int level;
        int parent;
    };
    // Parent is an index into the tree, -1 for a root. "111" has parent 2 ("11") and level 2. The
    // orphan "9", whose parent "77" is absent, becomes a root at level 0.
    for (const Expect &e :
         {Expect{0, 0, -1}, Expect{1, 2, 2}, Expect{2, 1, 0}, Expect{3, 0, -1}, Expect{4, 0, -1}}) {
        SCOPED_TRACE(e.node);
        EXPECT_EQ(tree.node(e.node).level, e.level);
        EXPECT_EQ(tree.node(e.node).parent, e.parent);
    }
    EXPECT_EQ(tree.node(0).children, QList<int>{2});
    EXPECT_EQ(tree.node(2).children, QList<int>{1});
    // Whatever the circle becomes, every node is reachable from a root.
    QList<int> seen;
    // Each node must appear exactly once in the sorted list, so a node reached twice through the
    // circle fails as surely as one never reached.
    std::function<void(int)> walk = [&](int n) {
        seen << n;
        for (int c : tree.node(n).children)
            walk(c);
    };
    for (int root : tree.roots())
        walk(root);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Only the first top-level node shows FirstImage, and keeps it when selected. Later top nodes show
// TopImage and inner nodes show none, and both switch to SelectedImage when selected.
TEST(DocumentTree, ImagesOfFirstTopAndInnerNodes)
{
    const DocumentTree tree(
        {{"1", "", t("第一章")}, {"11", "1", t("第一节")}, {"2", "", t("第二章")}, {"21", "2", t("第二节")}});
    struct Expect
    {
        int node;
        int image;
        int selected;
    };
    for (const Expect &e : {Expect{0, DocumentTree::FirstImage, DocumentTree::FirstImage},
                            Expect{1, DocumentTree::NoImage, DocumentTree::SelectedImage},
                            Expect{2, DocumentTree::TopImage, DocumentTree::SelectedImage},
                            Expect{3, DocumentTree::NoImage, DocumentTree::SelectedImage}}) {
        SCOPED_TRACE(e.node);
        EXPECT_EQ(tree.imageIndex(e.node), e.image);
        EXPECT_EQ(tree.selectedImageIndex(e.node), e.selected);
    }
}

class DocumentBrowserTest : public ::testing::Test
{
protected:
    // Both tree tables get the same rows, so either browser sees one seven-node tree. Keys 112, 2
    // and 21 have no page in the data tables.
    DocumentBrowserTest()
        : course(program.folder())
    {
        course.create(DbName::Grammar, Schema::Store::Grammar);
        for (const char *table : {"Introduction_TV", "Quelvar_TV"}) {
            const QString sql = QStringLiteral("insert into %1(Key, Parent, List) values(:1, :2, :3)")
                                    .arg(QString::fromLatin1(table));
            // A null Parent marks a top-level row.
            course.insert(DbName::Grammar, sql, {1, QVariant(), t("名词与冠词")});
            course.insert(DbName::Grammar, sql, {11, 1, t("冠词")});
            course.insert(DbName::Grammar, sql, {111, 11, t("L'articolo")});
            course.insert(DbName::Grammar, sql, {112, 11, t("没有文档")});
            course.insert(DbName::Grammar, sql, {2, QVariant(), t("复习")});
            course.insert(DbName::Grammar, sql, {21, 2, t("复习一")});
            // Repeats the caption of 111, giving two nodes that share one page.
            course.insert(DbName::Grammar, sql, {211, 21, t("L'articolo")});
        }
        for (const char *table : {"Introduction_Data", "Tarnedo_Data"}) {
            const QString sql =
                QStringLiteral("insert into %1(Title, Data) values(:1, :2)").arg(QString::fromLatin1(table));
            course.insert(DbName::Grammar, sql, {t("名词与冠词"), page("名词与冠词")});
            course.insert(DbName::Grammar, sql, {t("冠词"), page("冠词")});
            course.insert(DbName::Grammar, sql, {t("L'articolo"), page("L'articolo")});
        }
    }

    // Each page's HTML holds its caption, so document() shows which page is on show.
    static QByteArray page(const char *title) { return "<h2>" + QByteArray(title) + "</h2>"; }

    std::unique_ptr<DocumentBrowser> open(const DocumentBrowser::Tables &tables)
    {
        auto browser = std::make_unique<DocumentBrowser>(&course.databases, program.messenger, tables,
                                                         &program.settings);
        // Connected before open(), so a scroll made while opening is counted too; tests reset the
        // count before the click they check.
        QObject::connect(browser.get(), &DocumentBrowser::scrollToTop, [this] { ++scrolls; });
        browser->open();
        return browser;
    }

    // Finds a node by key with a linear scan and returns -1 when no node has it. These indices are
    // what nodeClicked and lastNode use.
    int node(const DocumentBrowser &browser, const QString &key)
    {
        for (int i = 0; i < browser.tree().size(); ++i)
            if (browser.tree().node(i).key == key)
                return i;
        return -1;
    }

    TestProgram program;
    VoiceCourse course;
    int scrolls = 0;
};

// Which nodes open a page: the sounds lesson keeps its page on the top level, the grammar on
// the top two levels. Every click goes back to the top of the page.
TEST_F(DocumentBrowserTest, LevelRulesOfTheTwoBrowsers)
{
    struct Case
    {
        const char *name;
        DocumentBrowser::Tables tables;
        const char *key;
        QByteArray expected; // the page on show after the key's node, clicked after "111"
    };
    const QByteArray before = page("L'articolo");
    const Case cases[] = {
        {"sounds, top", DocumentBrowser::sounds(), "1", before},
        {"sounds, level 1", DocumentBrowser::sounds(), "11", page("冠词")},
        {"grammar, top", DocumentBrowser::grammar(), "1", before},
        {"grammar, level 1", DocumentBrowser::grammar(), "11", before},
        {"grammar, level 2 without page", DocumentBrowser::grammar(), "112", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto browser = open(c.tables);
        ASSERT_EQ(browser->tree().size(), 7);
        // A page is put on show first, so a click that keeps the current page can be told from one
        // that clears it.
        browser->nodeClicked(node(*browser, QStringLiteral("111")));
        ASSERT_EQ(browser->document(), QString::fromUtf8(before));
        scrolls = 0;
        // Sounds: "11" at level 1 opens its page, while top node "1" keeps L'articolo. Grammar:
        // levels 0 and 1 keep it, and "112" at level 2 has no page, so document() becomes empty.
        browser->nodeClicked(node(*browser, QString::fromLatin1(c.key)));
        EXPECT_EQ(browser->document(), QString::fromUtf8(c.expected));
        // Exactly one scroll per click, whether the page changed, stayed or was cleared.
        EXPECT_EQ(scrolls, 1);
    }
    EXPECT_TRUE(program.messenger.shown.isEmpty());
}

TEST_F(DocumentBrowserTest, CaptionWithAQuoteAndTwoNodesWithOneCaption)
{
    for (const auto &tables : {DocumentBrowser::sounds(), DocumentBrowser::grammar()}) {
        SCOPED_TRACE(tables.tree.toStdString());
        auto browser = open(tables);
        QStringList shown;
        QObject::connect(browser.get(), &DocumentBrowser::documentChanged,
                         [&shown](const QString &html) { shown << html; });
        browser->nodeClicked(node(*browser, QStringLiteral("111")));
        // A node without a page still emits documentChanged, with an empty string. "211" then
        // emits the L'articolo page again, the same HTML as "111".
        browser->nodeClicked(node(*browser, QStringLiteral("112")));
        browser->nodeClicked(node(*browser, QStringLiteral("211")));
        EXPECT_EQ(shown, (QStringList{QString::fromUtf8(page("L'articolo")), QString(),
                                      QString::fromUtf8(page("L'articolo"))}));
        // Index -1 emits nothing.
        browser->nodeClicked(-1);
        EXPECT_EQ(shown.size(), 3);
    }
    EXPECT_TRUE(program.messenger.shown.isEmpty());
}

// A reader opens again on the page it showed last, told apart from another section of the
// same caption; a grouping node, a page of the other reader or a node the course dropped
// leaves it on none.
TEST_F(DocumentBrowserTest, OpensAgainOnTheLastPage)
{
    const QString key = QStringLiteral("211");
    {
        // This browser is destroyed at the end of the block, before a second one opens over the
        // same settings.
        auto grammar = open(DocumentBrowser::grammar());
        EXPECT_EQ(grammar->lastNode(), -1);
        grammar->nodeClicked(node(*grammar, key));
        // Clicking a grouping node afterwards leaves the remembered page on "211".
        grammar->nodeClicked(node(*grammar, QStringLiteral("2"))); // groups only
    }
    auto grammar = open(DocumentBrowser::grammar());
    ASSERT_EQ(grammar->lastNode(), node(*grammar, key));
    // The sounds browser keeps no shared last page with grammar, so it opens on none.
    EXPECT_EQ(open(DocumentBrowser::sounds())->lastNode(), -1);

    // The setting holds a node's key. A key the tree lacks, or "21" at level 1 where grammar shows
    // no page, opens on none.
    program.settings.write(Keys::Documents::GrammarPage, QStringLiteral("999"));
    EXPECT_EQ(open(DocumentBrowser::grammar())->lastNode(), -1);
    program.settings.write(Keys::Documents::GrammarPage, QStringLiteral("21")); // a chapter now
    EXPECT_EQ(open(DocumentBrowser::grammar())->lastNode(), -1);
}

TEST_F(DocumentBrowserTest, AMissingTableIsReportedAndLeavesTheTreeEmpty)
{
    // Opening over tables that do not exist yields an empty tree and one message naming the tree
    // table.
    auto browser = open({QStringLiteral("NoSuch_TV"), QStringLiteral("NoSuch_Data"), 1});
    EXPECT_TRUE(browser->tree().isEmpty());
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_TRUE(program.messenger.shown[0].text.contains(QStringLiteral("NoSuch_TV")));
}

} // namespace
