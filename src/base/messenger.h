#pragma once

#include <QString>

// Modal messages of the program: boxes titled "提示" (or another caption) with an icon.
// Logic classes report through this interface; the window layer shows real boxes and
// tests record what would have been shown.
class Messenger
{
public:
    enum class Icon
    {
        Information,
        Question,
        Warning
    };

    virtual ~Messenger() = default;

    // A box with one OK button.
    virtual void inform(const QString &title, const QString &text, Icon icon = Icon::Information) = 0;
    // A Yes/No question; only Yes returns true.
    virtual bool ask(const QString &title, const QString &text, Icon icon = Icon::Question) = 0;
    // An OK/Cancel box ("确定"/"取消"); only OK returns true.
    virtual bool confirm(const QString &title, const QString &text, Icon icon = Icon::Information) = 0;
};

// Product texts used by messages across the program.
namespace Product {
inline QString title()
{
    return QStringLiteral("Zorvani意大利语");
}
inline QString caption()
{
    return QStringLiteral("Zorvani意大利语 v3.0");
}
inline QString version()
{
    return QStringLiteral("3.0 Build 2015.01.25");
}
inline QString hintTitle()
{
    return QStringLiteral("提示");
}
} // namespace Product
