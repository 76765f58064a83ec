#include "SearchDialog.h"

#include "platform/gui/SmallWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString fieldName = QStringLiteral("Schüler-Nr. oder Name");
} // namespace

SearchDialog::SearchDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("searchDialog"));
    setWindowTitle(QStringLiteral("Suchen [F7]"));
    auto* layout = new QVBoxLayout(this);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    layout->addWidget(m_titleLabel);
    layout->addWidget(new QLabel(QStringLiteral("(Anfangsbuchstaben genügen)"), this));
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_titleLabel->setBuddy(m_searchEdit);
    // The title names the field; until one is set, the field says itself what it wants.
    m_searchEdit->setAccessibleName(fieldName);
    m_searchEdit->setToolTip(QStringLiteral("Schüler-Nr. oder Namen eingeben (Anfangsbuchstaben genügen)"));
    layout->addWidget(m_searchEdit);
    layout->addLayout(SmallWindow::okCancelButtons(this));
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void SearchDialog::setTitle(const QString& text)
{
    m_titleLabel->setText(text);
    m_searchEdit->setAccessibleName(text.isEmpty() ? fieldName : text);
}

bool SearchDialog::run()
{
    m_searchEdit->setText(m_searchText);
    // Nothing stays selected and the cursor goes behind the start text, so typing adds to it
    // instead of replacing it.
    m_searchEdit->deselect();
    m_searchEdit->setCursorPosition(int(m_searchText.size()));
    m_searchEdit->setFocus();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    if (exec() == QDialog::Accepted) {
        m_searchText = m_searchEdit->text();
        return true;
    }
    m_searchText.clear();
    return false;
}
