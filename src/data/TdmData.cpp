/*
 * Manages the participant database: opens, closes, creates, empties, rebuilds and recalculates it
 * and shows the dialogs when a step fails. The constructor hooks handlers into the table's events;
 * they fill new records, derive fields before a save and choose between retry and abort after an
 * error. ProgEnv() supplies the database name and password, Pedalo() the tournament date and year,
 * and DBStatus() tells the windows whether a database is open. Operations that replace or rework
 * the table file close the database first and leave it closed.
 */
#include "TdmData.h"

#include "app/KWHelpers.h"
#include "app/TKWProg.h"
#include "data/ParticipantTable.h"
#include "data/Scoring.h"
#include "data/TKWDBStatus.h"
#include "data/TPedalo.h"
#include "data/engine/EngineError.h"
#include "data/engine/WriteBatch.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

// The session is needed by the database, and the database by the table and the query. C++
// initializes members in the order of their declaration, so the class has to declare them in this
// sequence.
TdmData::TdmData()
    : m_database(m_session)
    , tbDaten(m_database, ParticipantTable::definition())
    , dsDaten(tbDaten.dataSource())
    , Qy(m_database)
{
    Table::Events& events = tbDaten.events();
    events.newRecord = [this](Table& table) { tbDatenNewRecord(table); };
    events.beforePost = [this](Table& table) { tbDatenBeforePost(table); };
    events.postError = [this](Table& table, const EngineError& error) { return tbDatenPostError(table, error); };
    events.editError = [this](Table& table, const EngineError& error) { return tbDatenEditError(table, error); };
    events.beforeDelete = [this](Table& table) { return tbDatenBeforeDelete(table); };
    events.beforeClose = [this](Table& table) { tbDatenBeforeClose(table); };

    for (const Scoring::ScoredField& scored : Scoring::scoredFields()) {
        // Each validator keeps its own copy of the field name, since it is called long after the
        // loop has ended. False refuses the value, after the user has seen the reason.
        tbDaten.setValidator(scored.field, [field = scored.field](Table&, const QVariant& value) {
            const auto refusal = Scoring::refusal(field, value);
            if (refusal)
                prompter().message(*refusal);
            return !refusal;
        });
    }
    m_session.setPasswordRequest([this](const QString& filePath) { return SessionPassword(filePath); });
}

TdmData::~TdmData() = default;

QString TdmData::GetDatabaseFolder() const
{
    // Plain concatenation: the data folder has to end with a separator. The result has none, so a
    // file name needs one put in front.
    return ProgEnv().GetDataFolder() + ProgEnv().DatabaseName;
}

bool TdmData::OpenDatabase(bool exclusive)
{
    TKWProg& env = ProgEnv();
    if (!env.CheckDataFolder())
        return false;
    if (env.DatabaseName.isEmpty())
        return false;
    // Closed only after both checks, so a missing data folder or an empty name leaves the current
    // database open.
    CloseDatabase();
    if (!env.DatabasePassword.isEmpty())
        m_session.addPassword(env.DatabasePassword);
    MakeFolderWritable(GetDatabaseFolder());

    m_database.disconnect();
    m_database.setFolder(GetDatabaseFolder());
    bool result = false;
    try {
        // A write-protected table file opens read-only by itself; the flag of an earlier
        // database must not make this one read-only too.
        tbDaten.setReadOnly(false);
        // Set on each open, so the exclusive mode EmptyDatabase() asks for does not carry over to
        // a later shared one.
        tbDaten.setExclusive(exclusive);
        tbDaten.open();
        DBStatus().IsOpen = true;
        result = true;
        // The password that fitted (empty for an unprotected file), never a wrong one typed before.
        env.DatabasePassword = m_database.connection().password();
    } catch (const EngineError&) {
        // The connection is dropped before the dialog appears, and the name is cleared only after
        // the dialog has shown it. With the name empty, further calls stop at the check above
        // until another database is chosen.
        DBStatus().IsOpen = false;
        CloseDatabase();
        showOpenFailure(env.DatabaseName);
        env.DatabaseName.clear();
    }
    // Lets pending events such as repaints run but holds back clicks and keys, which could start
    // another database action in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TPedalo& pedalo = Pedalo();
    pedalo.IniFileName = GetDatabaseFolder() + QLatin1Char('/') + TPedalo::fileName();
    pedalo.Load();
    // Relies on Load() having just set the year; 0 means the settings gave no usable date.
    if (DBStatus().IsOpen && pedalo.Wettkampfjahr == 0)
        takeDateFromFirstRecord();

    // Asked only after opening, because the table can turn read-only by itself; without an open
    // table the flag is false.
    env.ReadOnly = tbDaten.isOpen() && tbDaten.isReadOnly();
    if (DBStatus().IsOpen)
        LoadGruppen();
    return result;
}

