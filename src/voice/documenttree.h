#pragma once

#include "coursedata/database.h"

#include <QList>
#include <QString>

// The contents tree of the sounds lesson and of the grammar: one row per node with its
// "Key", the "Parent" key (empty for a top-level node) and the caption "List". Nodes keep
// the order of the table's rows; a node whose parent key names no node, or whose chain of
// parents runs in a circle, counts as a top-level node rather than disappearing.
class DocumentTree
{
public:
    // The tree's three pictures; a node may have none.
    enum Image
    {
        NoImage = -1,
        TopImage = 0,      // a top-level node
        SelectedImage = 1, // the selected node
        FirstImage = 2,    // the very first node, selected or not
    };

    struct Node
    {
        QString key;
        QString parentKey;
        QString caption;
        int parent = -1; // index of the parent node, -1 at the top
        int level = 0;   // 0 at the top
        QList<int> children;
    };

    struct Row
    {
        QString key;
        QString parentKey;
        QString caption;
    };

    DocumentTree() = default;
    explicit DocumentTree(const QList<Row> &rows);

    // Reads "select * From <table>" on `database`; an error leaves the tree empty.
    static DbStatus read(Databases &databases, const QString &database, const QString &table,
                         DocumentTree *tree);

    int size() const { return int(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.isEmpty(); }
    const Node &node(int index) const { return m_nodes.at(index); }
    const QList<int> &roots() const { return m_roots; }

    // What the tree draws for a node when it is not selected, and when it is.
    int imageIndex(int index) const;
    int selectedImageIndex(int index) const;

private:
    QList<Node> m_nodes;
    QList<int> m_roots;
};
