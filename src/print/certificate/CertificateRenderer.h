#pragma once

#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/CertificateVariables.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// One finished certificate page: every object at its place on the page (millimetres from the
// page's top-left corner) with its texts filled in. Corrections made in the preview change these
// objects, never the template.
struct CertificatePage
{
    QSizeF sizeMm;
    // The page inside its margins, which a widening text does not cross; empty: the whole page.
    QRectF printableAreaMm;
    std::vector<CertificateObject> objects;

    // The object as it is drawn. A widening text takes the width of its longest line, up to the
    // margins; where even they are too narrow, its font shrinks until it fits. Worked out anew at
    // every drawing, so that a corrected text widens from the form's box again.
    CertificateObject drawn(const CertificateObject& object) const;

    // The object drawn on top at a point (mm from the page's top-left corner), -1 where there is none.
    int objectAt(QPointF pointMm) const;
    // Ticks or unticks a check box. A box with a tag above 0 is one of a group within its band run
    // in which at most one is ticked: the others of the group are unticked first.
    void toggleCheckBox(int index);
};

class CertificateRenderer
{
public:
    // Gives the variables for participant `row` of `count`.
    using VariablesFor = std::function<CertificateVariables(int row)>;

    // One run of the participant band per participant, each where the one before ended, below the
    // page header (and the title on the first page) and above the page footer, on a new page when
    // it does not fit; overlays on every page. Without such a band one page for the first
    // participant. Several form pages are put together sheet by sheet: each certificate's front,
    // then its back. Barcodes whose value cannot be drawn are noted in *notes.
    static std::vector<CertificatePage> prepare(const CertificateTemplate& form, int count, const VariablesFor& variables,
                                                QStringList* notes = nullptr);
    // `printing` leaves out what is only shown on screen; on screen, a barcode whose value cannot
    // be drawn shows its place as a dashed box. `offsetMm` shifts the whole page (right and down
    // positive) to meet a printer's pre-printed forms.
    static void paintPage(QPainter& painter, const CertificatePage& page, double dotsPerMm, bool printing,
                          QPointF offsetMm = {});
    static bool paint(const std::vector<CertificatePage>& pages, QPagedPaintDevice& device, bool printing,
                      QPointF offsetMm = {});
    // Writes the pages as a PDF file with the fonts embedded; the file is written beside the
    // target and put in its place once complete. A file of the tournaments of `dataFolder` is
    // refused. False with a German reason in *error.
    static bool writePdf(const std::vector<CertificatePage>& pages, const QString& fileName, const QString& dataFolder,
        const QString& creator, QString* error);
};
