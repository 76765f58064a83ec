#include "data/Ranking.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/DatabaseBackup.h"
#include "environment/ProgramEnvironment.h"
#include "platform/IniFile.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QTest>
#include <openssl/evp.h>

// The pupils' data once a tournament is over: which tournaments are past their deletion date,
// anonymising one so that no name is left anywhere in its file while every result and place stays,
// and the backup archives that still hold it.
class TestDataProtection : public QObject
{
    Q_OBJECT

    MaintenanceHome* m_home = nullptr;

    static QString dataFolder() { return programEnvironment().dataFolder(); }
    static QString tableFile(const QString& database) { return Tournament::folder(database) + "/turnierdaten.dat"; }

    // Names that occur nowhere else in a table file, so that any byte sequence of them is a left-over.
    static QStringList fixtureNames()
    {
        return {"Quaderwitz", "Zylbergeist", "Fjodorowna", "Xaverine", "Brösecke", "Ümitcan", "Wendelgard"};
    }

    static void fillTournament(const QString& database)
    {
        QVERIFY(Tournament::createAndOpen(database));
        Table& table = tournamentData().table();
        QVERIFY(Tournament::add(table, "Quaderwitz", "Xaverine",
            {{"Jahrgang", 2001}, {"Geschlecht", "W"}, {"Klasse", "4a"}, {"Schule", "GS Nord"}, {"A1", 2}, {"A3", 1},
                {"Zeit_S", 31.5}, {"Strasse", "Lindenweg 7"}, {"Telefon", "0431 777"}}));
        QVERIFY(Tournament::add(table, "Zylbergeist", "Ümitcan",
            {{"Jahrgang", 2002}, {"Geschlecht", "M"}, {"Klasse", "4b"}, {"Schule", "GS Nord"}, {"A2", 3},
                {"Zeit_S", 28.0}}));
        QVERIFY(Tournament::add(table, "Brösecke", "Fjodorowna",
            {{"Jahrgang", 2001}, {"Geschlecht", "W"}, {"Klasse", "4a"}, {"Schule", "GS Süd"}, {"A1", 2}, {"A3", 1},
                {"Zeit_S", 29.5}}));
        tournamentData().closeDatabase();
        // A school's worth of pupils more, so that the names lie on many pages of the table and its
        // indexes, as they do in a real tournament, and changing them frees and splits pages.
        Session session;
        auto db = Connection::open(tableFile(database), session, {});
        db->transaction([&db] {
            for (int i = 0; i < 600; ++i)
                db->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang, Klasse, Gruppe, A1) "
                         "VALUES (?, ?, 'M', 2002, '3c', 'M 1', ?)",
                    {QString("Mitschüler-%1-Langername").arg(i), QString("Vorname-%1").arg(i), i % 5});
        });
    }

    // A pupil deleted before, by a library that leaves deleted bytes where they were (a build
    // without secure delete as its default): his name is still in the file's free space.
    static void deleteAPupilLeavingHisBytes(const QString& database, const QString& password)
    {
        Session session;
        session.addPassword(password);
        auto db = Connection::open(tableFile(database), session, {});
        db->exec("PRAGMA secure_delete=OFF");
        db->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht) VALUES ('Wendelgard', 'Ole', 'M')");
        db->exec("DELETE FROM turnierdaten WHERE Name = 'Wendelgard'");
    }

    // Everything but the personal data, with each participant's place in the result list by group.
    static QList<QVariantList> resultsAndPlaces(const QString& database, const QString& password = {})
    {
        Session session;
        if (!password.isEmpty())
            session.addPassword(password);
        auto db = Connection::open(tableFile(database), session, {});
        const QList<QVariantList> rows = db->select(
            "SELECT Startnummer, Gruppe, Klasse, Schule, Geschlecht, A1, A2, A3, A4, A5, A6, A7, A8, Zahl, "
            "Punkte_Aufgaben, Punkte_FKontrolle, Zeit_S, Punkte_Summe FROM turnierdaten "
            + Ranking::orderBy("Gruppe"));
        Ranking ranking("Gruppe");
        QList<QVariantList> result;
        for (QVariantList row : rows) {
            const QStringList columns = {"Startnummer", "Gruppe", "Klasse", "Schule", "Geschlecht", "A1", "A2", "A3",
                "A4", "A5", "A6", "A7", "A8", "Zahl", "Punkte_Aufgaben", "Punkte_FKontrolle", "Zeit_S", "Punkte_Summe"};
            row << ranking.next([&](const QString& field) { return row.value(columns.indexOf(field)); });
            result << row;
        }
        // Equal places come in any order; by start number they compare.
        std::sort(result.begin(), result.end(), [](const QVariantList& a, const QVariantList& b) {
            return a.first().toLongLong() < b.first().toLongLong();
        });
        return result;
    }

    // The file's pages as the engine reads them: an encrypted file (a salt, then each page
    // AES-256-CBC with its IV in the reserved bytes at its end) is decrypted with the key, in the
    // defaults of SQLCipher 4 or of SQLCipher 3, whichever the library is; the decrypted first page
    // must then name the page size and reserve it was read with.
    static QByteArray readablePages(const QString& file, const QString& password)
    {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return {};
        const QByteArray raw = input.readAll();
        if (password.isEmpty())
            return raw;
        struct Cipher
        {
            int pageSize;
            int reserve;
            int iterations;
            const EVP_MD* digest;
        };
        for (const Cipher& cipher : {Cipher {4096, 80, 256000, EVP_sha512()}, Cipher {1024, 48, 64000, EVP_sha1()}}) {
            const QByteArray plain
                = decrypted(raw, password, cipher.pageSize, cipher.reserve, cipher.iterations, cipher.digest);
            if (plain.size() > 4 && ((uchar(plain[0]) << 8) | uchar(plain[1])) % cipher.pageSize == 0
                && ((uchar(plain[0]) << 8) | uchar(plain[1])) != 0 && uchar(plain[4]) == cipher.reserve)
                return plain;
        }
        return {};
    }

    static QByteArray decrypted(
        const QByteArray& raw, const QString& password, int pageSize, int reserve, int iterations, const EVP_MD* digest)
    {
        const QByteArray salt = raw.left(16);
        unsigned char key[32];
        const QByteArray secret = password.toUtf8();
        PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
            reinterpret_cast<const unsigned char*>(salt.constData()), 16, iterations, digest, 32, key);
        QByteArray plain;
        for (qsizetype page = 0; page + pageSize <= raw.size(); page += pageSize) {
            const int start = page == 0 ? 16 : 0;
            const auto* data = reinterpret_cast<const unsigned char*>(raw.constData() + page);
            const int length = pageSize - reserve - start;
            QByteArray out(length + 32, '\0');
            EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
            EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key, data + pageSize - reserve);
            EVP_CIPHER_CTX_set_padding(context, 0);
            int written = 0;
            EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written, data + start, length);
            EVP_CIPHER_CTX_free(context);
            plain += out.left(written);
        }
        return plain;
    }

    static QStringList namesFound(const QByteArray& bytes)
    {
        QStringList found;
        for (const QString& name : fixtureNames()) {
            if (bytes.contains(name.toUtf8()) || bytes.contains(name.toLatin1()))
                found << name;
        }
        return found;
    }

