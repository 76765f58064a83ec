#include "BlankTemplate.h"

#include "CertificateTemplate.h"

namespace {
QString pixels(double mm)
{
    return QString::number(mm * CertificateTemplate::pixelsPerMm, 'f', 5);
}
} // namespace

QList<BlankTemplate::Format> BlankTemplate::formats()
{
    return {Format::A4Portrait, Format::A4Landscape, Format::A5, Format::Certificate};
}

QString BlankTemplate::caption(Format format)
{
    switch (format) {
    case Format::A4Portrait:
        return QStringLiteral("A4 hoch");
    case Format::A4Landscape:
        return QStringLiteral("A4 quer");
    case Format::A5:
        return QStringLiteral("A5");
    case Format::Certificate:
        return QStringLiteral("Urkunde 210 × 145 mm");
    }
    return {};
}

QSizeF BlankTemplate::pageSizeMm(Format format)
{
    switch (format) {
    case Format::A4Portrait:
        return {210, 297};
    case Format::A4Landscape:
        return {297, 210};
    case Format::A5:
        return {148, 210};
    case Format::Certificate:
        return {210, 145};
    }
    return {210, 297};
}

TemplateDocument BlankTemplate::create(Format format)
{
    const QSizeF size = pageSizeMm(format);
    // Windows paper numbers: A4 9, A5 11, any other size 256.
    const int paperSize = format == Format::A5 ? 11 : format == Format::Certificate ? 256 : 9;
    const QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
                         "<TfrxReport Version=\"4.0\" DotMatrixReport=\"False\" PreviewOptions.Buttons=\"4095\" "
                         "PreviewOptions.Zoom=\"1\" PrintOptions.Printer=\"Standard\">\n"
                         "  <Datasets>\n"
                         "    <item DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"/>\n"
                         "  </Datasets>\n"
                         "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"%1\" PaperHeight=\"%2\" PaperSize=\"%3\" "
                         "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\" Orientation=\"%4\">\n"
                         "    <TfrxMasterData Name=\"Teilnehmer\" Left=\"0\" Top=\"0\" Width=\"%5\" Height=\"%6\" "
                         "DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\" RowCount=\"0\">\n"
                         "    </TfrxMasterData>\n"
                         "  </TfrxReportPage>\n"
                         "</TfrxReport>\n")
              .arg(size.width())
              .arg(size.height())
              .arg(paperSize)
              .arg(format == Format::A4Landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"),
                  pixels(size.width()), pixels(size.height()));
    // Our own text: it parses.
    return *TemplateDocument::parse(xml.toUtf8(), caption(format), nullptr);
}
