#include "SearchDialog.h"

#include "platform/gui/SmallWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SearchDialog::SearchDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("searchDialog"));
    setWindowTitle(QStringLiteral("Suchen [F7]"));
    auto* layout = new QVBoxLayout(this);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = lbTitle->font();
    bold.setBold(true);
    lbTitle->setFont(bold);
    layout->addWidget(lbTitle);
    layout->addWidget(new QLabel(QStringLiteral("(Anfangsbuchstaben genügen)"), this));
    edSuch = new QLineEdit(this);
    edSuch->setObjectName(QStringLiteral("edSuch"));
    edSuch->setToolTip(QStringLiteral("Schüler-Nr. oder Namen eingeben (Anfangsbuchstaben genügen)"));
    layout->addWidget(edSuch);
    layout->addLayout(SmallWindow::okCancelButtons(this));
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void SearchDialog::setTitle(const QString& text)
{
    lbTitle->setText(text);
}

bool SearchDialog::run()
{
    edSuch->setText(searchText);
    edSuch->deselect();
    edSuch->setCursorPosition(int(searchText.size()));
    edSuch->setFocus();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    if (exec() == QDialog::Accepted) {
        searchText = edSuch->text();
        return true;
    }
    searchText.clear();
    return false;
}
