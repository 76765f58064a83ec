#include "PrintCalibrationDialog.h"

#include "print/certificate/PrintCalibration.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QDoubleSpinBox* offsetBox(const char* name, const QString& accessibleName, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessibleName);
    // The box rounds to tenths of a millimetre, so an offset of 1.26 would be shown and read back
    // as 1.3.
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(-PrintCalibration::maxOffsetMm, PrintCalibration::maxOffsetMm);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}
} // namespace

PrintCalibrationDialog::PrintCalibrationDialog(
    ProgramEnvironment& environment, const QStringList& printerNames, const QString& currentPrinter, QWidget* parent)
    : QDialog(parent)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("printCalibrationDialog"));
    setWindowTitle(QStringLiteral("Druckposition einstellen"));

    auto* hint = new QLabel(QStringLiteral("Verschiebt die Urkunden beim Drucken auf diesem Drucker, damit sie genau auf "
                                           "die vorgedruckten Formulare passen.\nPositive Werte schieben nach rechts "
                                           "und nach unten. PDF-Dateien bleiben unverschoben."),
                            this);
    hint->setWordWrap(true);
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("printerBox"));
    m_printer->addItems(printerNames);
    m_printer->setCurrentIndex(std::max(0, int(printerNames.indexOf(currentPrinter))));
    m_right = offsetBox("rightBox", QStringLiteral("Versatz nach rechts"), this);
    m_down = offsetBox("downBox", QStringLiteral("Versatz nach unten"), this);

    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Drucker:"), m_printer);
    addRow(QStringLiteral("Versatz nach &rechts:"), m_right);
    addRow(QStringLiteral("Versatz nach &unten:"), m_down);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    QPushButton* testPage = buttons->addButton(QStringLiteral("&Testseite"), QDialogButtonBox::ActionRole);
    testPage->setObjectName(QStringLiteral("testPageButton"));
    testPage->setToolTip(QStringLiteral("Druckt Millimeter-Kreuze an den Textpositionen der ersten Urkunde"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    // Offsets belong to a printer: without one there is nothing to set, and the dialog says why.
    if (printerNames.isEmpty()) {
        auto* noPrinter = new QLabel(QStringLiteral("Es ist kein Drucker eingerichtet. Sobald das Betriebssystem einen "
                                                    "Drucker kennt, lässt sich hier seine Druckposition einstellen."),
            this);
        noPrinter->setObjectName(QStringLiteral("noPrinterLabel"));
        noPrinter->setWordWrap(true);
        QFont bold = noPrinter->font();
        bold.setBold(true);
        noPrinter->setFont(bold);
        layout->addWidget(noPrinter);
        const QList<QWidget*> controls {m_printer, m_right, m_down, buttons->button(QDialogButtonBox::Ok), testPage};
        for (QWidget* control : controls)
            control->setEnabled(false);
        buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    }
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(testPage, &QPushButton::clicked, this, [this] {
        if (printTestPage)
            printTestPage(printerName(), offsetMm());
    });
    connect(m_printer, &QComboBox::currentIndexChanged, this, &PrintCalibrationDialog::showOffsetOfPrinter);
    showOffsetOfPrinter();
    if (printerNames.isEmpty())
        buttons->button(QDialogButtonBox::Cancel)->setFocus();
    else
        m_right->setFocus();
}

QString PrintCalibrationDialog::printerName() const
{
    return m_printer->currentText();
}

QPointF PrintCalibrationDialog::offsetMm() const
{
    // x is the shift to the right and y the shift down, the order in which showOffsetOfPrinter
    // fills the boxes.
    return {m_right->value(), m_down->value()};
}

void PrintCalibrationDialog::accept()
{
    // accept() is public and can be called with no printer selected; the dialog then closes
    // without storing anything.
    if (!printerName().isEmpty())
        PrintCalibration::rememberOffset(m_environment, printerName(), offsetMm());
    QDialog::accept();
}

void PrintCalibrationDialog::showOffsetOfPrinter()
{
    const QPointF offset = PrintCalibration::offsetFor(m_environment, printerName());
    m_right->setValue(offset.x());
    m_down->setValue(offset.y());
}
