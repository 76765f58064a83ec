#pragma once

#include <QDialog>
#include <QPointF>

#include <functional>

class ProgramEnvironment;
class QComboBox;
class QDoubleSpinBox;

// Lets the user type by how many millimetres certificates are shifted on each printer, and print
// a test page with the offsets typed so far to hold against a pre-printed form.
class PrintCalibrationDialog : public QDialog
{
    Q_OBJECT

public:
    PrintCalibrationDialog(ProgramEnvironment& environment, const QStringList& printerNames,
        const QString& currentPrinter, QWidget* parent = nullptr);

    QString printerName() const;
    QPointF offsetMm() const;

    // Prints the test page on the printer with the offset; replaceable for tests.
    std::function<void(const QString& printerName, QPointF offsetMm)> printTestPage;

    // Stores the offset of the chosen printer when the dialog is closed with "OK".
    void accept() override;

private:
    void showOffsetOfPrinter();

    ProgramEnvironment& m_environment;
    QComboBox* m_printer = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_down = nullptr;
};
