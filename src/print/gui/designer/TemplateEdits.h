#pragma once

#include "print/certificate/TemplateDocument.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

// Changes to one object of a template file. Each writes only the attributes it concerns, so that
// whatever else the file holds stays as it was.
namespace TemplateEdits {

// A number of pixels as the file writes it: enough decimals that millimetres read back within
// a hundredth, without trailing zeros.
QString pixelText(double pixels);

// Moves and sizes the object from the box it has (mm, from its band's corner) to another: only
// the edges that change are written, each as the old value plus the change.
void setBox(TemplateElement& element, const QRectF& oldMm, const QRectF& newMm);

void setText(TemplateElement& element, const QString& text);
// Each makes the font the object's own rather than its band's.
void setFontFamily(TemplateElement& element, const QString& family);
void setFontPoints(TemplateElement& element, int points);
void setFontStyle(TemplateElement& element, bool bold, bool italic, bool underline);
void setFontColor(TemplateElement& element, const QColor& color);
// Horizontal and vertical alignment; a part that stays as it was is not written.
void setAlignment(TemplateElement& element, Qt::Alignment alignment);
void setFlag(TemplateElement& element, const QString& key, bool value);
// Frame sides as the bits the reader knows (left 1, right 2, top 4, bottom 8), width in mm.
void setFrame(TemplateElement& element, int sides, double widthMm);

// The windows colour number of a colour: 0x00BBGGRR.
QString colorNumber(const QColor& color);

} // namespace TemplateEdits
