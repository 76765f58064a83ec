#include "DesignerParts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace DesignerParts {

QList<Variable> variables()
{
    const auto bracketed
        = [](const char* name) -> QString { return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']'); };
    QList<Variable> list;
    const std::pair<const char*, const char*> entries[] = {{"Teilnehmer.Vorname", "Vorname"},
        {"Teilnehmer.Name", "Name"}, {"Teilnehmer.Geburtsdatum", "Geburtsdatum"}, {"Teilnehmer.Jahrgang", "Jahrgang"},
        {"Teilnehmer.Verein", "Verein"}, {"Teilnehmer.Land", "Land"}, {"Teilnehmer.Strasse", "Straße"},
        {"Teilnehmer.PLZ", "Postleitzahl"}, {"Teilnehmer.Ort", "Ort"}, {"Teilnehmer.Altersgruppe", "Altersgruppe"},
        {"Teilnehmer.Stufe", "Stufe"}, {"Teilnehmer.Klasse", "Klasse (Wettkampf)"},
        {"Teilnehmer.Wettkampfklasse", "Wettkampfklasse"}, {"Teilnehmer.Riege", "Riege"},
        {"Teilnehmer.Startnummer", "Startnummer"}, {"Teilnehmer.Geschlecht", "Geschlecht"},
        {"Teilnehmer.Punkte", "Punkte"}, {"Teilnehmer.Fehlerpunkte", "Fehlerpunkte"}, {"Teilnehmer.Zeit", "Zeit"},
        {"Turnier.Datum", "Turnier: Datum"}, {"Turnier.VAName", "Turnier: Veranstalter"},
        {"Turnier.Strasse", "Turnier: Straße"}, {"Turnier.PLZ", "Turnier: Postleitzahl"},
        {"Turnier.Ort", "Turnier: Ort"}, {"Datum", "Heutiges Datum"}, {"Jahr", "Jahr"}, {"Monat", "Monat"},
        {"PName", "Programmname"}, {"PVersion", "Programmversion"}};
    for (const auto& [name, label] : entries)
        list.append({bracketed(name), QString::fromUtf8(label)});
    // The class a participant is in comes from a field of the participants' data set.
    list.append({QStringLiteral("[frxDBDataset1.\"Klasse\"]"), QStringLiteral("Klasse (Schule)")});
    return list;
}

QList<PageFormat> pageFormats()
{
    return {{QStringLiteral("A4 hoch"), 210, 297}, {QStringLiteral("A4 quer"), 297, 210},
        {QStringLiteral("A5"), 148, 210}, {QString::fromUtf8("Urkunde 210 × 145 mm"), 210, 145}};
}

TemplateDocument blankTemplate(const PageFormat& format)
{
    const auto px = [](double mm) { return QString::number(mm * CertificateTemplate::pixelsPerMm, 'f', 5); };
    const QString xml
        = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
            "<TfrxReport Version=\"4.0\" DotMatrixReport=\"False\">\n"
            "  <Datasets>\n    <item DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"/>\n  </Datasets>\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"%1\" PaperHeight=\"%2\" LeftMargin=\"0\" "
            "RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\" Orientation=\"%3\">\n"
            "    <TfrxMasterData Name=\"Teilnehmer\" Left=\"0\" Top=\"0\" Width=\"%4\" Height=\"%5\" "
            "DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\" RowCount=\"0\"/>\n"
            "  </TfrxReportPage>\n</TfrxReport>\n")
              .arg(format.widthMm)
              .arg(format.heightMm)
              .arg(format.widthMm > format.heightMm ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"),
                  px(format.widthMm), px(format.heightMm));
    return *TemplateDocument::parse(xml.toUtf8(), QString(), nullptr);
}

TemplateElement newObject(CertificateObject::Kind kind, const QString& name, const QRectF& rectPx)
{
    using Kind = CertificateObject::Kind;
    TemplateElement element;
    const auto number = [](double value) { return QString::number(value, 'f', 5); };
    const auto set = [&element](const char* key, const QString& value) {
        element.attributes.append({QLatin1String(key), value});
    };
    switch (kind) {
    case Kind::Text:
        element.name = QStringLiteral("TfrxMemoView");
        break;
    case Kind::Line:
        element.name = QStringLiteral("TfrxLineView");
        break;
    case Kind::Shape:
        element.name = QStringLiteral("TfrxShapeView");
        break;
    case Kind::Picture:
        element.name = QStringLiteral("TfrxPictureView");
        break;
    case Kind::CheckBox:
        element.name = QStringLiteral("TfrxCheckBoxView");
        break;
    case Kind::Barcode:
        element.name = QStringLiteral("TfrxBarCodeView");
        break;
    }
    set("Name", name);
    set("Left", number(rectPx.left()));
    set("Top", number(rectPx.top()));
    set("Width", number(rectPx.width()));
    set("Height", number(kind == Kind::Line ? 0 : rectPx.height()));
    switch (kind) {
    case Kind::Text:
        set("Font.Charset", QStringLiteral("1"));
        set("Font.Color", QStringLiteral("0"));
        set("Font.Height", QStringLiteral("-13"));
        set("Font.Name", QStringLiteral("Arial"));
        set("Font.Style", QStringLiteral("0"));
        set("ParentFont", QStringLiteral("False"));
        set("Text", QString());
        break;
    case Kind::Line:
        set("Frame.Typ", QStringLiteral("4"));
        break;
    case Kind::Shape:
        set("Shape", QStringLiteral("skRectangle"));
        break;
    case Kind::Picture:
        set("KeepAspectRatio", QStringLiteral("True"));
        set("Stretched", QStringLiteral("True"));
        break;
    case Kind::CheckBox:
        set("CheckStyle", QStringLiteral("csCross"));
        set("Checked", QStringLiteral("True"));
        set("Frame.Typ", QStringLiteral("15"));
        break;
    case Kind::Barcode:
        set("BarType", QStringLiteral("bcCode128"));
        set("Expression", QStringLiteral("<Teilnehmer.\"Startnummer\">"));
        set("Rotation", QStringLiteral("0"));
        set("ShowText", QStringLiteral("True"));
        set("Text", QStringLiteral("12345678"));
        break;
    }
    return element;
}

std::optional<QString> pictureData(const QString& fileName, QString* error)
{
    const auto fail = [&](const QString& reason) -> std::optional<QString> {
        if (error)
            *error = QStringLiteral("Das Bild \"%1\" kann nicht eingefügt werden: %2")
                         .arg(QFileInfo(fileName).fileName(), reason);
        return std::nullopt;
    };
    if (QFileInfo(fileName).size() > 20 * 1024 * 1024)
        return fail(QStringLiteral("Die Datei ist größer als 20 MB."));
    QImageReader reader(fileName);
    const QSize size = reader.size();
    if (size.width() > 10000 || size.height() > 10000)
        return fail(QStringLiteral("Das Bild ist größer als 10.000 × 10.000 Bildpunkte."));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("Die Datei ist kein lesbares Bild."));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The class name with its length first, then the picture file.
    const QByteArray className("TPngObject");
    return QString::fromLatin1((char(className.size()) + className + png).toHex().toUpper());
}

} // namespace DesignerParts