void TdmData::showOpenFailure(const QString& databaseName)
{
    prompter().beep();
    Prompter::TaskDialog dialog;
    dialog.title = ProgEnv().ProgName;
    dialog.instruction = QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)");
    dialog.content = QStringLiteral("Die ausgewählte Datenbank <b>") + databaseName
        + QStringLiteral("</b> wurde nicht gefunden, ist beschädigt, durch ein Kennwort geschützt oder konnte aus "
                         "anderen Gründen nicht geöffnet werden.<BR><BR>")
        + QStringLiteral("Abhilfe:<BR><BR>")
        + QStringLiteral("• Führen Sie die Reparaturfunktion aus<BR>>   (<i>Datei>Datensicherung>Reparieren</i>)<BR><BR>")
        + QStringLiteral("• Wählen Sie eine andere Datenbank<BR>   (<i>Datei>Wettkampf auswählen</i>)<BR><BR>")
        + QStringLiteral("• Geben Sie ein gültiges Datenbankkennwort ein<BR><BR>")
        + QStringLiteral("• Kontrollieren Sie die Netzwerkverbindungen<BR><BR>")
        + QStringLiteral("• Ändern Sie den Datenordner<BR>   (<i>Datei>Datensicherung>Speichern</i>)<BR><BR>")
        + QStringLiteral("aktueller Datenordner:<BR><BR>") + QDir::toNativeSeparators(ProgEnv().GetDataFolder());
    dialog.icon = Prompter::Icon::Error;
    prompter().taskDialog(dialog);
}

// Settings without a tournament date: the first participant's date stands in, and the user is
// asked to recalculate once the year is right.
void TdmData::takeDateFromFirstRecord()
{
    TPedalo& pedalo = Pedalo();
    // An empty table or an engine error leaves a null date; the dialog below appears in either
    // case.
    try {
        tbDaten.first();
        pedalo.Wettkampfdatum = tbDaten.isEmpty() ? QDate() : tbDaten.value(QStringLiteral("Turnierdatum")).toDate();
    } catch (const EngineError&) {
        pedalo.Wettkampfdatum = QDate();
    }
    Prompter::TaskDialog dialog;
    dialog.title = ProgEnv().ProgName;
    dialog.instruction = QStringLiteral("Bitte Turnierdaten aktualisieren");
    dialog.content = QStringLiteral("Turnierjahr oder Berechnungsdaten wurden nachträglich geändert.<br><br>Bitte "
                                    "führen Sie vor Auswertung und Urkundendruck die Neuberechnungsfunktion "
                                    "aus.<br><br>Menüpunkt: Extras>Neuberechnung...");
    dialog.icon = Prompter::Icon::Warning;
    prompter().taskDialog(dialog);
}

bool TdmData::CloseDatabase()
{
    // Cleared before the disconnect, so the windows see the database as closed even when the
    // engine reports an error.
    DBStatus().IsOpen = false;
    try {
        m_database.disconnect();
    } catch (const EngineError&) {
        return false;
    }
    return true;
}

bool TdmData::EmptyDatabase()
{
    CloseDatabase();
    // Opened exclusively so that no other station works in the table while it is emptied. Every
    // path ends with the database closed; the caller has to open it again.
    if (!OpenDatabase(true))
        return false;
    try {
        tbDaten.emptyTable();
    } catch (const EngineError&) {
        CloseDatabase();
        return false;
    }
    CloseDatabase();
    return true;
}

// Writes the settings file first and the table file second. `written` carries a failure through
// the steps, so the later ones are skipped and a single message covers them all. Declining the
// question also returns false, with the previous database already closed. The new database is not
// opened here.
bool TdmData::CreateDatabase(const QString& name, const QDate& date)
{
    CloseDatabase();
    const QString dataFolder = ProgEnv().GetDataFolder();
    const QString folder = dataFolder + name + QLatin1Char('/');
    const QString question = QStringLiteral("Möchten Sie die Datenbank \"") + name + QStringLiteral(": ")
        + DBStatus().Title + QStringLiteral("\" neu anlegen?") + QStringLiteral("\r")
        + QStringLiteral("(evtl. vorhandene Daten werden überschrieben)") + QStringLiteral("\r\r")
        + QStringLiteral("Datenordner:") + QStringLiteral("\r") + QDir::toNativeSeparators(dataFolder);
    if (!prompter().question(question, DBStatus().Title, false))
        return false;

    bool written = ForceFolder(folder);
    if (written) {
        TPedalo& pedalo = Pedalo();
        pedalo.IniFileName = folder + TPedalo::fileName();
        // Only the path and the date are set here; the organizer data in memory goes into the new
        // file as it is.
        pedalo.Wettkampfdatum = date;
        written = pedalo.Save();
    }
    if (written) {
        try {
            // The table file is made by the engine itself; an old one in the folder is replaced.
            const QString tableFile = folder + ParticipantTable::fileName();
            // An old file that cannot be removed sets `written` to false, and createFile() is not
            // called.
            if (QFileInfo::exists(tableFile))
                written = QFile::remove(tableFile);
            if (written)
                ParticipantTable::createFile(folder, m_session);
        } catch (const EngineError&) {
            written = false;
        }
    }
    if (!written)
        prompter().message(QStringLiteral("Fehler beim Anlegen der Datenbank"));
    return written;
}

