#include "CertificateTemplate.h"

#include "TemplateObjects.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// Windows colour numbers: 0x00BBGGRR; clNone and the negative system colours need names of their own.
constexpr qint64 colorNone = 0x1FFFFFFF;
// Differs from clNone: the default colour gives the caller's fallback, while clNone gives an
// invalid colour, which the renderer takes as no fill.
constexpr qint64 colorDefault = 0x20000000;

std::optional<double> number(const TemplateElement& element, const QString& key)
{
    const QString text = element.attribute(key);
    if (text.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double numberOr(const TemplateElement& element, const QString& key, double fallback)
{
    return number(element, key).value_or(fallback);
}

// The fallback counts only when the attribute is absent. A text other than "True" or "1" means
// false, even where the fallback is true.
bool flag(const TemplateElement& element, const QString& key, bool fallback)
{
    const QString text = element.attribute(key);
    if (text.isNull())
        return fallback;
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

QColor windowsColor(const TemplateElement& element, const QString& key, const QColor& fallback)
{
    const QString text = element.attribute(key);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (text.isNull() || !ok || value == colorDefault)
        return fallback;
    if (value == colorNone)
        return {};
    // The low byte is the index of the system colour: -16777211 is 0xFF000005 in 32 bits, so its
    // index is 5 and the result white.
    if (value < 0) {
        // System colours: only those a form can mean are told apart; window backgrounds are white.
        switch (value & 0xFF) {
        case 5: // clWindow
            return Qt::white;
        case 15: // clBtnFace
            return QColor(0xF0, 0xF0, 0xF0);
        default:
            return Qt::black;
        }
    }
    // Red sits in the lowest byte: 255 is pure red and 16711680 (0xFF0000) pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Frame sides are stored as a number of bits or as a list of names.
int frameSides(const QString& text)
{
    bool ok = false;
    const int bits = text.toInt(&ok);
    // Only the four lowest bits are kept, one for each side: 31 becomes 15, a full frame.
    if (ok)
        return bits & 0xF;
    // A list such as "ftLeft, ftTop" sets one bit per name. Unknown names are passed over, and an
    // empty text gives no frame.
    int sides = 0;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString side = part.trimmed();
        if (side == QLatin1String("ftLeft"))
            sides |= CertificateObject::FrameLeft;
        else if (side == QLatin1String("ftRight"))
            sides |= CertificateObject::FrameRight;
        else if (side == QLatin1String("ftTop"))
            sides |= CertificateObject::FrameTop;
        else if (side == QLatin1String("ftBottom"))
            sides |= CertificateObject::FrameBottom;
    }
    return sides;
}

QFont fontOf(const TemplateElement& element)
{
    QFont font;
    const QString family = element.attribute(QStringLiteral("Font.Name"));
    const QString name = family.isEmpty() ? QStringLiteral("Arial") : family;
    // Arial and its kin are not on every system; the metric-compatible Liberation fonts stand in.
    QStringList families {name};
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Sans");
    else if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Serif");
    else if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Mono");
    font.setFamilies(families);
    // The engine stores the height in pixels at 96 dpi (negative: without internal leading); as
    // Windows does, it means whole points: -13 is Arial 10, -19 is Arial 14.
    double points = 10;
    if (const auto size = number(element, QStringLiteral("Font.Size")))
        points = *size;
    else if (const auto height = number(element, QStringLiteral("Font.Height")))
        points = std::round(std::abs(*height) * 72.0 / 96.0);
    font.setPointSizeF(std::clamp(points, 1.0, 400.0));
    const int style = element.attribute(QStringLiteral("Font.Style")).toInt();
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

QString memoText(const TemplateElement& element)
{
    // Asks whether the attribute exists, not whether it has content, so that a text left empty on
    // purpose does not fall through to the older attributes.
    if (element.hasAttribute(QStringLiteral("Text")))
        return element.attribute(QStringLiteral("Text"));
    if (element.hasAttribute(QStringLiteral("Memo.UTF8W")))
        return element.attribute(QStringLiteral("Memo.UTF8W"));
    // Older files keep the UTF-8 bytes of the text one character per byte.
    return QString::fromUtf8(element.attribute(QStringLiteral("Memo.UTF8")).toLatin1());
}

// The result holds exactly one horizontal and one vertical flag; unknown or absent values mean
// left and top. The renderer relies on the horizontal flag to decide which edge an auto-width text
// keeps.
Qt::Alignment alignmentOf(const TemplateElement& element)
{
    Qt::Alignment alignment;
    const QString horizontal = element.attribute(QStringLiteral("HAlign"));
    if (horizontal == QLatin1String("haRight"))
        alignment |= Qt::AlignRight;
    else if (horizontal == QLatin1String("haCenter"))
        alignment |= Qt::AlignHCenter;
    else if (horizontal == QLatin1String("haBlock"))
        alignment |= Qt::AlignJustify;
    else
        alignment |= Qt::AlignLeft;
    const QString vertical = element.attribute(QStringLiteral("VAlign"));
    if (vertical == QLatin1String("vaBottom"))
        alignment |= Qt::AlignBottom;
    else if (vertical == QLatin1String("vaCenter"))
        alignment |= Qt::AlignVCenter;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

CertificateObject::Shape shapeOf(const QString& text)
{
    if (text == QLatin1String("skRoundRectangle"))
        return CertificateObject::Shape::RoundRectangle;
    if (text == QLatin1String("skEllipse"))
        return CertificateObject::Shape::Ellipse;
    if (text == QLatin1String("skTriangle"))
        return CertificateObject::Shape::Triangle;
    if (text == QLatin1String("skDiagonal1"))
        return CertificateObject::Shape::Diagonal1;
    if (text == QLatin1String("skDiagonal2"))
        return CertificateObject::Shape::Diagonal2;
    // Unknown and absent names also end up as a rectangle.
    return CertificateObject::Shape::Rectangle;
}

// A picture property holds the Delphi class name (length byte first), for bitmaps a length, then
// the picture file itself.
QImage pictureOf(const TemplateElement& element)
{
    const QByteArray data = QByteArray::fromHex(element.attribute(QStringLiteral("Picture.PropData")).toLatin1());
    if (data.isEmpty())
        return {};
    const int nameLength = quint8(data.at(0));
    if (data.size() <= nameLength + 1)
        return {};
    const QByteArray className = data.mid(1, nameLength);
    QByteArray picture = data.mid(nameLength + 1);
    if (className == "TBitmap")
        picture.remove(0, 4);
    QImage image;
    if (image.loadFromData(picture) || picture.size() <= 4)
        return image;
    // Other kinds of picture may carry that length as well, as JPEG pictures of some versions do.
    const quint32 length = quint32(quint8(picture.at(0))) | quint32(quint8(picture.at(1))) << 8
        | quint32(quint8(picture.at(2))) << 16 | quint32(quint8(picture.at(3))) << 24;
    if (length <= quint32(picture.size() - 4))
        image.loadFromData(picture.mid(4, qsizetype(length)));
    return image;
}

// What a report page holds that is no band and no object: nothing to draw, nothing to note.
bool isObjectOrBand(const TemplateElement& element)
{
    return element.name.startsWith(QLatin1String("Tfrx"));
}

// Bands are told by the ending of their name, so kinds not listed one by one are read as well. The
// object types all end in "View" and cannot be mistaken for one.
bool isBand(const QString& element)
{
    return element.startsWith(QLatin1String("Tfrx"))
        && (element.endsWith(QLatin1String("Data")) || element.endsWith(QLatin1String("Header"))
            || element.endsWith(QLatin1String("Footer")) || element.endsWith(QLatin1String("Title"))
            || element.endsWith(QLatin1String("Summary")) || element.endsWith(QLatin1String("Overlay"))
            || element.endsWith(QLatin1String("Child")));
}

class Reader
{
public:
    Reader(const QString& fileName, QStringList* notes)
        : m_fileName(fileName)
        , m_notes(notes)
    {
    }

    QString problem;
    // The element being read, as indices of child elements from the root.
    QList<int> path;

    // Pixels at 96 dpi to millimetres; a value no page can hold makes the file unusable.
    double millimetres(const TemplateElement& element, const QString& key)
    {
        const double mm = numberOr(element, key, 0) / CertificateTemplate::pixelsPerMm;
        // Only the first problem is kept, so the message names the first object in the file that
        // is out of range. The sign does not matter here: negative positions and sizes pass.
        if (std::abs(mm) > 10 * CertificateTemplate::maxPageMm && problem.isEmpty())
            problem = QStringLiteral("Das Objekt \"%1\" hat eine unmögliche Größe oder Lage.")
                          .arg(element.attribute(QStringLiteral("Name")));
        return mm;
    }

    std::optional<CertificateObject> object(const TemplateElement& element)
    {
        const auto kind = TemplateObjects::kindOf(element);
        if (!kind)
            return std::nullopt;
        CertificateObject object;
        object.kind = *kind;
        object.name = element.attribute(QStringLiteral("Name"));
        object.elementPath = path;
        object.rect = QRectF(millimetres(element, QStringLiteral("Left")), millimetres(element, QStringLiteral("Top")),
                             millimetres(element, QStringLiteral("Width")),
                             millimetres(element, QStringLiteral("Height")));
        object.printable = flag(element, QStringLiteral("Printable"), true);
        object.visible = flag(element, QStringLiteral("Visible"), true);
        object.tag = element.attribute(QStringLiteral("Tag")).toInt();
        object.text = kind == CertificateObject::Kind::Text ? memoText(element) : element.attribute(QStringLiteral("Text"));
        object.dataSet = element.attribute(QStringLiteral("DataSetName"));
        if (object.dataSet.isEmpty())
            object.dataSet = element.attribute(QStringLiteral("DataSet"));
        object.dataField = element.attribute(QStringLiteral("DataField"));
        object.font = fontOf(element);
        object.fontColor = windowsColor(element, QStringLiteral("Font.Color"), Qt::black);
        object.alignment = alignmentOf(element);
        object.wordWrap = flag(element, QStringLiteral("WordWrap"), true);
        object.autoWidth = flag(element, QStringLiteral("AutoWidth"), false);
        object.fill = windowsColor(element, QStringLiteral("Color"), QColor());
        object.frameSides = frameSides(element.attribute(QStringLiteral("Frame.Typ")));
        object.frameWidthMm = numberOr(element, QStringLiteral("Frame.Width"), 1) / CertificateTemplate::pixelsPerMm;
        object.frameColor = windowsColor(element, QStringLiteral("Frame.Color"), Qt::black);
        object.diagonal = flag(element, QStringLiteral("Diagonal"), false);
        object.shape = shapeOf(element.attribute(QStringLiteral("Shape")));
        object.checked = flag(element, QStringLiteral("Checked"), true);
        object.crossStyle = element.attribute(QStringLiteral("CheckStyle")) != QLatin1String("csCheck");
        if (object.kind == CertificateObject::Kind::Picture) {
            object.picture = pictureOf(element);
            if (object.picture.isNull() && element.hasAttribute(QStringLiteral("Picture.PropData")) && m_notes)
                m_notes->append(QStringLiteral("Das Bild \"%1\" im Formular \"%2\" kann nicht gelesen werden und wird "
                                               "weggelassen.")
                                    .arg(object.name, QFileInfo(m_fileName).fileName()));
        }
        if (object.kind == CertificateObject::Kind::Barcode)
            readBarcode(element, object);
        if (object.kind == CertificateObject::Kind::Text
            || (object.kind == CertificateObject::Kind::Barcode && object.showText))
            noteMissingFont(object.font);
        return object;
    }

    // The objects of a band or a container.
    void objectsInside(
        const TemplateElement& parent, std::vector<CertificateObject>& objects, QPointF origin = {}, int depth = 0)
    {
        for (size_t index = 0; index < parent.children.size(); ++index) {
            path.append(int(index));
            take(parent.children[index], objects, origin, depth);
            path.removeLast();
        }
    }

    // An object, or a container (a group box and the like) with its frame and the objects inside
    // it, which stand relative to the container; a kind the program does not draw is noted.
    void take(
        const TemplateElement& element, std::vector<CertificateObject>& objects, QPointF origin = {}, int depth = 0)
    {
        if (auto found = object(element)) {
            found->rect.translate(origin);
            objects.push_back(std::move(*found));
        } else if (isContainer(element) && depth < TemplateDocument::maxDepth) {
            CertificateObject frame = containerFrame(element);
            frame.rect.translate(origin);
            const QPointF inside = frame.rect.topLeft();
            const bool visible = frame.visible;
            const bool printable = frame.printable;
            const size_t first = objects.size();
            objects.push_back(std::move(frame));
            objectsInside(element, objects, inside, depth + 1);
            // What the container hides or keeps off paper, it does with all it holds.
            for (size_t index = first; index < objects.size(); ++index) {
                objects[index].visible = objects[index].visible && visible;
                objects[index].printable = objects[index].printable && printable;
            }
        } else if (isObjectOrBand(element)) {
            unsupported(element.name);
        }
    }

    void unsupported(const QString& kind)
    {
        if (!m_unsupported.contains(kind))
            m_unsupported.append(kind);
    }

    void noteUnsupported()
    {
        if (m_notes && !m_unsupported.isEmpty())
            m_notes->append(QStringLiteral("Das Formular \"%1\" enthält Teile, die das Programm nicht druckt; sie "
                                           "werden weggelassen: %2.")
                                .arg(QFileInfo(m_fileName).fileName(), m_unsupported.join(QStringLiteral(", "))));
    }

private:
    static bool isContainer(const TemplateElement& element)
    {
        return isObjectOrBand(element) && !isBand(element.name)
            && std::any_of(element.children.begin(), element.children.end(),
                [](const TemplateElement& child) { return isObjectOrBand(child); });
    }

    // A container draws as a text without text: its fill and frame.
    CertificateObject containerFrame(const TemplateElement& element)
    {
        CertificateObject frame;
        frame.kind = CertificateObject::Kind::Text;
        frame.name = element.attribute(QStringLiteral("Name"));
        frame.elementPath = path;
        frame.rect = QRectF(millimetres(element, QStringLiteral("Left")), millimetres(element, QStringLiteral("Top")),
            millimetres(element, QStringLiteral("Width")), millimetres(element, QStringLiteral("Height")));
        frame.printable = flag(element, QStringLiteral("Printable"), true);
        frame.visible = flag(element, QStringLiteral("Visible"), true);
        frame.fill = windowsColor(element, QStringLiteral("Color"), QColor());
        frame.frameSides = frameSides(element.attribute(QStringLiteral("Frame.Typ")));
        frame.frameWidthMm = numberOr(element, QStringLiteral("Frame.Width"), 1) / CertificateTemplate::pixelsPerMm;
        frame.frameColor = windowsColor(element, QStringLiteral("Frame.Color"), Qt::black);
        return frame;
    }

    void readBarcode(const TemplateElement& element, CertificateObject& object)
    {
        object.barcodeType = CertificateBarcode::typeOf(element.attribute(QStringLiteral("BarType")));
        const int rotation = element.attribute(QStringLiteral("Rotation")).toInt();
        // Brings the angle into the four values the painting takes: -90 becomes 270, 450 becomes
        // 90, and an angle that is no quarter turn, such as 45, becomes 0.
        object.rotation = rotation % 90 == 0 ? ((rotation % 360) + 360) % 360 : 0;
        object.showText = flag(element, QStringLiteral("ShowText"), true);
        // An expression names the value, such as <Teilnehmer."Startnummer">; it wins over a fixed text.
        const QString expression = element.attribute(QStringLiteral("Expression")).trimmed();
        // The brackets make it an ordinary text with an expression inside, so the renderer expands
        // it for each participant the same way as a fixed text.
        if (!expression.isEmpty())
            object.text = QLatin1Char('[') + expression + QLatin1Char(']');
        if (object.barcodeType == BarcodeType::Unsupported && m_notes)
            m_notes->append(QStringLiteral("Der Strichcode \"%1\" im Formular \"%2\" hat eine unbekannte Art (%3) und "
                                           "wird weggelassen.")
                                .arg(object.name, QFileInfo(m_fileName).fileName(),
                                     element.attribute(QStringLiteral("BarType"))));
    }

    // A form made on another computer may name a font this one lacks; the system's nearest font
    // stands in, and the user learns which, so that a text that now runs wider is no surprise.
    void noteMissingFont(const QFont& font)
    {
        const QStringList families = font.families();
        if (!m_notes || families.isEmpty() || m_notedFonts.contains(families.first()))
            return;
        const bool installed = std::any_of(families.begin(), families.end(),
                                           [](const QString& family) { return QFontDatabase::hasFamily(family); });
        if (installed)
            return;
        m_notedFonts.insert(families.first());
        // QFontInfo tells the family the system really picks, whereas the font itself only knows
        // the ones asked for.
        m_notes->append(QStringLiteral("Die Schriftart \"%1\" des Formulars \"%2\" ist auf diesem Rechner nicht "
                                       "installiert. Statt ihrer wird \"%3\" verwendet.")
                            .arg(families.first(), QFileInfo(m_fileName).fileName(), QFontInfo(font).family()));
    }

    QString m_fileName;
    QStringList* m_notes;
    QSet<QString> m_notedFonts;
    QStringList m_unsupported;
};
} // namespace

std::optional<CertificateTemplate> CertificateTemplate::load(const QString& fileName, QString* error, QStringList* notes)
{
    const auto document = TemplateDocument::load(fileName, error);
    if (!document)
        return std::nullopt;
    return fromDocument(*document, fileName, error, notes);
}

namespace {
// The bands the program draws beside the participant band, as the engine does: the title once at
// the start, header and footer on every page, the summary once at the end, overlays on every page.
bool drawnBesideParticipants(const CertificateBand& band)
{
    return band.isKind("TfrxReportTitle") || band.isKind("TfrxPageHeader") || band.isKind("TfrxPageFooter")
        || band.isKind("TfrxOverlay") || band.isKind("TfrxReportSummary");
}
} // namespace

std::optional<CertificateTemplate> CertificateTemplate::fromDocument(
    const TemplateDocument& document, const QString& fileName, QString* error, QStringList* notes)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Das Formular \"%1\" kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(fileName), reason);
        return std::nullopt;
    };
    CertificateTemplate result;
    Reader reader(fileName, notes);
    for (size_t pageIndex = 0; pageIndex < document.root.children.size(); ++pageIndex) {
        const TemplateElement& page = document.root.children[pageIndex];
        if (page.name == QLatin1String("TfrxDialogPage")) {
            reader.unsupported(page.name);
            continue;
        }
        if (page.name != QLatin1String("TfrxReportPage"))
            continue;
        for (const char* key :
            {"PaperWidth", "PaperHeight", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"}) {
            if (page.hasAttribute(QLatin1String(key)) && !number(page, QLatin1String(key)))
                return fail(QStringLiteral("Die Seitengröße ist keine Zahl (%1).").arg(QLatin1String(key)));
        }
        CertificateTemplatePage form;
        form.pageSizeMm = QSizeF(
            numberOr(page, QStringLiteral("PaperWidth"), 210), numberOr(page, QStringLiteral("PaperHeight"), 297));
        const auto sane = [](double mm) { return mm > 0 && mm <= maxPageMm; };
        if (!sane(form.pageSizeMm.width()) || !sane(form.pageSizeMm.height()))
            return fail(QStringLiteral("Die Seitengröße %1 × %2 mm ist unmöglich.")
                            .arg(form.pageSizeMm.width())
                            .arg(form.pageSizeMm.height()));
        const double left = numberOr(page, QStringLiteral("LeftMargin"), 0);
        const double top = numberOr(page, QStringLiteral("TopMargin"), 0);
        const double right = numberOr(page, QStringLiteral("RightMargin"), 0);
        const double bottom = numberOr(page, QStringLiteral("BottomMargin"), 0);
        form.printableAreaMm
            = QRectF(left, top, form.pageSizeMm.width() - left - right, form.pageSizeMm.height() - top - bottom);
        if (left < 0 || top < 0 || right < 0 || bottom < 0 || form.printableAreaMm.width() <= 0
            || form.printableAreaMm.height() <= 0)
            return fail(QStringLiteral("Die Seitenränder sind größer als die Seite."));
        form.titleBeforeHeader = flag(page, QStringLiteral("TitleBeforeHeader"), true);
        form.elementIndex = int(pageIndex);

        for (size_t childIndex = 0; childIndex < page.children.size(); ++childIndex) {
            const TemplateElement& child = page.children[childIndex];
            reader.path = {int(pageIndex), int(childIndex)};
            if (isBand(child.name)) {
                CertificateBand band;
                band.kind = child.name;
                band.name = child.attribute(QStringLiteral("Name"));
                band.topMm = reader.millimetres(child, QStringLiteral("Top"));
                band.heightMm = reader.millimetres(child, QStringLiteral("Height"));
                band.onTop = flag(child, QStringLiteral("PrintOnTop"), false);
                band.elementIndex = int(childIndex);
                if (band.heightMm < 0)
                    return fail(QStringLiteral("Der Bereich \"%1\" hat eine unmögliche Höhe.").arg(band.name));
                reader.objectsInside(child, band.objects);
                form.bands.push_back(std::move(band));
            } else {
                reader.take(child, form.pageObjects);
            }
        }
        // Around the participants only the bands the engine repeats have a place.
        if (const CertificateBand* participants = form.participantBand()) {
            for (const CertificateBand& band : form.bands) {
                if (&band != participants && !drawnBesideParticipants(band))
                    reader.unsupported(band.kind);
            }
        }
        result.pages.push_back(std::move(form));
    }
    if (result.pages.empty())
        return fail(QStringLiteral("Es enthält keine Seite."));
    if (!reader.problem.isEmpty())
        return fail(reader.problem);
    reader.noteUnsupported();
    return result;
}

std::optional<CertificateObject> CertificateTemplate::objectOf(const TemplateElement& element)
{
    Reader reader(QString(), nullptr);
    return reader.object(element);
}

const CertificateBand* CertificateTemplatePage::participantBand() const
{
    for (const CertificateBand& band : bands) {
        if (band.kind == QLatin1String("TfrxMasterData") && band.name == QLatin1String("Teilnehmer"))
            return &band;
    }
    return nullptr;
}

const CertificateBand* CertificateTemplatePage::band(const char* kind) const
{
    for (const CertificateBand& band : bands) {
        if (band.isKind(kind))
            return &band;
    }
    return nullptr;
}
