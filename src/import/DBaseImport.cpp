#include "DBaseImport.h"

#include "platform/Prompter.h"

#include <QFileInfo>

DBaseImport::DBaseImport(TournamentData& data)
    : m_data(data)
    , m_pupils(data)
{
}

QStringList DBaseImport::defaultFolders()
{
    return {QStringLiteral("c:/sibank"), QStringLiteral("d:/sibank"), QStringLiteral("c:/sibwin/adressen"),
        QStringLiteral("d:/sibwin/adressen"), QStringLiteral("c:/Programme/Lusd2000"),
        QStringLiteral("d:/Programme/Lusd2000")};
}

QString DBaseImport::defaultFolder(const std::function<bool(const QString& folder)>& exists)
{
    QString found;
    for (const QString& folder : defaultFolders()) {
        if (exists(folder))
            found = folder;
    }
    return found;
}

QString DBaseImport::otherProgramsNotice()
{
    return QStringLiteral(
        "Datenübernahme aus anderen KWS-Programmen:\r\rExportieren Sie in anderen KWS-Programmen die Schülerdaten in "
        "eine dBase-Datei (Extras>Datenexport).\rDiese Datei können Sie anschließend in Pedalo einlesen "
        "(Extras>Datenimport aus dBase-Datei)");
}

bool DBaseImport::readData(const QString& file, const QString& classFilter, bool deleteExisting)
{
    m_completed = false;
    // Asked before anything is deleted, so that a cancel leaves the database as it was.
    const std::optional<DBaseReader::CodePage> codePage
        = m_hooks.askCodePage ? m_hooks.askCodePage() : DBaseReader::CodePage::Oem;
    if (!codePage)
        return false;
    // A file that cannot be read as a dBase file deletes nothing; the import below says why.
    const bool readable = DBaseReader().open(file, DBaseReader::CodePage::Oem);
    return m_pupils.readData(readable && deleteExisting, QFileInfo::exists(file),
        [&] { return importFile(file, classFilter, *codePage); }, m_completed);
}

bool DBaseImport::importFile(const QString& file, const QString& classFilter, DBaseReader::CodePage codePage)
{
    BusyCursor busy;
    m_pupils.reset();
    DBaseReader reader;
    if (!reader.open(file, codePage)) {
        // A file refused as a whole writes nothing; what is wrong with it tells the user what to fix.
        prompter().message(importFailed() + QStringLiteral("\r\n\r\n") + reader.errorString());
        return false;
    }
    const bool completed = importRecords(reader, classFilter);
    if (!completed)
        prompter().message(importFailed());
    return completed;
}

bool DBaseImport::importRecords(DBaseReader& reader, const QString& classFilter)
{
    PupilImport::Rows rows;
    if (!PupilImport::readRows(reader, PupilRecord::findSources(reader), rows, nullptr))
        return false;
    m_pupils.setProgress({m_hooks.progressStart, m_hooks.progress, m_hooks.progressEnd});
    return m_pupils.merge(rows, classFilter);
}