// The name becomes a folder below the data folder, so it must not lead out of it or break the
// Windows rules for file names. "Cup 2024" passes; "a/b", "a..b", "Cup." and " Cup" are refused.
// An empty result means the name can be used.
QString TdmData::databaseNameProblem(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    // Codes below 0x20 are control characters, so a tab or line break inside the name is refused
    // as well.
    const bool separatorOrReserved = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return forbidden.contains(c) || c.unicode() < 0x20;
    });
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")) || separatorOrReserved
        || name != name.trimmed() || name.endsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('.')))
        return QStringLiteral("Die Bezeichnung \"") + name
            + QStringLiteral("\" kann nicht als Name einer Datenbank verwendet werden.\r\n"
                             "Bitte verwenden Sie keine der Zeichen \\ / : * ? \" < > | und beginnen oder beenden "
                             "Sie die Bezeichnung nicht mit einem Leerzeichen oder Punkt.");
    return {};
}

// Collects each value of a column once, in sorted order, for the class, school and group lists.
// Without a connection the list is empty, which looks the same to the caller as a column without
// values.
QStringList TdmData::distinctValues(const QString& field)
{
    QStringList values;
    if (!m_database.isConnected())
        return values;
    // The field name comes from the fixed table definition, never from outside.
    const QString column = TableDefinition::quoted(field);
    try {
        // The column stands in three places of the statement, and a single arg() call fills them
        // all.
        const Query::Result result
            = Qy.select(QStringLiteral("SELECT %1\nFROM turnierdaten\nGROUP BY %1\nORDER BY %1").arg(column));
        for (const QVariantList& row : result.rows) {
            // Null and empty fields come back as groups of their own and are dropped here.
            const QString value = row.value(0).toString();
            if (!value.isEmpty())
                values.append(value);
        }
    } catch (const EngineError&) {
        // The list keeps what was read before the error.
    }
    return values;
}

void TdmData::LoadKlassen()
{
    KlassenList = distinctValues(QStringLiteral("Klasse"));
}

void TdmData::LoadSchulen()
{
    SchulenList = distinctValues(QStringLiteral("Schule"));
}

void TdmData::LoadGruppen()
{
    GruppenList = distinctValues(QStringLiteral("Gruppe"));
}

// The file is looked for before the database is closed, so a wrong folder leaves the open one
// untouched. Engine errors from rebuild() are not caught here and reach the caller.
void TdmData::RebuildTable(const QString& folder)
{
    prompter().beep();
    if (!QFileInfo::exists(JoinPath(folder, ParticipantTable::fileName()))) {
        prompter().message(
            QStringLiteral("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"));
        return;
    }
    CloseDatabase();
    MakeFolderWritable(folder);
    BusyCursor busy;
    ParticipantTable::rebuild(folder, m_session);
}

void TdmData::OptimizeDatabase(const QString& folder)
{
    // Closed because the folder may be that of the open database; the caller has to open it again
    // afterwards.
    CloseDatabase();
    BusyCursor busy;
    ParticipantTable::optimize(folder, m_session);
}

// Changes no field itself: each record is put into edit state and posted, and tbDatenBeforePost()
// derives its group and sums anew. False means the walk stopped at a record that could not be
// edited or whose batch could not begin; those before it have already been through post().
bool TdmData::RecalculateAll()
{
    // A stable order by start number: a record whose group changes must not move ahead of the
    // walk or behind it.
    const QString index = tbDaten.indexName();
    // The empty name selects the primary index, which is the one on Startnummer.
    tbDaten.setIndexName(QString());
    bool completed = true;
    try {
        WriteBatch batch(m_database, [this](const EngineError& error) { return RetryAfterLock(error); });
        for (tbDaten.first(); !tbDaten.eof(); tbDaten.next()) {
            if (!batch.begin() || !tbDaten.edit()) {
                completed = false;
                break;
            }
            if (!tbDaten.post())
                tbDaten.cancel();
            batch.saved();
        }
        // Also reached after the early break, so the batch is finished for the records handled up
        // to then.
        batch.finish();
    } catch (...) {
        // An exception must not leave the windows in start number order, so the former index is
        // restored before it is passed on.
        tbDaten.setIndexName(index);
        throw;
    }
    tbDaten.setIndexName(index);
    return completed;
}

