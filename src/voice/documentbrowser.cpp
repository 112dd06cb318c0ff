#include "documentbrowser.h"

#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "coursedata/schema.h"

DocumentBrowser::Tables DocumentBrowser::sounds()
{
    return {QStringLiteral("Introduction_TV"), QStringLiteral("Introduction_Data"), 1};
}

DocumentBrowser::Tables DocumentBrowser::grammar()
{
    return {QStringLiteral("Quelvar_TV"), QStringLiteral("Tarnedo_Data"), 2};
}

DocumentBrowser::DocumentBrowser(Databases *databases, Messenger &messenger, Tables tables, QObject *parent)
    : QObject(parent)
    , m_databases(databases)
    , m_messenger(messenger)
    , m_tables(std::move(tables))
{
}

void DocumentBrowser::open()
{
    if (!m_databases)
        return;
    report(DocumentTree::read(*m_databases, DbName::Grammar, m_tables.tree, &m_tree));
}

bool DocumentBrowser::opensDocument(int node) const
{
    return node >= 0 && node < m_tree.size() && m_tree.node(node).level >= m_tables.firstDocumentLevel;
}

void DocumentBrowser::nodeClicked(int node)
{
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
        if (status.ok())
            status = query.status();
        report(status);
        if (status.ok()) {
            m_document = html;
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
