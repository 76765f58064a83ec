#include "XmlErrorText.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
// Qt's texts for XML that is not well-formed, with %1 and %2 where Qt puts names; the German
// takes the same names.
const std::pair<const char*, const char*> notWellFormed[] = {
    {"Opening and ending tag mismatch.",
        "Ein Element wird mit einem anderen Namen geschlossen, als es geöffnet wurde."},
    {"Invalid XML character.", "Die Daten enthalten ein Zeichen, das in XML nicht erlaubt ist."},
    {"Invalid XML name.", "Ein Name ist in XML nicht erlaubt."},
    {"Start tag expected.", "Ein Element fehlt, wo eines beginnen muss."},
    {"Extra content at end of document.", "Nach dem Ende der Daten folgt noch etwas."},
    {"Invalid document.", "Die Daten sind kein gültiges XML-Dokument."},
    {"Attribute '%1' redefined.", "Das Attribut \"%1\" steht zweimal im selben Element."},
    {"Expected %1, but got '%2'.", "Statt %1 steht dort \"%2\"."},
    {"Unexpected '%1'.", "Unerwartet steht dort \"%1\"."},
    {"Invalid entity value.", "Der Wert einer Entität ist ungültig."},
    {"Entity '%1' not declared.", "Die Entität \"%1\" ist nicht vereinbart."},
    {"Invalid character reference.", "Ein Zeichenverweis (&#…;) ist ungültig."},
    {"Reference to unparsed entity '%1'.", "Die Daten verweisen auf die nicht lesbare Entität \"%1\"."},
    {"Reference to external entity '%1' in attribute value.", "Ein Attribut verweist auf die äußere Entität \"%1\"."},
    {"Self-referencing entity detected.", "Eine Entität verweist auf sich selbst."},
    {"Recursive entity detected.", "Eine Entität verweist auf sich selbst."},
    {"Entity expands to more characters than the entity expansion limit.",
        "Eine Entität wird zu mehr Zeichen, als erlaubt sind."},
    {"NDATA in parameter entity declaration.", "Eine Parameter-Entität ist mit NDATA vereinbart."},
    {"XML declaration not at start of document.", "Die XML-Deklaration steht nicht am Anfang der Daten."},
    {"Invalid XML version string.", "Die XML-Version ist ungültig angegeben."},
    {"Unsupported XML version.", "Diese XML-Version wird nicht unterstützt."},
    {"%1 is an invalid encoding name.", "%1 ist kein gültiger Name einer Zeichenkodierung."},
    {"Encoding %1 is unsupported", "Die Zeichenkodierung %1 wird nicht unterstützt."},
    {"Encountered incorrectly encoded content.", "Die Daten sind nicht in ihrer Zeichenkodierung geschrieben."},
    {"Standalone accepts only yes or no.", "Die Angabe standalone erlaubt nur yes oder no."},
    {"The standalone pseudo attribute must appear after the encoding.",
        "Die Angabe standalone muss nach der Zeichenkodierung stehen."},
    {"Invalid attribute in XML declaration.", "Die XML-Deklaration enthält ein ungültiges Attribut."},
    {"Invalid processing instruction name.", "Der Name einer Verarbeitungsanweisung ist ungültig."},
    {"%1 is an invalid processing instruction name.", "%1 ist kein gültiger Name einer Verarbeitungsanweisung."},
    {"%1 is an invalid PUBLIC identifier.", "%1 ist kein gültiger PUBLIC-Bezeichner."},
    {"Unexpected character '%1' in public id literal.", "Im PUBLIC-Bezeichner steht unerwartet \"%1\"."},
    {"Namespace prefix '%1' not declared", "Das Namensraum-Präfix \"%1\" ist nicht vereinbart."},
    {"Illegal namespace declaration.", "Ein Namensraum ist ungültig vereinbart."},
    {"Sequence ']]>' not allowed in content.", "Die Zeichenfolge \"]]>\" ist im Text nicht erlaubt."},
};

// The German for one of Qt's texts with its names taken over; empty when it is none of them.
QString translated(const QString& text)
{
    for (const auto& [english, german] : notWellFormed) {
        // escape() puts a backslash before the '%'.
        const QString pattern = QLatin1Char('^')
            + QRegularExpression::escape(QString::fromUtf8(english))
                  .replace(QLatin1String("\\%1"), QLatin1String("(.*)"))
                  .replace(QLatin1String("\\%2"), QLatin1String("(.*)"))
            + QLatin1Char('$');
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        if (!match.hasMatch())
            continue;
        QString result = QString::fromUtf8(german);
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            result.replace(QStringLiteral("%") + QString::number(i), match.captured(i));
        return result;
    }
    return {};
}
} // namespace

QString XmlErrorText::describe(const QXmlStreamReader& xml)
{
    switch (xml.error()) {
    case QXmlStreamReader::NoError:
        return {};
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("Die Daten enden mitten im XML.");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("Wo Text stehen muss, steht ein Element.");
    case QXmlStreamReader::CustomError:
        return xml.errorString();
    case QXmlStreamReader::NotWellFormedError:
        break;
    }
    if (const QString german = translated(xml.errorString()); !german.isEmpty())
        return german;
    return QStringLiteral("Die Daten sind kein gültiges XML.");
}