// Takes the date from the settings at the moment the record is begun, so a later change of the
// date does not touch records already started.
void TdmData::tbDatenNewRecord(Table& table)
{
    for (const auto& [field, value] : Scoring::startValues(Pedalo().Wettkampfdatum))
        table.setValue(field, value);
}

// The age group depends on the year in the settings, not on the date stored in the record. A
// changed tournament year therefore reaches existing participants only when they are saved again,
// one by one or through RecalculateAll().
void TdmData::tbDatenBeforePost(Table& table)
{
    const Scoring::Derived derived
        = Scoring::derive([&table](const QString& field) { return table.value(field); }, Pedalo().Wettkampfjahr);
    table.setValue(QStringLiteral("Gruppe"), derived.Gruppe);
    table.setValue(QStringLiteral("Punkte_Aufgaben"), derived.Punkte_Aufgaben);
    table.setValue(QStringLiteral("Punkte_Summe"), derived.Punkte_Summe);
}

// The returned action tells the table whether to try the save again. Only the two lock errors can
// lead to a retry. A duplicate key aborts without cancel(), so this handler does not discard the
// input and the user can correct it.
Table::ErrorAction TdmData::tbDatenPostError(Table& table, const EngineError& error)
{
    switch (error.code()) {
    case EngineError::DuplicateKey:
        prompter().error(QStringLiteral("Datenbankfehler: Doppelter Eintrag in Schlüsselfeld!\rEin Datensatz mit diesem "
                                        "Eintrag ist bereits vorhanden.\rBitte ändern Sie die Daten und speichern Sie "
                                        "erneut."));
        return Table::ErrorAction::Abort;
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        // On a shared folder a save meets the other station's lock; it may simply try again.
        return askRetryOnLock(error);
    case EngineError::RecordChanged:
        // Another station saved this participant meanwhile: its values are shown, never overwritten.
        warnRecordChanged();
        // The local edit is dropped before the re-read, so what the user typed into this record is
        // lost and has to be entered again.
        table.cancel();
        table.refresh();
        return Table::ErrorAction::Abort;
    default:
        prompter().error(error.message());
        return Table::ErrorAction::Abort;
    }
}

// Translates the dialog's answer into the yes or no that the batch in RecalculateAll() expects;
// true means try again.
bool TdmData::RetryAfterLock(const EngineError& error)
{
    return askRetryOnLock(error) == Table::ErrorAction::Retry;
}

Table::ErrorAction TdmData::askRetryOnLock(const EngineError& error)
{
    // Any code other than RecordLocked gets the wording for a locked table.
    const QString text = error.code() == EngineError::RecordLocked
        ? QStringLiteral("Datenbankfehler:\rDer Datensatz ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.")
        : QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
    return prompter().question(text, ProgEnv().ProgName, false, Prompter::Icon::Warning) ? Table::ErrorAction::Retry
                                                                                       : Table::ErrorAction::Abort;
}

void TdmData::warnRecordChanged()
{
    prompter().warning(
        QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt aktualisiert."));
}

Table::ErrorAction TdmData::tbDatenEditError(Table& table, const EngineError& error)
{
    switch (error.code()) {
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        return askRetryOnLock(error);
    case EngineError::RecordChanged:
        warnRecordChanged();
        // Unlike after a failed save there is no input to lose yet, so the edit is tried again on
        // the values just re-read.
        table.refresh();
        return Table::ErrorAction::Retry;
    default:
        prompter().error(error.message());
        return Table::ErrorAction::Abort;
    }
}

// False stops the deletion when there is no record. No confirmation is asked here.
bool TdmData::tbDatenBeforeDelete(Table& table)
{
    return !table.isEmpty();
}

// Saves a pending edit or new record instead of losing it when the table closes. This is an
// ordinary post(), so a lock or a duplicate key can bring up its dialog in the middle of closing.
void TdmData::tbDatenBeforeClose(Table& table)
{
    if (table.state() == Table::State::Edit || table.state() == Table::State::Insert)
        table.post();
}

// The path plays no part: the prompt shows the database name from ProgEnv(), whichever file the
// engine asks about.
QString TdmData::SessionPassword(const QString& filePath)
{
    Q_UNUSED(filePath)
    TKWProg& env = ProgEnv();
    // The engine keeps the answer for the session once it has opened the file with it.
    return env.AskDatabasePassword(QStringLiteral("Datenbankkennwort"), env.DatabaseName);
}

// The first call builds the session, the table and its handlers; later calls return the same
// module, which lives until the program ends.
TdmData& dmData()
{
    static TdmData module;
    return module;
}
