/*
 * Asks in a small modal dialog for the character set of a dBase file. The constructor builds the
 * window with OEM preselected; run() shows it and reads codePage() once it is accepted. Any other
 * way of closing gives no value, so the caller can tell a cancelled dialog from a choice.
 */
#include "CharsetDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CharsetDialog::CharsetDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("charsetDialog"));
    setWindowTitle(QStringLiteral("dBase-Datei"));

    m_codePage = new QComboBox(this);
    m_codePage->setObjectName(QStringLiteral("codePage"));
    // The order counts: codePage() goes by the index, not the text.
    m_codePage->addItems({QStringLiteral("OEM"), QStringLiteral("ANSI")});
    m_codePage->setCurrentIndex(0);
    m_codePage->setToolTip(QStringLiteral("Zeichensatz dBase-Tabelle:\r\n\r\nWählen Sie einen anderen Zeichensatz bei "
                                          "falscher Darstellung der deutschen Umlaute")
                               .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    auto* label = new QLabel(QStringLiteral("Zeichensatz"), this);
    label->setObjectName(QStringLiteral("codePageLabel"));
    label->setBuddy(m_codePage);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QFormLayout;
    form->addRow(label, m_codePage);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_codePage->setMinimumWidth(140);
}

DBaseReader::CodePage CharsetDialog::codePage() const
{
    // Index 1 is ANSI; any other index, even -1 for no selection, gives OEM.
    return m_codePage->currentIndex() == 1 ? DBaseReader::CodePage::Ansi : DBaseReader::CodePage::Oem;
}

std::optional<DBaseReader::CodePage> CharsetDialog::run(QWidget* parent)
{
    CharsetDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is only hidden after exec(), so its box can still be read here.
    return dialog.codePage();
}
