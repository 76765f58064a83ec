#include "SystemPrinter.h"

#include <QPrinterInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void SystemPrinter::setDefault(const QString& name)
{
    if (QPrinterInfo::printerInfo(name).isNull())
        return;
#ifdef Q_OS_WIN
    // Writes the device, driver and port setting and tells all top-level windows.
    SetDefaultPrinterW(reinterpret_cast<LPCWSTR>(name.utf16()));
#else
    // lpoptions lists the printer's options on its way, which are nobody's business here.
    QProcess lpoptions;
    lpoptions.setStandardOutputFile(QProcess::nullDevice());
    lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-d"), name});
    lpoptions.waitForFinished();
#endif
}
