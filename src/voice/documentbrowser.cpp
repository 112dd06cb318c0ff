/*
 * Drives a contents tree of documents stored in the "Grammar" database. open() loads the tree and
 * the key of the last page. nodeClicked() fetches the HTML of a document node and announces it,
 * and lastNode() lets the frame reopen that page. Every database failure goes to the messenger as
 * a warning.
 */
#include "documentbrowser.h"

#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "coursedata/schema.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

DocumentBrowser::Tables DocumentBrowser::sounds()
{
    // Here nodes at level 1 and deeper open documents; grammar() starts at level 2.
    return {QStringLiteral("Introduction_TV"), QStringLiteral("Introduction_Data"), 1,
            &Keys::Documents::SoundsPage};
}

DocumentBrowser::Tables DocumentBrowser::grammar()
{
    return {QStringLiteral("Quelvar_TV"), QStringLiteral("Tarnedo_Data"), 2, &Keys::Documents::GrammarPage};
}

DocumentBrowser::DocumentBrowser(Databases *databases, Messenger &messenger, Tables tables, IniFile *settings,
                                 QObject *parent)
    : QObject(parent)
    , m_databases(databases)
    , m_messenger(messenger)
    , m_tables(std::move(tables))
    , m_settings(settings)
{
}

void DocumentBrowser::open()
{
    // The kept key is read before the database check, so it is known even when no database is
    // present.
    if (m_settings && m_tables.lastPage)
        m_lastKey = m_settings->read(*m_tables.lastPage);
    if (!m_databases)
        return;
    report(DocumentTree::read(*m_databases, DbName::Grammar, m_tables.tree, &m_tree));
}

bool DocumentBrowser::opensDocument(int node) const
{
    return node >= 0 && node < m_tree.size() && m_tree.node(node).level >= m_tables.firstDocumentLevel;
}

int DocumentBrowser::lastNode() const
{
    if (m_lastKey.isEmpty())
        return -1;
    for (int i = 0; i < m_tree.size(); ++i)
        if (m_tree.node(i).key == m_lastKey)
            return opensDocument(i) ? i : -1;
    return -1;
}

void DocumentBrowser::nodeClicked(int node)
{
    // An index out of range ends here without scrollToTop, unlike a grouping node, which still
    // scrolls.
    if (node < 0 || node >= m_tree.size())
        return;
    if (opensDocument(node) && m_databases) {
        // The caption is bound, not quoted into the text: "L'articolo" finds its page.
        Query query(*m_databases, DbName::Grammar, Schema::documentByTitleSql(m_tables.documents));
        query.bind(QStringLiteral(":dept1"), m_tree.node(node).caption);
        DbStatus status = query.open();
        QString html;
        if (status.ok() && query.next())
            html = QString::fromUtf8(query.blob(QStringLiteral("Data")));
        // A successful open can still fail while stepping, and that status then replaces the
        // first. With no matching row the status stays ok, and an empty page is shown.
        if (status.ok())
            status = query.status();
        report(status);
        if (status.ok()) {
            m_document = html;
            // Kept by the node's key: two sections may share a caption. Opening on the page
            // kept writes nothing.
            const QString &key = m_tree.node(node).key;
            // The key is written only after a successful read, so a failed page never becomes the
            // one kept.
            if (m_settings && m_tables.lastPage && key != m_lastKey) {
                m_settings->write(*m_tables.lastPage, key);
                m_lastKey = key;
            }
            emit documentChanged(m_document);
        }
    }
    emit scrollToTop();
}

void DocumentBrowser::report(const DbStatus &status)
{
    if (!status.ok())
        m_messenger.inform(Product::hintTitle(), QStringLiteral("资料读取失败：") + status.text(),
                           Messenger::Icon::Warning);
}
