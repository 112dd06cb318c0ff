#pragma once

#include "documenttree.h"

#include <QObject>
#include <QString>

class Databases;
class IniFile;
class Messenger;
struct TextKey;

// A reader of illustrated documents organised as a contents tree: the sounds lesson
// (外语语音) and the grammar (语法学习). The tree and the documents are two tables of the
// "Grammar" database; a document's "Title" equals the caption of the node that shows it,
// and its "Data" is an HTML page (UTF-8).
//
// Nodes above `firstDocumentLevel` only group others: choosing one leaves the viewer as it
// is. User-interface thread.
class DocumentBrowser : public QObject
{
    Q_OBJECT

public:
    struct Tables
    {
        QString tree;
        QString documents;
        int firstDocumentLevel;
        const TextKey *lastPage = nullptr; // where the page on show is kept between visits
    };

    // "Introduction_TV" / "Introduction_Data": every node below the top has a document.
    static Tables sounds();
    // "Quelvar_TV" / "Tarnedo_Data": parts and chapters group, their sections are documents.
    static Tables grammar();

    DocumentBrowser(Databases *databases, Messenger &messenger, Tables tables, IniFile *settings = nullptr,
                    QObject *parent = nullptr);

    // Reads the contents tree. A database error is reported and leaves the tree empty.
    void open();
    const DocumentTree &tree() const { return m_tree; }

    // A node was chosen in the tree; -1 when none is selected (nothing happens then).
    void nodeClicked(int node);
    bool opensDocument(int node) const;
    // The node whose page showed when the learner last left; -1 when none, or when the
    // course no longer has it.
    int lastNode() const;

    // The page on show; empty when none, or when the node's caption has no document.
    const QString &document() const { return m_document; }

signals:
    void documentChanged(const QString &html);
    // After every choice of a node: the viewer goes back to the top of its page.
    void scrollToTop();

private:
    void report(const DbStatus &status);

    Databases *m_databases;
    Messenger &m_messenger;
    Tables m_tables;
    IniFile *m_settings;
    QString m_lastKey; // of the page kept in the settings
    DocumentTree m_tree;
    QString m_document;
};
