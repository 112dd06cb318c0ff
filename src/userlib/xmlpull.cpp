/*
 * Wraps QXmlStreamReader over a ZipEntryStream so that callers walk a part token by token. next()
 * advances and keeps the depth, the accessors read the current token, and failure() explains
 * afterwards why next() returned false. The stream is opened in the constructor. When the part is
 * missing, next() returns false at once and failure() reports the reason the archive gave. next()
 * and skipElement() share the depth, the nesting cap and the document-type flag.
 */
#include "xmlpull.h"

#include "userlib/ziparchive.h"

XmlPull::XmlPull(const ZipArchive &zip, const QString &part, qint64 limit)
    : m_part(part)
    , m_stream(zip.stream(part, limit, &m_missing))
{
    // Prefixed names stay as written, so "x:row" reaches localName() whole and an undeclared
    // prefix raises no error.
    m_xml.setNamespaceProcessing(false);
    if (m_stream)
        m_xml.setDevice(m_stream.get());
}

XmlPull::~XmlPull() = default;

bool XmlPull::next()
{
    // Once the nesting cap or a DTD has been met, the reader stays stopped: later calls return
    // false without reading further.
    if (!m_stream || m_tooDeep || m_doctype)
        return false;
    // The depth drops only when the token after an end element is asked for, so an end element
    // reports the same depth as its start.
    if (m_token == QXmlStreamReader::EndElement)
        --m_depth;
    for (;;) {
        m_token = m_xml.readNext();
        switch (m_token) {
        case QXmlStreamReader::StartElement:
            if (++m_depth > kMaxDepth) {
                m_tooDeep = true;
                return false;
            }
            return true;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            return true;
        case QXmlStreamReader::DTD:
            m_doctype = true;
            return false;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break; // the declaration, comments, processing instructions
        }
    }
}

QStringView XmlPull::localName() const
{
    const QStringView name = m_xml.qualifiedName();
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QStringView XmlPull::attribute(QStringView qualified) const
{
    for (const QXmlStreamAttribute &a : m_xml.attributes())
        if (a.qualifiedName() == qualified)
            return a.value();
    return {};
}

QStringView XmlPull::localAttribute(QStringView local) const
{
    for (const QXmlStreamAttribute &a : m_xml.attributes()) {
        const QStringView name = a.qualifiedName();
        const qsizetype colon = name.lastIndexOf(u':');
        if ((colon < 0 ? name : name.mid(colon + 1)) == local)
            return a.value();
    }
    return {};
}

bool XmlPull::hasAttribute(QStringView qualified) const
{
    for (const QXmlStreamAttribute &a : m_xml.attributes())
        if (a.qualifiedName() == qualified)
            return true;
    return false;
}

bool XmlPull::skipElement()
{
    // This is called on a start element at depth d. Its children come and go at d+1 and deeper, so
    // the first end element seen at depth d is its own.
    const int depth = m_depth;
    while (next()) {
        if (isEnd() && m_depth == depth)
            return true;
    }
    return false;
}

SpreadsheetError XmlPull::failure() const
{
    using Kind = SpreadsheetError::Kind;
    // The causes kept by the stream are checked before the reader's error, so the stream's reason
    // is named rather than the parse error that follows from it.
    if (!m_stream)
        return SpreadsheetError::of(Kind::Damaged, m_missing);
    if (m_stream->exceededLimit())
        return SpreadsheetError::of(Kind::TooLarge, m_part + QStringLiteral(" is too large"));
    if (m_stream->isDamaged())
        return SpreadsheetError::of(Kind::Damaged, m_part + QStringLiteral(" is damaged"));
    if (m_tooDeep)
        return SpreadsheetError::of(Kind::Damaged, m_part + QStringLiteral(": elements nested too deep"));
    if (m_doctype)
        return SpreadsheetError::of(Kind::Damaged, m_part + QStringLiteral(": a document type declaration"));
    if (m_xml.hasError())
        return SpreadsheetError::of(Kind::Damaged, m_part + QStringLiteral(": ") + m_xml.errorString());
    return {};
}

qint64 toInteger(QStringView value, qint64 fallback)
{
    bool ok = false;
    // Spaces around the digits are allowed: " 12 " gives 12, while "", "1.5" or "12a" give the
    // fallback.
    const qint64 n = value.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}
