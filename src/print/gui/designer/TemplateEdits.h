#pragma once

#include "print/certificate/TemplateDocument.h"

#include <QRectF>
#include <QString>

// Moves and sizes of objects as the designer writes them: only the edges that change, each as
// its old value plus the change, so that a move leaves the object's size in the file as it was.
namespace TemplateEdits {

// A number of pixels as the file writes it: enough decimals that millimetres read back within
// a hundredth, without trailing zeros.
QString pixelText(double pixels);

// From the box the object has (mm, on its page or from its band's corner: only the change
// counts) to another.
void setBox(TemplateElement& element, const QRectF& oldMm, const QRectF& newMm);

} // namespace TemplateEdits
