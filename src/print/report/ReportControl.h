#pragma once

#include "print/report/ReportRecord.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <functional>

// A text on a band: a fixed label, a field of the current record or the page number; or a bar of
// a chart, whose length is a field's share (0 to 1) of its rectangle; none where the field is empty.
// Geometry in millimetres from the band's top left corner (the column's, in a column band).
// A field's text wider than its rectangle is cut and ends in "…", before its kept end if it has one.
struct ReportControl
{
    enum class Kind
    {
        Label,
        Field,
        PageNumber,
        Bar
    };

    Kind kind = Kind::Label;
    QRectF rect;
    QString text; // the label, or the text before the page number
    QString field;
    QFont font;
    int alignment = 0; // Qt::Alignment flags
    QColor color = Qt::black;
    // A bar's: the whole of its rectangle, drawn beneath it so that a short bar reads as a share.
    QColor trackColor;
    // Receives the text about to be printed and returns the text to print.
    std::function<QString(const QString& text, const ReportRecord& record)> onPrint;
    // A field's: what follows its text and is never cut, such as a bracketed class after a name.
    std::function<QString(const ReportRecord& record)> keptEnd;

    static ReportControl label(const QString& text, const QRectF& rect, const QFont& font, int alignment = 0)
    {
        ReportControl control;
        control.text = text;
        control.rect = rect;
        control.font = font;
        control.alignment = alignment;
        return control;
    }
    static ReportControl fieldText(const QString& field, const QRectF& rect, const QFont& font, int alignment = 0)
    {
        ReportControl control = label(QString(), rect, font, alignment);
        control.kind = Kind::Field;
        control.field = field;
        return control;
    }
    static ReportControl pageNumber(const QString& prefix, const QRectF& rect, const QFont& font, int alignment = 0)
    {
        ReportControl control = label(prefix, rect, font, alignment);
        control.kind = Kind::PageNumber;
        return control;
    }
    static ReportControl bar(const QString& field, const QRectF& rect, const QColor& color, const QColor& track)
    {
        ReportControl control = fieldText(field, rect, QFont());
        control.kind = Kind::Bar;
        control.color = color;
        control.trackColor = track;
        return control;
    }
};
