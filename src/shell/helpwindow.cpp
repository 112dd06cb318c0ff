/*
 * Shows help pages in a window opened with show. showTopic resolves the page within the program
 * folder's Help folder, loads it or a notice, and brings the window forward. Link clicks are
 * routed through the browser's anchor signal.
 */
#include "helpwindow.h"

#include "base/fonts.h"
#include "base/messenger.h"
#include "settings/programfolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(Product::title() + QStringLiteral(" 帮助"));
    resize(860, 640);
    // The browser follows no link itself, so every click goes through the handler below.
    m_browser->setOpenLinks(false);
    m_browser->setFont(Fonts::chinese(15));
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Web and mail links go to the system, and relative and local-file links load here; any
        // other scheme is ignored.
        if (url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto")
            QDesktopServices::openUrl(url);
        else if (url.isRelative() || url.isLocalFile())
            m_browser->setSource(url);
    });

    auto *home = new QPushButton(QStringLiteral("目录"), this);
    auto *back = new QPushButton(QStringLiteral("后退"), this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(home, &QPushButton::clicked, this, [this] { showTopic(QStringLiteral("Main.htm")); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(home);
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
}

bool HelpWindow::showTopic(const QString &topic)
{
    const QString folder = ProgramFolder::file(QStringLiteral("Help"));
    const QString page = ProgramFolder::resolve(folder, topic);
    // The Help folder is the search path, so a page's relative links and images resolve there.
    m_browser->setSearchPaths({folder});
    const bool found = QFileInfo(page).isFile();
    // A missing page shows a notice naming the topic, escaped as HTML; the window is shown either
    // way.
    if (found)
        m_browser->setSource(QUrl::fromLocalFile(page));
    else
        m_browser->setHtml(QStringLiteral("<p>帮助文件“%1”不存在，请重新安装『Zorvani意大利语』软件。</p>")
                               .arg(topic.toHtmlEscaped()));
    show();
    raise();
    activateWindow();
    return found;
}

QString HelpWindow::currentPage() const
{
    return m_browser->source().toLocalFile();
}
