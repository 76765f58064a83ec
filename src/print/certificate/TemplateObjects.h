#pragma once

#include "CertificateTemplate.h"
#include "TemplateDocument.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

// The objects of a template as the designer makes and changes them, on their elements: new
// objects of each kind the program draws, their place in millimetres and their properties. Every
// setter changes only the attributes that carry its property, so what the program does not know
// of an object stays as it was. What an element looks like is read by CertificateTemplate::objectOf.
class TemplateObjects
{
public:
    using Kind = CertificateObject::Kind;

    // The element name a kind is written as (TfrxMemoView, ...), and the kind of an element.
    static QString elementName(Kind kind);
    static std::optional<Kind> kindOf(const TemplateElement& element);

    // A new object named `name` at `rectMm` (millimetres from the top-left corner of its band):
    // texts empty in Arial 10 pt, lines along the longer side (slanting when the rect has both a
    // width and a height), rectangles with a frame, pictures without a picture, check boxes
    // unticked, barcodes Code 128 of the start number.
    static TemplateElement create(Kind kind, const QString& name, const QRectF& rectMm);

    // A name no element below `root` has (compared without case, as the engine does): the stem
    // with the lowest number free, such as Memo1, Memo2.
    static QString uniqueName(const TemplateElement& root, const QString& stem);
    static QString uniqueName(const TemplateElement& root, Kind kind);
    // A copy of `element` to paste into the form of `root`: moved by `offsetMm`, with a name of its
    // own for it and for every object it holds (Memo3 for a copy of Memo1 where Memo2 exists).
    static TemplateElement duplicate(const TemplateElement& root, const TemplateElement& element, QPointF offsetMm);
    // Nothing when `element` may be named `name`, else the German reason: empty, not a name the
    // engine accepts, or the name of another element below `root`.
    static std::optional<QString> nameRefusal(
        const TemplateElement& root, const TemplateElement& element, const QString& name);

    // Inserts or removes a child of `parent`, keeping the texts between the children where they
    // belong: a new child gets the indentation its siblings have. A child taken out and put back
    // at its place gives the same bytes again, unless a comment stood before the next child (it
    // then stands before the one put back); an undo that must be exact keeps a copy of the parent.
    static void insertChild(TemplateElement& parent, size_t index, TemplateElement child);
    static TemplateElement takeChild(TemplateElement& parent, size_t index);

    // Left, Top, Width and Height in millimetres; the file holds pixels at 96 dpi, written with
    // enough decimals that a saved position reads back within a thousandth of a millimetre.
    static QRectF geometry(const TemplateElement& element);
    static void setGeometry(TemplateElement& element, const QRectF& rectMm);

    // The font as the file stores it: Font.Height in pixels at 96 dpi for whole points (and
    // Font.Size where the file has one), the style as bits.
    static void setFontFamily(TemplateElement& element, const QString& family);
    static void setFontPoints(TemplateElement& element, int points);
    static void setFontBold(TemplateElement& element, bool bold);
    static void setFontItalic(TemplateElement& element, bool italic);
    static void setFontUnderline(TemplateElement& element, bool underline);
    static void setFontColor(TemplateElement& element, const QColor& color);
    // An invalid colour is transparent.
    static void setFillColor(TemplateElement& element, const QColor& color);

    static void setAlignment(TemplateElement& element, Qt::Alignment alignment);
    static void setWordWrap(TemplateElement& element, bool wordWrap);
    // A text that widens with its content.
    static void setAutoWidth(TemplateElement& element, bool autoWidth);

    // Sides as CertificateObject::FrameSide bits.
    static void setFrameSides(TemplateElement& element, int sides);
    static void setFrameWidth(TemplateElement& element, double widthMm);
    static void setFrameColor(TemplateElement& element, const QColor& color);

    // Not printable: shown in the preview only.
    static void setPrintable(TemplateElement& element, bool printable);
    static void setName(TemplateElement& element, const QString& name);
    static void setTag(TemplateElement& element, int tag);
    // A text's text (line breaks as "\r\n"), a barcode's value; both may hold [...] variables.
    static void setText(TemplateElement& element, const QString& text);
    static void setChecked(TemplateElement& element, bool checked);
    static void setBarcodeType(TemplateElement& element, BarcodeType type);
};
