#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QString>

// A learner's own entries: a phrase, and a whole spreadsheet cell pasted into the word column.
inline const QString kPhrase = QStringLiteral("la stazione ferroviaria centrale di Milano");
inline const QString kCell = QString(kPhrase + u' ').repeated(13).left(540);

// Empty when `label` draws `word` whole inside its card, every line within its width and all
// lines within its height, or (a text even three lines cannot hold) the text's beginning ending
// in "…" with the whole in the tooltip; else what is wrong.
inline QString fitProblem(const QLabel *label, const QString &word)
{
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QStringList lines = label->text().split(u'\n');
    for (const QString &line : lines)
        if (metrics.horizontalAdvance(line) > room.width())
            return QStringLiteral("\"%1\" takes %2 of %3 px")
                .arg(line)
                .arg(metrics.horizontalAdvance(line))
                .arg(room.width());
    const int height = metrics.boundingRect(room, int(label->alignment()), label->text()).height();
    if (height > room.height())
        return QStringLiteral("%1 lines take %2 of %3 px").arg(lines.size()).arg(height).arg(room.height());
    if (!label->parentWidget()->rect().contains(label->geometry()))
        return QStringLiteral("the label runs out of its card");
    static const QRegularExpression space(QStringLiteral("\\s"));
    const QString drawn = QString(label->text()).remove(space);
    const QString whole = QString(word).remove(space);
    if (drawn == whole ||
        (drawn.endsWith(u'…') && whole.startsWith(drawn.chopped(1)) && label->toolTip() == word))
        return {};
    return QStringLiteral("draws \"%1\"").arg(label->text());
}

// Empty when `label` keeps `word` whole at `designSize` (`keepsDesignSize`), or else shows it
// smaller but never below a readable 18 px; else what is wrong.
inline QString sizeProblem(const QLabel *label, const QString &word, int designSize, bool keepsDesignSize)
{
    const int size = label->font().pixelSize();
    if (keepsDesignSize) {
        if (label->text() != word)
            return QStringLiteral("draws \"%1\" instead of the word as it is").arg(label->text());
        if (size != designSize)
            return QStringLiteral("%1 px instead of the design size %2").arg(size).arg(designSize);
        return {};
    }
    if (size >= designSize)
        return QStringLiteral("%1 px: not smaller than the design size %2").arg(size).arg(designSize);
    if (size < 18)
        return QStringLiteral("%1 px: below a readable size").arg(size);
    return {};
}
