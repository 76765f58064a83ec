#include "TemplateObjects.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
// Windows colour numbers: 0x00BBGGRR; clNone for what has no colour.
constexpr qint64 noColorNumber = 0x1FFFFFFF;

// Pixels at 96 dpi with five decimals, as the engine writes them, without trailing zeros.
QString pixelText(double mm)
{
    QString text = QString::number(mm * CertificateTemplate::pixelsPerMm, 'f', 5);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString colorText(const QColor& color)
{
    if (!color.isValid())
        return QString::number(noColorNumber);
    return QString::number(qint64(color.red()) | qint64(color.green()) << 8 | qint64(color.blue()) << 16);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A property the element does not name has the engine's default; setting it to that default
// leaves the element as it was.
void setUnlessDefault(TemplateElement& element, const QString& key, const QString& value, const QString& fallback)
{
    if (!element.hasAttribute(key) && value == fallback)
        return;
    element.setAttribute(key, value);
}

// An object that took its font from its band has a font of its own once one of its parts is set.
void ownFont(TemplateElement& element)
{
    const QString parentFont = element.attribute(QStringLiteral("ParentFont"));
    if (!parentFont.isNull() && parentFont.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
        element.setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

void setFontStyleBit(TemplateElement& element, int bit, bool on)
{
    const int style = element.attribute(QStringLiteral("Font.Style")).toInt();
    ownFont(element);
    setUnlessDefault(
        element, QStringLiteral("Font.Style"), QString::number(on ? style | bit : style & ~bit), QStringLiteral("0"));
}

bool isTextKind(const TemplateElement& element)
{
    return TemplateObjects::kindOf(element) == CertificateObject::Kind::Text;
}

void collectNames(const TemplateElement& root, QSet<QString>& names)
{
    root.forEach([&names](const TemplateElement& element) {
        const QString name = element.attribute(QStringLiteral("Name"));
        if (!name.isEmpty())
            names.insert(name.toLower());
    });
}

bool isBlank(const TemplateNode& node)
{
    return node.kind == TemplateNode::Kind::Text && node.text.trimmed().isEmpty();
}
} // namespace

QString TemplateObjects::elementName(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("TfrxMemoView");
    case Kind::Line:
        return QStringLiteral("TfrxLineView");
    case Kind::Shape:
        return QStringLiteral("TfrxShapeView");
    case Kind::Picture:
        return QStringLiteral("TfrxPictureView");
    case Kind::CheckBox:
        return QStringLiteral("TfrxCheckBoxView");
    case Kind::Barcode:
        return QStringLiteral("TfrxBarCodeView");
    }
    return {};
}

std::optional<TemplateObjects::Kind> TemplateObjects::kindOf(const TemplateElement& element)
{
    if (element.name == QLatin1String("TfrxSysMemoView"))
        return Kind::Text;
    for (const Kind kind : {Kind::Text, Kind::Line, Kind::Shape, Kind::Picture, Kind::CheckBox, Kind::Barcode}) {
        if (element.name == elementName(kind))
            return kind;
    }
    return std::nullopt;
}

TemplateElement TemplateObjects::create(Kind kind, const QString& name, const QRectF& rectMm)
{
    TemplateElement element;
    element.name = elementName(kind);
    element.setAttribute(QStringLiteral("Name"), name);
    setGeometry(element, rectMm);
    const auto set = [&element](const char* key, const char* value) {
        element.setAttribute(QLatin1String(key), QLatin1String(value));
    };
    const auto font = [&set](const char* height) {
        set("Font.Charset", "1");
        set("Font.Color", "0");
        set("Font.Height", height);
        set("Font.Name", "Arial");
        set("Font.Style", "0");
        set("ParentFont", "False");
    };
    switch (kind) {
    case Kind::Text:
        font("-13");
        set("Text", "");
        break;
    case Kind::Line:
        if (rectMm.width() != 0 && rectMm.height() != 0)
            set("Diagonal", "True");
        break;
    case Kind::Shape:
        set("Shape", "skRectangle");
        break;
    case Kind::Picture:
        break;
    case Kind::CheckBox:
        // Unticked and without its frame, a box would not be seen at all.
        set("Checked", "False");
        set("CheckStyle", "csCross");
        set("Frame.Typ", "15");
        break;
    case Kind::Barcode:
        set("BarType", "bcCode128");
        set("Rotation", "0");
        set("ShowText", "True");
        font("-12");
        set("Text", "[Teilnehmer.Startnummer]");
        break;
    }
    return element;
}

namespace {
QString freeName(const QSet<QString>& taken, const QString& stem)
{
    for (int number = 1;; ++number) {
        const QString name = stem + QString::number(number);
        if (!taken.contains(name.toLower()))
            return name;
    }
}

QString stemOf(TemplateObjects::Kind kind)
{
    using Kind = TemplateObjects::Kind;
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("Memo");
    case Kind::Line:
        return QStringLiteral("Line");
    case Kind::Shape:
        return QStringLiteral("Shape");
    case Kind::Picture:
        return QStringLiteral("Picture");
    case Kind::CheckBox:
        return QStringLiteral("CheckBox");
    case Kind::Barcode:
        return QStringLiteral("BarCode");
    }
    return {};
}

// A copy's name: that of its kind, or its own without the number at its end.
QString copyStem(const TemplateElement& element)
{
    if (const auto kind = TemplateObjects::kindOf(element))
        return stemOf(*kind);
    QString stem = element.attribute(QStringLiteral("Name"));
    while (!stem.isEmpty() && stem.back().isDigit())
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("Object") : stem;
}

void renameCopies(TemplateElement& element, QSet<QString>& taken)
{
    if (element.hasAttribute(QStringLiteral("Name"))) {
        const QString name = freeName(taken, copyStem(element));
        taken.insert(name.toLower());
        element.setAttribute(QStringLiteral("Name"), name);
    }
    for (TemplateElement& child : element.children)
        renameCopies(child, taken);
}
} // namespace

QString TemplateObjects::uniqueName(const TemplateElement& root, const QString& stem)
{
    QSet<QString> names;
    collectNames(root, names);
    return freeName(names, stem);
}

QString TemplateObjects::uniqueName(const TemplateElement& root, Kind kind)
{
    return uniqueName(root, stemOf(kind));
}

TemplateElement TemplateObjects::duplicate(
    const TemplateElement& root, const TemplateElement& element, QPointF offsetMm)
{
    TemplateElement copy = element;
    QSet<QString> taken;
    collectNames(root, taken);
    renameCopies(copy, taken);
    setGeometry(copy, geometry(copy).translated(offsetMm));
    return copy;
}

std::optional<QString> TemplateObjects::nameRefusal(
    const TemplateElement& root, const TemplateElement& element, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Der Name darf nicht leer sein.");
    // Names are identifiers of the report's script: letters without umlauts, digits and the underscore.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        return QStringLiteral("Der Name \"%1\" geht nicht: Er darf nur Buchstaben ohne Umlaute, Ziffern und _ "
                              "enthalten und nicht mit einer Ziffer beginnen.")
            .arg(name);
    bool taken = false;
    root.forEach([&](const TemplateElement& other) {
        if (&other != &element && other.attribute(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
            taken = true;
    });
    if (taken)
        return QStringLiteral("Den Namen \"%1\" hat schon ein anderes Objekt des Formulars.").arg(name);
    return std::nullopt;
}

void TemplateObjects::insertChild(TemplateElement& parent, size_t index, TemplateElement child)
{
    index = std::min(index, parent.children.size());
    // The indentation of the sibling it joins.
    std::optional<TemplateNode> indentation;
    if (!parent.children.empty()) {
        const size_t sibling = std::min(index, parent.children.size() - 1);
        for (const TemplateNode& node : parent.nodes) {
            if (node.before == sibling && isBlank(node))
                indentation = node;
        }
    } else if (!parent.nodes.empty() && isBlank(parent.nodes.back())
        && parent.nodes.back().text.startsWith(QLatin1Char('\n'))) {
        // The first child: one step further in than the parent's end tag.
        indentation = parent.nodes.back();
        indentation->text += QLatin1String("  ");
    }
    for (TemplateNode& node : parent.nodes) {
        if (node.before > index)
            ++node.before;
    }
    // What stood before the child at `index` stays before it, but for the blank run just before
    // it: that is the line the new child starts, and the old one keeps a line of its own.
    auto at = std::find_if(
        parent.nodes.begin(), parent.nodes.end(), [index](const TemplateNode& node) { return node.before > index; });
    if (at != parent.nodes.begin() && std::prev(at)->before == index && isBlank(*std::prev(at))) {
        --at;
        at->before = index + 1;
    }
    parent.children.insert(parent.children.begin() + qsizetype(index), std::move(child));
    if (indentation) {
        indentation->before = index;
        parent.nodes.insert(at, *indentation);
    }
}

TemplateElement TemplateObjects::takeChild(TemplateElement& parent, size_t index)
{
    TemplateElement child = std::move(parent.children.at(index));
    parent.children.erase(parent.children.begin() + qsizetype(index));
    // The indentation that stood before it goes with it.
    for (auto node = parent.nodes.rbegin(); node != parent.nodes.rend(); ++node) {
        if (node->before == index && isBlank(*node)) {
            parent.nodes.erase(std::next(node).base());
            break;
        }
    }
    for (TemplateNode& node : parent.nodes) {
        if (node.before > index)
            --node.before;
    }
    return child;
}

QRectF TemplateObjects::geometry(const TemplateElement& element)
{
    const auto mm = [&element](const char* key) {
        bool ok = false;
        const double pixels = element.attribute(QLatin1String(key)).toDouble(&ok);
        return ok && std::isfinite(pixels) ? pixels / CertificateTemplate::pixelsPerMm : 0.0;
    };
    return {mm("Left"), mm("Top"), mm("Width"), mm("Height")};
}

void TemplateObjects::setGeometry(TemplateElement& element, const QRectF& rectMm)
{
    element.setAttribute(QStringLiteral("Left"), pixelText(rectMm.left()));
    element.setAttribute(QStringLiteral("Top"), pixelText(rectMm.top()));
    element.setAttribute(QStringLiteral("Width"), pixelText(rectMm.width()));
    element.setAttribute(QStringLiteral("Height"), pixelText(rectMm.height()));
}

void TemplateObjects::setFontFamily(TemplateElement& element, const QString& family)
{
    ownFont(element);
    element.setAttribute(QStringLiteral("Font.Name"), family);
}

void TemplateObjects::setFontPoints(TemplateElement& element, int points)
{
    points = std::clamp(points, 1, 400);
    ownFont(element);
    // Negative: the height of the characters without the font's internal leading, as Windows means points.
    element.setAttribute(QStringLiteral("Font.Height"), QString::number(-qRound(points * 96.0 / 72.0)));
    if (element.hasAttribute(QStringLiteral("Font.Size")))
        element.setAttribute(QStringLiteral("Font.Size"), QString::number(points));
}

void TemplateObjects::setFontBold(TemplateElement& element, bool bold)
{
    setFontStyleBit(element, 1, bold);
}

void TemplateObjects::setFontItalic(TemplateElement& element, bool italic)
{
    setFontStyleBit(element, 2, italic);
}

void TemplateObjects::setFontUnderline(TemplateElement& element, bool underline)
{
    setFontStyleBit(element, 4, underline);
}

void TemplateObjects::setFontColor(TemplateElement& element, const QColor& color)
{
    ownFont(element);
    setUnlessDefault(element, QStringLiteral("Font.Color"), colorText(color.isValid() ? color : QColor(Qt::black)),
        QStringLiteral("0"));
}

void TemplateObjects::setFillColor(TemplateElement& element, const QColor& color)
{
    setUnlessDefault(element, QStringLiteral("Color"), colorText(color), QString::number(noColorNumber));
}

void TemplateObjects::setAlignment(TemplateElement& element, Qt::Alignment alignment)
{
    QString horizontal = QStringLiteral("haLeft");
    if (alignment & Qt::AlignRight)
        horizontal = QStringLiteral("haRight");
    else if (alignment & Qt::AlignHCenter)
        horizontal = QStringLiteral("haCenter");
    else if (alignment & Qt::AlignJustify)
        horizontal = QStringLiteral("haBlock");
    QString vertical = QStringLiteral("vaTop");
    if (alignment & Qt::AlignBottom)
        vertical = QStringLiteral("vaBottom");
    else if (alignment & Qt::AlignVCenter)
        vertical = QStringLiteral("vaCenter");
    setUnlessDefault(element, QStringLiteral("HAlign"), horizontal, QStringLiteral("haLeft"));
    setUnlessDefault(element, QStringLiteral("VAlign"), vertical, QStringLiteral("vaTop"));
}

void TemplateObjects::setWordWrap(TemplateElement& element, bool wordWrap)
{
    setUnlessDefault(element, QStringLiteral("WordWrap"), flagText(wordWrap), flagText(true));
}

void TemplateObjects::setAutoWidth(TemplateElement& element, bool autoWidth)
{
    setUnlessDefault(element, QStringLiteral("AutoWidth"), flagText(autoWidth), flagText(false));
}

void TemplateObjects::setFrameSides(TemplateElement& element, int sides)
{
    sides &= 0xF;
    // Some files name the sides; they keep doing so.
    if (element.attribute(QStringLiteral("Frame.Typ")).contains(QLatin1String("ft"))) {
        QStringList names;
        for (const auto& [side, name] : {std::pair {CertificateObject::FrameLeft, "ftLeft"},
                 std::pair {CertificateObject::FrameRight, "ftRight"}, std::pair {CertificateObject::FrameTop, "ftTop"},
                 std::pair {CertificateObject::FrameBottom, "ftBottom"}}) {
            if (sides & side)
                names << QLatin1String(name);
        }
        element.setAttribute(QStringLiteral("Frame.Typ"), names.join(QLatin1String(", ")));
        return;
    }
    setUnlessDefault(element, QStringLiteral("Frame.Typ"), QString::number(sides), QStringLiteral("0"));
}

void TemplateObjects::setFrameWidth(TemplateElement& element, double widthMm)
{
    element.setAttribute(QStringLiteral("Frame.Width"), pixelText(std::max(0.0, widthMm)));
}

void TemplateObjects::setFrameColor(TemplateElement& element, const QColor& color)
{
    setUnlessDefault(element, QStringLiteral("Frame.Color"), colorText(color.isValid() ? color : QColor(Qt::black)),
        QStringLiteral("0"));
}

void TemplateObjects::setPrintable(TemplateElement& element, bool printable)
{
    setUnlessDefault(element, QStringLiteral("Printable"), flagText(printable), flagText(true));
}

void TemplateObjects::setName(TemplateElement& element, const QString& name)
{
    element.setAttribute(QStringLiteral("Name"), name);
}

void TemplateObjects::setTag(TemplateElement& element, int tag)
{
    setUnlessDefault(element, QStringLiteral("Tag"), QString::number(tag), QStringLiteral("0"));
}

void TemplateObjects::setText(TemplateElement& element, const QString& text)
{
    if (isTextKind(element)) {
        // The text stays in the attribute the file keeps it in.
        if (!element.hasAttribute(QStringLiteral("Text")) && element.hasAttribute(QStringLiteral("Memo.UTF8W")))
            element.setAttribute(QStringLiteral("Memo.UTF8W"), text);
        else if (!element.hasAttribute(QStringLiteral("Text")) && element.hasAttribute(QStringLiteral("Memo.UTF8")))
            element.setAttribute(QStringLiteral("Memo.UTF8"), QString::fromLatin1(text.toUtf8()));
        else
            element.setAttribute(QStringLiteral("Text"), text);
        return;
    }
    element.setAttribute(QStringLiteral("Text"), text);
    // A barcode's expression wins over its text: it names the variable, or nothing for a fixed value.
    if (TemplateObjects::kindOf(element) == Kind::Barcode && element.hasAttribute(QStringLiteral("Expression"))) {
        const QString trimmed = text.trimmed();
        const bool oneVariable = trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))
            && trimmed.count(QLatin1Char('[')) == 1 && trimmed.count(QLatin1Char(']')) == 1;
        element.setAttribute(
            QStringLiteral("Expression"), oneVariable ? trimmed.mid(1, trimmed.size() - 2) : QString());
    }
}

void TemplateObjects::setChecked(TemplateElement& element, bool checked)
{
    setUnlessDefault(element, QStringLiteral("Checked"), flagText(checked), flagText(true));
}

void TemplateObjects::setBarcodeType(TemplateElement& element, BarcodeType type)
{
    const QString barType = CertificateBarcode::barTypeOf(type);
    if (!barType.isEmpty())
        element.setAttribute(QStringLiteral("BarType"), barType);
}
