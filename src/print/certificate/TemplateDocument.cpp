#include "TemplateDocument.h"

#include "platform/OutputFile.h"
#include "platform/XmlErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
QString problemIn(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Das Formular \"%1\" kann nicht gelesen werden: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

void writeElement(QXmlStreamWriter& writer, const TemplateElement& element)
{
    writer.writeStartElement(element.name);
    for (const auto& [key, value] : element.attributes)
        writer.writeAttribute(key, value);
    for (const TemplateElement& child : element.children)
        writeElement(writer, child);
    writer.writeEndElement();
}
} // namespace

QString TemplateElement::attribute(const QString& key) const
{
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
    QXmlStreamReader reader(xml);
    std::vector<TemplateElement*> open;
    TemplateDocument document;
    int elements = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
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
            element->name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element->attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            open.push_back(element);
        } else if (reader.isEndElement()) {
            open.pop_back();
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
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"), false);
    writeElement(writer, root);
    writer.writeEndDocument();
    return xml;
}

bool TemplateDocument::save(const QString& fileName, QString* error) const
{
    return OutputFile::write(fileName, toXml(), error);
}
