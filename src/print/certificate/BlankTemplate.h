#pragma once

#include "TemplateDocument.h"

#include <QList>
#include <QSizeF>
#include <QString>

// New, empty certificate templates: one page without margins holding the master band
// "Teilnehmer" as high as the page, so that every participant gets a page of their own and an
// object goes anywhere on it.
class BlankTemplate
{
public:
    enum class Format
    {
        A4Portrait,
        A4Landscape,
        A5,
        // The page of the program's own certificate, for pre-printed forms of that size.
        Certificate
    };

    // In the order the designer offers them.
    static QList<Format> formats();
    // "A4 hoch", "A4 quer", "A5", "Urkunde 210 × 145 mm".
    static QString caption(Format format);
    static QSizeF pageSizeMm(Format format);

    static TemplateDocument create(Format format);
};
