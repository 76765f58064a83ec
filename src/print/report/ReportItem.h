#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

// One entry of a prepared page's display list. Geometry in millimetres from the page's top left
// corner, so that the same page draws on screen, on a printer and into a PDF.
struct ReportItem
{
    enum class Kind
    {
        Text,
        Line,
        Fill
    };

    Kind kind = Kind::Text;
    QRectF rect; // a line runs from topLeft to bottomRight
    QString text;
    QFont font;
    int alignment = 0; // Qt::Alignment flags of a text
    QColor color = Qt::black;
    double lineWidthMm = 0.2;
};
