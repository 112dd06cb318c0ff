#pragma once

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/messenger.h"
#include "settings/inifile.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A message box stand-in: records every box and answers questions from a script.
class RecordingMessenger : public Messenger
{
public:
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
        bool question;
    };

    void inform(const QString &title, const QString &text, Icon icon) override;
    bool ask(const QString &title, const QString &text, Icon icon = Icon::Question) override;
    bool confirm(const QString &title, const QString &text, Icon icon = Icon::Information) override;

    QList<Shown> shown;
    bool answer = true; // what ask() and confirm() return
    // When set, answers the OK/Cancel boxes instead of `answer` (a test can look at the
    // screen while the box shows).
    std::function<bool(const QString &title, const QString &text)> confirmBox;
};

// A temporary program folder with its own Config.ini, a manual clock and a recording
// messenger: everything a window or module needs, isolated per test.
class TestProgram
{
public:
    TestProgram();
    ~TestProgram();

    QString folder() const; // with trailing '/'
    QString file(const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &content) const;
    QByteArray readFile(const QString &relative) const;

    QTemporaryDir dir;
    IniFile settings;
    ManualClock clock;
    RecordingMessenger messenger;
    ShellState state;
    AppContext context;
    // The context's random numbers: the same sequence in every run.
    QRandomGenerator64 random{20150125};
};
