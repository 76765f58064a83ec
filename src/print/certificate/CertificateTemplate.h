#pragma once

#include "CertificateBarcode.h"
#include "TemplateDocument.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// One object of a certificate template as it is drawn: positions and sizes in millimetres from
// the top-left corner of its band (or of the page for objects outside any band).
struct CertificateObject
{
    enum class Kind { Text, Line, Shape, Picture, CheckBox, Barcode };
    enum class Shape { Rectangle, RoundRectangle, Ellipse, Triangle, Diagonal1, Diagonal2 };
    // Frame sides as the file stores them.
    enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;
    bool printable = true;
    bool visible = true;
    int tag = 0;
    // On a prepared page: which run of a band the object came from (0 for objects outside any
    // band). Objects of one run share their parent, as the check boxes of a tag group do.
    int bandRun = 0;
    // Where the file holds the object: the indices of the child elements from the root down to it.
    QList<int> elementPath;

    // Texts: the text with its [...] expressions, or the field it is bound to.
    QString text;
    QString dataSet;
    QString dataField;
    QFont font;
    QColor fontColor = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool autoWidth = false;

    QColor fill; // invalid: transparent
    int frameSides = 0;
    double frameWidthMm = 0.26;
    QColor frameColor = Qt::black;

    bool diagonal = false;
    Shape shape = Shape::Rectangle;
    QImage picture;
    bool checked = false;
    bool crossStyle = true;

    // Barcodes: `text` holds the value with its [...] expressions; turned counter-clockwise by
    // `rotation` degrees (0, 90, 180 or 270).
    BarcodeType barcodeType = BarcodeType::Unsupported;
    int rotation = 0;
    bool showText = true;
};

struct CertificateBand
{
    QString kind; // the element name, such as TfrxMasterData
    QString name;
    double topMm = 0;
    double heightMm = 0;
    // An overlay is drawn beneath what the page holds unless it asks to be on top.
    bool onTop = false;
    int elementIndex = 0; // its place among the child elements of its page
    std::vector<CertificateObject> objects;

    bool isKind(const char* element) const { return kind == QLatin1String(element); }
};

// One page of a template (a certificate's front, its back): its paper, margins and bands.
struct CertificateTemplatePage
{
    QSizeF pageSizeMm;
    QRectF printableAreaMm; // the page inside its margins
    // On the first page the report title stands above the page header, unless the page says otherwise.
    bool titleBeforeHeader = true;
    int elementIndex = 0; // its place among the child elements of the root
    std::vector<CertificateBand> bands;
    std::vector<CertificateObject> pageObjects;

    // The master band named "Teilnehmer" that repeats per participant, if the page has one.
    const CertificateBand* participantBand() const;
    // The first band of that element name, if the page has one.
    const CertificateBand* band(const char* kind) const;
};

// The parts of a template file that decide what a certificate looks like.
class CertificateTemplate
{
public:
    static constexpr double pixelsPerMm = 96.0 / 25.4;
    // The largest page a form may describe: beyond A0 it is a damaged file, not a certificate.
    static constexpr double maxPageMm = 1200.0;

    // The template of the file, or nothing with a German reason naming the file in *error. Pictures
    // that cannot be decoded and kinds of objects or bands the program does not draw are left
    // out; *notes then says so.
    static std::optional<CertificateTemplate> fromDocument(
        const TemplateDocument& document, const QString& fileName, QString* error, QStringList* notes = nullptr);
    static std::optional<CertificateTemplate> load(const QString& fileName, QString* error, QStringList* notes = nullptr);
    // One element as it is drawn, its place relative to its parent; nothing for an element that
    // is no object the program draws.
    static std::optional<CertificateObject> objectOf(const TemplateElement& element);

    // In the file's order; at least one.
    std::vector<CertificateTemplatePage> pages;
};
