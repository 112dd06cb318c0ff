/*
 * Holds the navigation bar's fixed data and two pure helpers: one builds the feedback "mailto:"
 * link, the other says where a module frame sits in the work area. The group list is built on the
 * first call, and every later call returns that same list.
 */
#include "navigation.h"

#include <QUrl>

#include <array>

namespace {

// Module buttons are toggles tied to `kind`; plain() makes non-toggle buttons with
// ModuleKind::None. Captions are read as UTF-8 and icon names as Latin-1.
NavButtonSpec module(const char *caption, const char *icon, ModuleKind kind, bool visible = true)
{
    return {
        QString::fromUtf8(caption), QString::fromLatin1(icon), NavAction::OpenModule, kind, visible, true};
}

NavButtonSpec plain(const char *caption, const char *icon, NavAction action, bool visible = true)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(icon), action, ModuleKind::None, visible, false};
}

} // namespace

const QList<NavGroupSpec> &navigationGroups()
{
    // A function-local static, built once on first use. The order of the groups and buttons
    // matters: the indexes TBarFrame reports follow it. The mini word entry is written out in full
    // because it is a toggle with the MiniWord action, not OpenModule. The typing button is hidden
    // and does nothing.
    static const QList<NavGroupSpec> groups{
        {QStringLiteral("意语发音"),
         QStringLiteral("group_pronunciation"),
         QStringLiteral("BarFrame1"),
         {module("意语语音", "sounds", ModuleKind::Sounds),
          module("意语字母", "alphabet", ModuleKind::Alphabet),
          module("意语音标", "phonetic", ModuleKind::Phonetic)}},
        {QStringLiteral("单词句子"),
         QStringLiteral("group_words"),
         QStringLiteral("BarFrame2"),
         {module("单词初记", "word_memorise", ModuleKind::WordMemorising),
          module("单词复习", "word_review", ModuleKind::WordReview),
          {QStringLiteral("迷你单词"), QStringLiteral("mini_word"), NavAction::MiniWord, ModuleKind::MiniWord,
           true, true},
          module("朗读句子", "sentence_read", ModuleKind::SentenceReading)}},
        {QStringLiteral("语音工具"),
         QStringLiteral("group_tools"),
         QStringLiteral("BarFrame3"),
         {module("语音复读", "voice_repeat", ModuleKind::VoiceRepeater),
          module("MP3制作", "mp3_maker", ModuleKind::Mp3Maker),
          module("阅读翻译", "translate", ModuleKind::ReadTranslate),
          module("语法学习", "grammar", ModuleKind::Grammar, true)}},
        {QStringLiteral("单词游戏"),
         QStringLiteral("group_games"),
         QStringLiteral("BarFrame4"),
         {module("单词拆图", "puzzle", ModuleKind::PicturePuzzle),
          module("单词连线", "matching", ModuleKind::WordMatching),
          plain("单词打字", "typing", NavAction::None, false)}},
        {QStringLiteral("系统设置"),
         QStringLiteral("group_settings"),
         QStringLiteral("BarFrame5"),
         {plain("系统设置", "settings", NavAction::SystemSettings),
          plain("软件升级", "upgrade", NavAction::Upgrade),
          module("用户单词", "user_words", ModuleKind::UserWords),
          module("用户句子", "user_sentences", ModuleKind::UserSentences)}},
        {QStringLiteral("软件帮助"),
         QStringLiteral("group_help"),
         QStringLiteral("BarFrame6"),
         {plain("软件帮助", "help", NavAction::Help), plain("关    于", "about", NavAction::About),
          plain("软件主页", "homepage", NavAction::HomePage),
          plain("用户反馈", "feedback", NavAction::Feedback)}},
    };
    return groups;
}

QString feedbackMailLink(const QString &address, int year, int month, int day)
{
    // The year is zero-padded to four digits, the month and the day to two.
    const QString date = QStringLiteral("%1年%2月%3日")
                             .arg(year, 4, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
    const QStringList lines{
        QStringLiteral("您好！我在使用《Zorvani意大利语》时有以下意见和建议："),
        QString(),
        QStringLiteral("     日    期：") + date,
        QStringLiteral("     软件名称：Zorvani意大利语 3.0 Build 2015.01.25"),
        QStringLiteral("     反馈问题："),
        QString(),
    };
    // Each line is percent-encoded on its own, and the lines are joined with an encoded CR LF so
    // the body keeps its line breaks. `address` goes in as given, unencoded.
    const auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    QStringList encoded;
    for (const QString &line : lines)
        encoded << enc(line);
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           enc(QStringLiteral("《Zorvani意大利语》用户反馈信息")) + QStringLiteral("&body=") +
           encoded.join(QStringLiteral("%0D%0A"));
}

QRect modulePlacement(ModuleKind kind, QSize area)
{
    // For example, a 900 × 700 area gives x = round(96 / 2) = 48 and y = round(74 / 2) = 37, so
    // the frame is (48, 37, 804, 626). An 815 × 636 area fails the height test and gets (5, 5,
    // 805, 626).
    const bool fixed = kind == ModuleKind::Alphabet || kind == ModuleKind::Phonetic;
    if (fixed && area.width() >= 815 && area.height() > 636)
        return {qRound((area.width() - 804) / 2.0), qRound((area.height() - 626) / 2.0), 804, 626};
    return {5, 5, area.width() - 10, area.height() - 10};
}
