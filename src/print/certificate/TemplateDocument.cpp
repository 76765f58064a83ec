#include "TemplateDocument.h"

#include "platform/OutputFile.h"
#include "platform/XmlErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

namespace {
QString problemIn(const QString& fileName, const QString& reason)
{
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for the
    // placeholder of the reason.
    return QStringLiteral("Das Formular \"%1\" kann nicht gelesen werden: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

const QByteArray utf8Mark("\xEF\xBB\xBF");

bool startsAt(const QByteArray& xml, qsizetype at, const char* text)
{
    return QByteArrayView(xml).sliced(std::min(at, xml.size())).startsWith(text);
}

// The engine writes tabs and line breaks into attribute values as they are; an XML reader would
// make blanks of them. Written as character references, they are read as what they are.
QByteArray protectAttributeWhitespace(const QByteArray& xml)
{
    // Only for files in an encoding that keeps ASCII as it is.
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF") || xml.contains('\0'))
        return xml;
    QByteArray out;
    out.reserve(xml.size());
    const qsizetype size = xml.size();
    qsizetype at = 0;
    const auto copyThrough = [&](const char* end) {
        const qsizetype found = xml.indexOf(end, at);
        const qsizetype stop = found < 0 ? size : found + qsizetype(qstrlen(end));
        out.append(xml.constData() + at, stop - at);
        at = stop;
    };
    while (at < size) {
        const char c = xml.at(at);
        if (c != '<') {
            out.append(c);
            ++at;
        } else if (startsAt(xml, at, "<!--")) {
            copyThrough("-->");
        } else if (startsAt(xml, at, "<![CDATA[")) {
            copyThrough("]]>");
        } else if (startsAt(xml, at, "<?")) {
            copyThrough("?>");
        } else if (startsAt(xml, at, "<!")) {
            // A document type: its internal subset may hold quotes and '>' of its own.
            int depth = 0;
            char quote = 0;
            qsizetype end = at + 2;
            for (; end < size; ++end) {
                const char d = xml.at(end);
                if (quote) {
                    if (d == quote)
                        quote = 0;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '[') {
                    ++depth;
                } else if (d == ']') {
                    --depth;
                } else if (d == '>' && depth <= 0) {
                    break;
                }
            }
            end = std::min(size, end + 1);
            out.append(xml.constData() + at, end - at);
            at = end;
        } else {
            // A start or end tag.
            char quote = 0;
            for (; at < size; ++at) {
                const char d = xml.at(at);
                if (quote) {
                    if (d == quote)
                        quote = 0;
                    if (d == '\t') {
                        out.append("&#9;");
                        continue;
                    }
                    if (d == '\n') {
                        out.append("&#10;");
                        continue;
                    }
                    if (d == '\r') {
                        out.append("&#13;");
                        continue;
                    }
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '>') {
                    out.append(d);
                    ++at;
                    break;
                }
                out.append(d);
            }
        }
    }
    return out;
}

// The declaration as written, with the blanks after it.
QString declarationOf(const QByteArray& xml, bool* byteOrderMark)
{
    qsizetype start = 0;
    *byteOrderMark = xml.startsWith(utf8Mark);
    if (*byteOrderMark)
        start = utf8Mark.size();
    if (!startsAt(xml, start, "<?xml") || xml.size() <= start + 5 || !QChar::isSpace(uchar(xml.at(start + 5))))
        return {};
    qsizetype end = xml.indexOf("?>", start);
    if (end < 0)
        return {};
    end += 2;
    while (end < xml.size() && QChar::isSpace(uchar(xml.at(end))))
        ++end;
    return QString::fromUtf8(xml.mid(start, end - start));
}

QString escaped(const QString& text, bool inAttribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += inAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\t':
            out += inAttribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case '\n':
            out += inAttribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void writeNode(QString& out, const TemplateNode& node)
{
    using Kind = TemplateNode::Kind;
    switch (node.kind) {
    case Kind::Text:
        out += escaped(node.text, false);
        break;
    case Kind::CData:
        out += QLatin1String("<![CDATA[") + node.text + QLatin1String("]]>");
        break;
    case Kind::Comment:
        out += QLatin1String("<!--") + node.text + QLatin1String("-->");
        break;
    case Kind::ProcessingInstruction:
        out += QLatin1String("<?") + node.text;
        if (!node.data.isEmpty())
            out += QLatin1Char(' ') + node.data;
        out += QLatin1String("?>");
        break;
    case Kind::EntityReference:
        out += QLatin1Char('&') + node.text + QLatin1Char(';');
        break;
    case Kind::DocumentType:
        out += node.text;
        break;
    }
}

void writeElement(QString& out, const TemplateElement& element)
{
    out += QLatin1Char('<') + element.name;
    for (const auto& [key, value] : element.attributes)
        out += QLatin1Char(' ') + key + QLatin1String("=\"") + escaped(value, true) + QLatin1Char('"');
    if (element.children.empty() && element.nodes.empty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    auto node = element.nodes.begin();
    for (size_t index = 0; index <= element.children.size(); ++index) {
        for (; node != element.nodes.end() && node->before <= index; ++node)
            writeNode(out, *node);
        if (index < element.children.size())
            writeElement(out, element.children[index]);
    }
    for (; node != element.nodes.end(); ++node)
        writeNode(out, *node);
    out += QLatin1String("</") + element.name + QLatin1Char('>');
}

// The file is written in UTF-8, whatever its declaration named.
QString utf8Declaration(const QString& declaration)
{
    static const QRegularExpression encoding(QStringLiteral("(encoding\\s*=\\s*)([\"'])([^\"']*)\\2"));
    QString written = declaration;
    const QRegularExpressionMatch match = encoding.match(written);
    if (match.hasMatch() && match.captured(3).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
        written.replace(match.capturedStart(3), match.capturedLength(3), QStringLiteral("utf-8"));
    return written;
}
} // namespace

QString TemplateElement::attribute(const QString& key) const
{
    // XML allows "Name" and "name" side by side. The first match counts here and in
    // setAttribute(), so a value that was set is also the one read back.
    for (const auto& [name, value] : attributes) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool TemplateElement::hasAttribute(const QString& key) const
{
    for (const auto& attribute : attributes) {
        if (attribute.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TemplateElement::setAttribute(const QString& key, const QString& value)
{
    for (auto& attribute : attributes) {
        if (attribute.first.compare(key, Qt::CaseInsensitive) == 0) {
            // The attribute keeps its place and its original spelling; only a new one is appended
            // at the end.
            attribute.second = value;
            return;
        }
    }
    attributes.append({key, value});
}

std::optional<TemplateDocument> TemplateDocument::load(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = problemIn(fileName, QStringLiteral("Die Datei lässt sich nicht öffnen."));
        return std::nullopt;
    }
    // Checked before readAll(), so that an oversized file is not loaded into memory first.
    if (file.size() > maxFileSize) {
        if (error)
            *error = problemIn(fileName, QStringLiteral("Die Datei ist zu groß für ein Formular."));
        return std::nullopt;
    }
    return parse(file.readAll(), fileName, error);
}

std::optional<TemplateDocument> TemplateDocument::parse(const QByteArray& xml, const QString& fileName, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = problemIn(fileName, reason);
        return std::nullopt;
    };
    TemplateDocument document;
    document.declaration = declarationOf(xml, &document.byteOrderMark);
    QXmlStreamReader reader(protectAttributeWhitespace(xml));
    // Names and namespace declarations stay as written, so that the file reads the same again.
    reader.setNamespaceProcessing(false);
    std::vector<TemplateElement*> open;
    bool rootClosed = false;
    int elements = 0;
    const auto keep = [&](TemplateNode node) {
        if (open.empty()) {
            (rootClosed ? document.epilog : document.prolog).push_back(std::move(node));
        } else {
            node.before = open.back()->children.size();
            open.back()->nodes.push_back(std::move(node));
        }
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++elements > maxElements)
                return fail(QStringLiteral("Es enthält mehr als %1 Objekte.").arg(maxElements));
            if (int(open.size()) >= maxDepth)
                return fail(QStringLiteral("Die Objekte sind zu tief verschachtelt."));
            TemplateElement* element = nullptr;
            if (open.empty()) {
                element = &document.root;
            } else {
                open.back()->children.emplace_back();
                element = &open.back()->children.back();
            }
            element->name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element->attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            rootClosed = open.empty();
            break;
        case QXmlStreamReader::Characters:
            // Blanks between the root and what stands around it are no part of the document.
            if (!open.empty())
                keep({reader.isCDATA() ? TemplateNode::Kind::CData : TemplateNode::Kind::Text, reader.text().toString(),
                    {}, 0});
            break;
        case QXmlStreamReader::Comment:
            keep({TemplateNode::Kind::Comment, reader.text().toString(), {}, 0});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            keep({TemplateNode::Kind::ProcessingInstruction, reader.processingInstructionTarget().toString(),
                reader.processingInstructionData().toString(), 0});
            break;
        case QXmlStreamReader::EntityReference:
            keep({TemplateNode::Kind::EntityReference, reader.name().toString(), {}, 0});
            break;
        case QXmlStreamReader::DTD:
            // The reader hands the blanks before it along.
            keep({TemplateNode::Kind::DocumentType, reader.text().toString().trimmed(), {}, 0});
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return fail(QStringLiteral("Die Datei ist kein gültiges XML. In Zeile %1: %2")
                        .arg(reader.lineNumber())
                        .arg(XmlErrorText::describe(reader)));
    if (document.root.name != QLatin1String("TfrxReport"))
        return fail(QStringLiteral("Die Datei ist kein Formular."));
    return document;
}

QByteArray TemplateDocument::toXml() const
{
    QString out = utf8Declaration(declaration);
    const auto aroundRoot = [&out](const std::vector<TemplateNode>& nodes) {
        // Each on a line of its own.
        for (const TemplateNode& node : nodes) {
            writeNode(out, node);
            out += QLatin1Char('\n');
        }
    };
    aroundRoot(prolog);
    writeElement(out, root);
    out += QLatin1Char('\n');
    aroundRoot(epilog);
    return (byteOrderMark ? utf8Mark : QByteArray()) + out.toUtf8();
}

bool TemplateDocument::save(const QString& fileName, QString* error) const
{
    const QByteArray xml = toXml();
    if (xml.size() > maxFileSize) {
        if (error)
            *error = QStringLiteral("Das Formular \"%1\" wird nicht gespeichert: Mit %2 MB wäre es zu groß, um wieder "
                                    "geöffnet zu werden (höchstens %3 MB). Bitte verwenden Sie kleinere Bilder.")
                         .arg(QDir::toNativeSeparators(fileName))
                         .arg(xml.size() / (1024 * 1024))
                         .arg(maxFileSize / (1024 * 1024));
        return false;
    }
    return OutputFile::write(fileName, xml, error);
}
