#include "testsupport.h"
#include "voice/grammarframe.h"
#include "voice/voiceframe1.h"
#include "voicecourse.h"

#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

} // namespace

class VoiceFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void documentFrameShowsPagesByLevel_data();
    void documentFrameShowsPagesByLevel();
    void documentFrameButtons();

private:
    void fillGrammar(VoiceCourse &course)
    {
        course.create(DbName::Grammar, Schema::Store::Grammar);
        for (const char *table : {"Introduction_TV", "Quelvar_TV"}) {
            const QString sql = QStringLiteral("insert into %1(Key, Parent, List) values(:1, :2, :3)")
                                    .arg(QString::fromLatin1(table));
            course.insert(DbName::Grammar, sql, {1, QVariant(), t("名词与冠词")});
            course.insert(DbName::Grammar, sql, {11, 1, t("冠词")});
            course.insert(DbName::Grammar, sql, {111, 11, t("L'articolo")});
            course.insert(DbName::Grammar, sql, {2, QVariant(), t("动词")});
            course.insert(DbName::Grammar, sql, {21, 2, t("现在时")});
            course.insert(DbName::Grammar, sql, {211, 21, t("规则动词")});
        }
        for (const char *table : {"Introduction_Data", "Tarnedo_Data"}) {
            const QString sql =
                QStringLiteral("insert into %1(Title, Data) values(:1, :2)").arg(QString::fromLatin1(table));
            for (const char *title : {"名词与冠词", "冠词", "L'articolo", "规则动词"})
                course.insert(DbName::Grammar, sql,
                              {t(title), QByteArray(QByteArray("<p>Pagina: ") + title + "</p>")});
        }
    }
};

void VoiceFramesTest::documentFrameShowsPagesByLevel_data()
{
    QTest::addColumn<bool>("grammar");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sounds, top keeps the page") << false << t("名词与冠词") << t("L'articolo");
    QTest::newRow("sounds, level 1") << false << t("冠词") << t("冠词");
    QTest::newRow("grammar, top keeps the page") << true << t("名词与冠词") << t("L'articolo");
    QTest::newRow("grammar, level 1 keeps the page") << true << t("冠词") << t("L'articolo");
    QTest::newRow("grammar, level 2") << true << t("规则动词") << t("规则动词");
}

void VoiceFramesTest::documentFrameShowsPagesByLevel()
{
    QFETCH(bool, grammar);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    TestProgram program;
    VoiceCourse course(program.folder());
    fillGrammar(course);
    program.context.databases = &course.databases;
    ModuleContext context{program.context};
    std::unique_ptr<DocumentFrame> frame;
    if (grammar)
        frame = std::make_unique<TGrammarFrame>(context);
    else
        frame = std::make_unique<TVoiceFrame1>(context);
    frame->resize(900, 600);
    frame->show();
    frame->start();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));

    QTreeWidget *tree = frame->TreeList;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QVERIFY(findItem(tree, t("冠词"))->isExpanded());
    QVERIFY(findItem(tree, t("现在时"))->isExpanded());

    clickItem(tree, findItem(tree, t("L'articolo")));
    QCOMPARE(frame->RichViewer->toPlainText(), t("Pagina: L'articolo"));
    clickItem(tree, findItem(tree, caption));
    QCOMPARE(frame->RichViewer->toPlainText(), t("Pagina: ") + shown);
    QVERIFY(program.messenger.shown.isEmpty());
}

void VoiceFramesTest::documentFrameButtons()
{
    TestProgram program;
    VoiceCourse course(program.folder());
    fillGrammar(course);
    program.context.databases = &course.databases;
    ModuleContext context{program.context};
    TGrammarFrame frame(context);
    frame.resize(900, 600);
    frame.show();
    frame.start();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTreeWidget *tree = frame.TreeList;

    clickItem(tree, findItem(tree, t("冠词")));
    frame.CollapseButton->click();
    // Only the way to the selected node and the node itself stay open.
    QVERIFY(findItem(tree, t("名词与冠词"))->isExpanded());
    QVERIFY(findItem(tree, t("冠词"))->isExpanded());
    QVERIFY(!findItem(tree, t("动词"))->isExpanded());
    QVERIFY(!findItem(tree, t("现在时"))->isExpanded());
    frame.ExpandButton->click();
    QVERIFY(findItem(tree, t("动词"))->isExpanded());
    QVERIFY(findItem(tree, t("现在时"))->isExpanded());

    frame.HideButton->click();
    QVERIFY(frame.SidePanel->isHidden());
    QVERIFY(frame.HotSpot->isVisible());
    frame.HotSpot->click();
    QVERIFY(frame.SidePanel->isVisible());
}

QTEST_MAIN(VoiceFramesTest)
#include "test_voiceframes.moc"
