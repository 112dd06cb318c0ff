#pragma once

#include <QDialog>

class QTextBrowser;

// The program's help: HTML pages in the program folder's "Help" folder, shown in a window
// of our own. Links to other pages stay inside; web and mail links open outside.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows `topic` (e.g. "Main.htm"), found without regard to case. Returns false, and
    // shows a short notice instead, when the page is missing.
    bool showTopic(const QString &topic);
    QString currentPage() const;

private:
    QTextBrowser *m_browser;
};
