#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// Pieces shared by the program's small fixed-size windows (splash, password prompt, wait window,
// about window). They are laid out in pixels and must look the same on every screen, so their
// fonts are given in pixels, too.
namespace SmallWindow {

inline const QColor navy {0, 0, 128};
// Width of the coloured strip down the left edge of the splash and the about window.
constexpr int stripWidth = 77;

QFont arial(int pixelSize, bool bold = false, bool underline = false);
QPixmap programIcon();
QPixmap keyPicture();

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font, const QRect& geometry);
void setTextColour(QWidget* widget, const QColor& colour);
// The program icon at the top of the strip.
QLabel* stripIcon(QWidget* parent);
// White background with the coloured strip; call from paintEvent.
void paintStripPanel(QWidget* window, const QColor& strip);

// The default button "&OK" that closes `dialog` with OK.
QPushButton* okButton(QDialog* dialog);
// "&OK" (default) and "Abbrechen" side by side on the right, closing the dialog.
QHBoxLayout* okCancelButtons(QDialog* dialog);
// Moves a top-level window to the centre of `over`'s window, or of the screen without one.
// A window not created yet is centred by its inner area, its frame being unknown.
void centre(QWidget* window, QWidget* over);

} // namespace SmallWindow
