#include "DBaseImport.h"

#include <QFileInfo>

DBaseImport::DBaseImport(TournamentData& data)
    : m_pupils(data)
{
}

void DBaseImport::setHooks(Hooks hooks)
{
    m_askCodePage = std::move(hooks.askCodePage);
    m_pupils.setHooks(std::move(hooks.import));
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

PupilImport::ReadResult DBaseImport::readData(const QString& file, const QString& classFilter, bool deleteExisting)
{
    m_completed = false;
    // Asked before anything is deleted, so that a cancel leaves the database as it was.
    const std::optional<DBaseReader::CodePage> codePage = m_askCodePage ? m_askCodePage() : DBaseReader::CodePage::Oem;
    if (!codePage)
        return {false, CommandResult::cancelled()};
    // A file that cannot be read as a dBase file deletes nothing; the import below says why.
    const bool readable = DBaseReader().open(file, DBaseReader::CodePage::Oem);
    PupilImport::ReadResult read = m_pupils.readData(readable && deleteExisting, QFileInfo::exists(file),
        [&] { return importFile(file, classFilter, *codePage); });
    m_completed = read.report.succeeded();
    return read;
}

CommandResult DBaseImport::importFile(const QString& file, const QString& classFilter, DBaseReader::CodePage codePage)
{
    m_pupils.reset();
    DBaseReader reader;
    // A file refused as a whole writes nothing; what is wrong with it tells the user what to fix.
    if (!reader.open(file, codePage))
        return PupilImport::loopFailed(reader.errorString());
    return importRecords(reader, classFilter);
}

CommandResult DBaseImport::importRecords(DBaseReader& reader, const QString& classFilter)
{
    PupilImport::Rows rows;
    if (!PupilImport::readRows(reader, PupilRecord::findSources(reader), rows, nullptr))
        return PupilImport::loopFailed();
    return m_pupils.merge(rows, classFilter);
}
