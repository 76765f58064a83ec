/*
 * Builds the fonts, pictures, labels and buttons of the small windows and places those windows on
 * the screen. The functions keep no state apart from the one-time registration of the icons.
 * Created widgets belong to the parent passed in, and their object names let other code find them
 * again, as the database password prompt does with the OK button.
 */
#include "SmallWindow.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

// The icons are compiled into a static library, whose resource object the linker would drop
// unless something refers to it.
static void loadIcons()
{
    // The static initialiser runs once, on the first call. The function stands outside the
    // namespace because Q_INIT_RESOURCE does not work inside one.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(gui);
        return true;
    }();
    Q_UNUSED(loaded)
}

namespace SmallWindow {

QFont arial(int pixelSize, bool bold, bool underline)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QPixmap programIcon()
{
    // Must come before the path is used: with the resource not registered, the pixmap would be
    // null.
    loadIcons();
    return QPixmap(QStringLiteral(":/icons/pedalo.png"));
}

QPixmap keyPicture()
{
    loadIcons();
    return QPixmap(QStringLiteral(":/icons/key.png"));
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setGeometry(geometry);
    return label;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Text is the role of a label on a Base background, WindowText everywhere else.
    palette.setColor(QPalette::WindowText, colour);
    // Setting both roles lets callers ignore which background the label stands on.
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* stripIcon(QWidget* parent)
{
    const QPixmap icon = programIcon();
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("iconLabel"));
    label->setPixmap(icon);
    // Centred across the strip: an icon 32 pixels wide starts at (77 - 32) / 2 = 22.
    label->setGeometry((stripWidth - icon.width()) / 2, 16, icon.width(), icon.height());
    return label;
}

void paintStripPanel(QWidget* window, const QColor& strip)
{
    QPainter painter(window);
    painter.fillRect(window->rect(), Qt::white);
    // Painted after the white, which covers the whole window.
    painter.fillRect(QRect(0, 0, stripWidth, window->height()), strip);
}

// The place is left to the caller: the password prompt sets a geometry, okCancelButtons() puts it
// in a row.
QPushButton* okButton(QDialog* dialog)
{
    auto* button = new QPushButton(QStringLiteral("&OK"), dialog);
    button->setObjectName(QStringLiteral("okButton"));
    button->setFont(arial(12));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

// The buttons already belong to the dialog, but the row has no parent: the caller must add it to a
// layout.
QHBoxLayout* okCancelButtons(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(okButton(dialog));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFont(arial(12));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    return row;
}

void centre(QWidget* window, QWidget* over)
{
    const QRect area = over ? over->window()->frameGeometry() : window->screen()->availableGeometry();
    // move() places the frame: once the platform knows it, the whole framed window is centred.
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // With a 300 x 200 window and a frame of 8 left, right and below and 31 above, framed is 316 x
    // 239 and its centre lies (157, 119) from its corner. On a 1000 x 800 area with centre (499,
    // 399) the frame goes to (342, 280).
    const QRect framed = window->rect().marginsAdded(frame);
    window->move(area.center() - (framed.center() - framed.topLeft()));
}

} // namespace SmallWindow
