#pragma once

#include "userlib/spreadsheet.h"

#include <QXmlStreamReader>

class ZipArchive;
class ZipEntryStream;

// A spreadsheet part read as a stream of XML tokens, so that a sheet of any size costs only
// what its cells hold. Elements nested deeper than kMaxDepth, a document type declaration
// (which no spreadsheet writer puts there and which would bring entities) and a part that
// inflates beyond its limit end the reading with the reason. Names are taken as written:
// prefixes are not resolved, so an undeclared one is no error.
class XmlPull
{
public:
    static constexpr int kMaxDepth = 256;

    // Reads the archive's entry `part`, inflated to at most `limit` bytes.
    XmlPull(const ZipArchive &zip, const QString &part, qint64 limit);
    ~XmlPull();
    XmlPull(const XmlPull &) = delete;
    XmlPull &operator=(const XmlPull &) = delete;

    bool exists() const { return m_stream != nullptr; }

    // The next start element, end element or text; false at the end of the part or on an
    // error (see failure()).
    bool next();
    bool isStart() const { return m_token == QXmlStreamReader::StartElement; }
    bool isEnd() const { return m_token == QXmlStreamReader::EndElement; }
    bool isText() const { return m_token == QXmlStreamReader::Characters; }
    // Depth of the current element: the root is 1; text has the depth of its element.
    int depth() const { return m_depth; }
    // The element's name without its prefix ("x:row" → "row"), or with it.
    QStringView localName() const;
    QStringView qualifiedName() const { return m_xml.qualifiedName(); }
    QStringView text() const { return m_xml.text(); }
    // An attribute of the current start element by its name as written, or by the name
    // without prefix; empty when it is not there.
    QStringView attribute(QStringView qualified) const;
    QStringView localAttribute(QStringView local) const;
    bool hasAttribute(QStringView qualified) const;
    // Reads on to the end of the current start element.
    bool skipElement();

    // Why the reading stopped early: None at a clean end.
    SpreadsheetError failure() const;

private:
    QString m_part;
    QString m_missing; // why the part could not be opened; filled by m_stream's opening
    std::unique_ptr<ZipEntryStream> m_stream;
    QXmlStreamReader m_xml;
    QXmlStreamReader::TokenType m_token = QXmlStreamReader::NoToken;
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_doctype = false;
};

// Attribute values as numbers: an empty or broken one gives `fallback`.
qint64 toInteger(QStringView value, qint64 fallback);
