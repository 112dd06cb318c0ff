/*
 * Turns flat key/parent/caption rows into an index-based tree. Nodes keep row order and parents
 * are linked by key. Circles of parents are broken, and then depth, roots and children are filled
 * in. read() loads the rows from a table and passes them to the constructor.
 */
#include "documenttree.h"

#include "coursedata/enginesql.h"

#include <QHash>
#include <QSet>

DocumentTree::DocumentTree(const QList<Row> &rows)
{
    QHash<QString, int> byKey;
    m_nodes.reserve(rows.size());
    for (const Row &row : rows) {
        Node node;
        node.key = row.key;
        node.parentKey = row.parentKey;
        node.caption = row.caption;
        // With repeated keys, a parent key resolves to the first such row.
        if (!byKey.contains(row.key))
            byKey.insert(row.key, int(m_nodes.size()));
        m_nodes.append(node);
    }

    for (int i = 0; i < m_nodes.size(); ++i) {
        Node &node = m_nodes[i];
        if (node.parentKey.isEmpty())
            continue;
        const int parent = byKey.value(node.parentKey, -1);
        if (parent == i)
            continue;
        node.parent = parent;
    }
    // A circle of parents would hide its nodes from every view; its members go to the top.
    for (int i = 0; i < m_nodes.size(); ++i) {
        // The walk from node i stops at the first index seen twice and cuts node i loose: for rows
        // A (parent B) then B (parent A), A becomes a root and B stays A's child.
        QSet<int> seen{i};
        for (int p = m_nodes[i].parent; p >= 0; p = m_nodes[p].parent) {
            if (seen.contains(p)) {
                m_nodes[i].parent = -1;
                break;
            }
            seen.insert(p);
        }
    }
    // Runs after the circles are gone, so each upward walk ends; children lists follow row order.
    for (int i = 0; i < m_nodes.size(); ++i) {
        int level = 0;
        for (int p = m_nodes[i].parent; p >= 0; p = m_nodes[p].parent)
            ++level;
        m_nodes[i].level = level;
        if (m_nodes[i].parent < 0)
            m_roots.append(i);
        else
            m_nodes[m_nodes[i].parent].children.append(i);
    }
}

// The tree is reset first, so every early return leaves it empty.
DbStatus DocumentTree::read(Databases &databases, const QString &database, const QString &table,
                            DocumentTree *tree)
{
    *tree = DocumentTree();
    Query query(databases, database, QStringLiteral("select * From ") + EngineSql::quoteIdentifier(table));
    DbStatus status = query.open();
    if (!status.ok())
        return status;
    QList<Row> rows;
    while (query.next())
        rows.append({query.text(QStringLiteral("Key")), query.text(QStringLiteral("Parent")),
                     query.text(QStringLiteral("List"))});
    if (!query.status().ok())
        return query.status();
    *tree = DocumentTree(rows);
    return {};
}

int DocumentTree::imageIndex(int index) const
{
    // The first node always shows FirstImage, whatever its level.
    if (index == 0)
        return FirstImage;
    return m_nodes.at(index).parent < 0 ? TopImage : NoImage;
}

int DocumentTree::selectedImageIndex(int index) const
{
    return index == 0 ? FirstImage : SelectedImage;
}
