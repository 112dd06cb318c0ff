/*
 * Checks the shell's navigation tables through their free functions. Frame names map module kinds
 * to strings and back, the navigation groups hold fixed button specs, the feedback mail link
 * encodes a subject and a line-broken body, and module placement fits a module into an area. Each
 * test reads only return values, so the tests do not depend on one another's order.
 */
#include "shell/navigation.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

TEST(Navigation, FrameNamesRoundTripAndUnknownNamesAreNone)
{
    // Walks kinds 0 to 15 inclusive. None and MiniWord have no frame name, and every other kind
    // must survive a round trip through its name.
    for (int k = 0; k <= 15; ++k) {
        const auto kind = ModuleKind(k);
        const QString name = frameName(kind);
        if (kind == ModuleKind::None || kind == ModuleKind::MiniWord)
            EXPECT_TRUE(name.isEmpty()) << k;
        else
            EXPECT_EQ(moduleKindOfFrame(name), kind) << k;
    }
    EXPECT_EQ(frameName(ModuleKind::WordMemorising), QStringLiteral("WordFrame01"));
    // The lookup is case-sensitive, so a lower-case spelling of a real name yields None.
    EXPECT_EQ(moduleKindOfFrame(QStringLiteral("wordframe01")), ModuleKind::None); // names are exact
}

TEST(Navigation, GroupsHaveTheirButtonsAndHiddenOnes)
{
    const QList<NavGroupSpec> &groups = navigationGroups();
    // The checks below index groups and buttons by position, so reordering either table breaks
    // them.
    ASSERT_EQ(groups.size(), 6);
    EXPECT_EQ(groups[2].buttons[3].caption, QStringLiteral("语法学习"));
    EXPECT_TRUE(groups[2].buttons[3].visible);  // the grammar is real content now
    EXPECT_FALSE(groups[3].buttons[2].visible); // 单词打字
    EXPECT_EQ(groups[5].buttons[1].caption, QStringLiteral("关    于"));
    // A button toggles exactly when it opens a module or the mini word window; every other action
    // must have toggle false.
    for (const NavGroupSpec &g : groups)
        for (const NavButtonSpec &b : g.buttons)
            EXPECT_EQ(b.toggle, b.action == NavAction::OpenModule || b.action == NavAction::MiniWord)
                << b.caption.toStdString();
}

TEST(Navigation, FeedbackMailKeepsChineseAndLineBreaks)
{
    const QString link = feedbackMailLink(QStringLiteral("me@example.org"), 2026, 3, 7);
    ASSERT_TRUE(link.startsWith(QStringLiteral("mailto:me@example.org?subject=")));
    // %0D%0A is a percent-encoded CR LF, which is how the line breaks survive inside the mailto
    // URL.
    EXPECT_TRUE(link.contains(QStringLiteral("%0D%0A")));
    // StrictMode rejects malformed percent escapes, so the link is shown to be well formed before
    // its query is decoded.
    const QUrl url(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("《Zorvani意大利语》用户反馈信息"));
    const QStringList body =
        query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).split(QStringLiteral("\r\n"));
    // Splitting on CR LF gives six lines: blanks at index 1 and 5 frame the date, program and
    // question lines.
    ASSERT_EQ(body.size(), 6);
    EXPECT_TRUE(body[1].isEmpty());
    EXPECT_EQ(body[2], QStringLiteral("     日    期：2026年03月07日"));
    EXPECT_EQ(body[3], QStringLiteral("     软件名称：Zorvani意大利语 3.0 Build 2015.01.25"));
    EXPECT_EQ(body[4], QStringLiteral("     反馈问题："));
    EXPECT_TRUE(body[5].isEmpty());
}

TEST(Navigation, ModulePlacement)
{
    // For Alphabet the rect stays 804x626 and the spare space is halved. (814-804)/2 gives margin
    // 5, and (815-804)/2 = 5.5 becomes 6. In a large area Phonetic is centred: (1001-804)/2 = 98.5
    // gives 99 and (801-626)/2 = 87.5 gives 88. In 815x636 it keeps margin 5 and widens to 815-10
    // = 805. WordMemorising fills the area inside a 5 px margin: 1001-10 = 991.
    const struct
    {
        ModuleKind kind;
        QSize area;
        QRect expected;
    } cases[] = {
        {ModuleKind::Alphabet, {814, 636}, {5, 5, 804, 626}},
        {ModuleKind::Alphabet, {815, 637}, {6, 6, 804, 626}},
        {ModuleKind::Phonetic, {815, 636}, {5, 5, 805, 626}}, // height must exceed 636
        {ModuleKind::Phonetic, {1001, 801}, {99, 88, 804, 626}},
        {ModuleKind::WordMemorising, {1001, 801}, {5, 5, 991, 791}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modulePlacement(c.kind, c.area), c.expected) << int(c.kind) << " " << c.area.width();
}