private slots:
    void initTestCase() { m_home = new MaintenanceHome; }
    void cleanupTestCase() { delete m_home; }
    void cleanup()
    {
        tournamentData().closeDatabase();
        programEnvironment().run.databasePassword.clear();
        QDir(dataFolder()).removeRecursively();
    }

    void overdueTournamentsAreThosePastTheirDateWithNames()
    {
        Tournament::create("Frühjahr", "12.03.2026");
        Tournament::create("Sommer", "20.06.2026");
        Tournament::create("Verschoben", "12.03.2026");
        Tournament::create("Anonymisiert", "12.03.2026");
        Tournament::create("Ohne Datum", QString());
        QDir().mkpath(dataFolder() + "Leer");
        IniFile leer(dataFolder() + "Leer/pedalo.ini");
        leer.writeString("Pedalo", "Wettkampfdatum", "01.01.2020");
        QVERIFY(leer.save());
        QVERIFY(DataProtection(tournamentData())
                    .setDeletionDate("Verschoben", DataProtection::Place::DataFolder, QDate(2026, 12, 31))
                    .succeeded());
        TournamentSettings anonymised = DataProtection::settingsOf(Tournament::folder("Anonymisiert"));
        anonymised.anonymisedOn = QDate(2026, 6, 1);
        QVERIFY(anonymised.save());

        const QList<DataProtection::Overdue> overdue
            = DataProtection::overdueTournaments(dataFolder(), QDate(2026, 9, 1));
        QCOMPARE(overdue.size(), 1);
        QCOMPARE(overdue.first().database, QString("Frühjahr"));
        QCOMPARE(overdue.first().deletionDate, QDate(2026, 6, 12));
        QCOMPARE(DataProtection::overdueTournaments(dataFolder(), QDate(2026, 6, 12)).size(), 0);
        QCOMPARE(DataProtection::overdueTournaments(dataFolder(), QDate(2027, 1, 1)).size(), 3);
    }

    void anonymisingLeavesNoNameInTheFile_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("open file") << QString();
        QTest::newRow("protected file") << QString("Geheim-42");
    }

    void anonymisingLeavesNoNameInTheFile()
    {
        QFETCH(QString, password);
        fillTournament("Turnier");
        if (!password.isEmpty()) {
            Tournament::protect("Turnier", password);
            programEnvironment().run.databasePassword = password;
        }
        deleteAPupilLeavingHisBytes("Turnier", password);
        const QList<QVariantList> before = resultsAndPlaces("Turnier", password);
        QCOMPARE(before.size(), 603);
        // The names are in the pages before: what is read is what the engine reads.
        QCOMPARE(namesFound(readablePages(tableFile("Turnier"), password)), fixtureNames());

        const CommandResult result = DataProtection(tournamentData())
                                         .anonymise("Turnier", DataProtection::Place::DataFolder, QDate(2026, 9, 1));
        QCOMPARE(result.outcome, CommandResult::Outcome::Done);
        QCOMPARE(result.text(), QString("603 Teilnehmer wurden anonymisiert."));

        QCOMPARE(namesFound(readablePages(tableFile("Turnier"), password)), QStringList());
        QVERIFY(!readablePages(tableFile("Turnier"), password).contains("Lindenweg"));
        const QString journal = tableFile("Turnier") + "-journal";
        QCOMPARE(namesFound(readablePages(journal, password)), QStringList());
        QCOMPARE(resultsAndPlaces("Turnier", password), before);

        Session session;
        session.addPassword(password);
        auto db = Connection::open(tableFile("Turnier"), session, {});
        QCOMPARE(db->select("SELECT Name, Vorname, Jahrgang, Strasse, Telefon FROM turnierdaten WHERE Startnummer <= 3 "
                            "ORDER BY Startnummer"),
            QList<QVariantList>({{"Teilnehmer", "1", QVariant(), QVariant(), QVariant()},
                {"Teilnehmer", "2", QVariant(), QVariant(), QVariant()},
                {"Teilnehmer", "3", QVariant(), QVariant(), QVariant()}}));
        QCOMPARE(DataProtection::settingsOf(Tournament::folder("Turnier")).anonymisedOn, QDate(2026, 9, 1));
        QVERIFY(DataProtection::overdueTournaments(dataFolder(), QDate(2027, 1, 1)).isEmpty());
    }

    // A result corrected after anonymising is saved, and the group stays the one ridden in.
    void anAnonymisedParticipantKeepsHisGroupWhenSaved()
    {
        fillTournament("Turnier");
        QVERIFY(DataProtection(tournamentData())
                    .anonymise("Turnier", DataProtection::Place::DataFolder, QDate(2026, 9, 1))
                    .succeeded());
        programEnvironment().run.databaseName = "Turnier";
        QVERIFY(tournamentData().openDatabase(false).succeeded());
        Table& table = tournamentData().table();
        QVERIFY(table.locate("Startnummer", {2}));
        QCOMPARE(table.value("Gruppe").toString(), QString("M 1"));
        QVERIFY(table.edit());
        table.setValue("A4", 1);
        QVERIFY(table.post());
        tournamentData().closeDatabase();
        Session session;
        auto db = Connection::open(tableFile("Turnier"), session, {});
        QCOMPARE(db->select("SELECT Gruppe, Punkte_Summe FROM turnierdaten WHERE Startnummer = 2"),
            QList<QVariantList>({{"M 1", 4}}));
    }

    void backupsOfATournamentAreFound()
    {
        Tournament::create("Turnier");
        Tournament::create("Turnier 2");
        DataProtection protection(tournamentData());
        QDir().mkpath(protection.backupFolder());
        const QString first = protection.backupFolder() + "PD_Turnier_20260901_1000.zip";
        const QString other = protection.backupFolder() + "PD_Turnier 2_20260901_1000.zip";
        for (const auto& [database, archive] : {std::pair {QString("Turnier"), first}, {QString("Turnier 2"), other}}) {
            DatabaseBackup backup(tournamentData().session(), programEnvironment(), {});
            QCOMPARE(backup.run(database, archive).outcome, BackupArchive::Outcome::Written);
        }
        QFile notAnArchive(protection.backupFolder() + "kaputt.zip");
        QVERIFY(notAnArchive.open(QIODevice::WriteOnly));
        notAnArchive.write("kein Archiv");
        notAnArchive.close();
        QCOMPARE(protection.backupsOf("Turnier"), QStringList({first}));
        QCOMPARE(protection.backupsOf("Turnier 2"), QStringList({other}));
        QCOMPARE(DataProtection::backupsNote({first}),
            "Diese Sicherungsdateien enthalten die Schülerdaten noch:\n" + QDir::toNativeSeparators(first));
    }
};

QTEST_GUILESS_MAIN(TestDataProtection)
#include "TestDataProtection.moc"
