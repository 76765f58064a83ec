#include "PdfFile.h"

#include "data/ManagedFiles.h"
#include "platform/OutputFile.h"

#include <QDir>
#include <QPdfWriter>

bool writePdfFile(const QString& fileName, const QString& dataFolder, const QString& title, const QString& creator,
                  const std::function<bool(QPdfWriter& writer)>& paint, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (const QString refusal = ManagedFiles::outputRefusal(fileName, dataFolder); !refusal.isEmpty())
        return fail(refusal);
    OutputFile file(fileName, OutputFile::Readers::OwnerOnly);
    if (!file.open())
        return fail(file.errorString());
    bool painted = false;
    {
        QPdfWriter writer(file.device());
        writer.setTitle(title);
        writer.setCreator(creator);
        writer.setResolution(600);
        painted = paint(writer);
    }
    if (!painted)
        return fail(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden. Die Seiten lassen sich nicht "
                                   "als PDF zeichnen.")
                        .arg(QDir::toNativeSeparators(fileName)));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
