/*
 * Lets the user edit one text in a small dialog with a white panel above the note and buttons. The
 * caller sets title and text, calls run and, if that is true, reads text(); the dialog itself
 * stores nothing elsewhere.
 */
#include "TextFieldDialog.h"

#include "platform/gui/SmallWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TextFieldDialog::TextFieldDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("textFieldDialog"));
    setWindowTitle(QStringLiteral(" Daten ändern"));
    setMinimumSize(400, 260);

    auto* panel = new QWidget(this);
    // A child widget does not paint its own background by default; without this the white set in
    // the palette would not show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    m_title = new QLabel(QStringLiteral("Neuer Eintrag:"), panel);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_edit = new QPlainTextEdit(panel);
    m_edit->setObjectName(QStringLiteral("textEdit"));
    QFont bold = m_edit->font();
    bold.setPointSize(10);
    bold.setBold(true);
    m_edit->setFont(bold);
    // Tab leaves the field for the buttons rather than typing a tab into the certificate.
    m_edit->setTabChangesFocus(true);
    // A mnemonic in the title then moves the focus to the edit field.
    m_title->setBuddy(m_edit);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_title);
    panelLayout->addWidget(m_edit, 1);

    auto* note = new QLabel(QStringLiteral("Änderung gilt nur für den folgenden Druck\nund wird nicht gespeichert"), this);
    note->setObjectName(QStringLiteral("noteLabel"));
    QHBoxLayout* buttons = SmallWindow::okCancelButtons(this);
    // Index 0 puts the note to the left of the buttons in the same row.
    buttons->insertWidget(0, note);
    buttons->setContentsMargins(10, 6, 10, 10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
}

void TextFieldDialog::setTitle(const QString& title)
{
    m_title->setText(title);
    m_edit->setAccessibleName(title);
}

void TextFieldDialog::setText(const QString& text)
{
    // This also drops the undo history, so undo cannot bring back the text of an earlier call.
    m_edit->setPlainText(text);
}

QString TextFieldDialog::text() const
{
    return m_edit->toPlainText();
}

bool TextFieldDialog::run()
{
    // setPlainText leaves the caret at the start, so it is moved here, after the caller has set
    // the text.
    m_edit->moveCursor(QTextCursor::End);
    m_edit->setFocus();
    SmallWindow::centre(this, parentWidget());
    return exec() == QDialog::Accepted;
}
