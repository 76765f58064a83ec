#include "environment/ProgramEnvironment.h"
#include "platform/gui/PrompterAnswers.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestProgramEnvironment : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    // Both hashes are computed once in initTestCase and reused, because argon2id hashing is slow
    // by design.
    QString m_adminHash;
    QString m_programHash;

    // Ends with a slash, so file names can be appended directly; the environment's own
    // programFolder() must have the same form.
    QString programFolder() const { return QFileInfo(m_home->executable()).absolutePath() + "/"; }

    // Writes the lock entries into the program folder. An empty argument leaves its key out
    // altogether, which is how a test asks for no lock of that kind; it does not store an empty
    // value.
    void writeAccessFile(const QString& admin, const QString& program)
    {
        IniFile access(programFolder() + AccessPasswords::fileName());
        if (!admin.isEmpty())
            access.writeString("Zugang", "PWAdmin", admin);
        if (!program.isEmpty())
            access.writeString("Zugang", "PWProg", program);
        QVERIFY(access.save());
    }

    ProgramEnvironment& freshEnvironment()
    {
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        programEnvironment().access.setRequest(
            [](const QString& title) { return PrompterAnswers(prompter()).password(title); });
        programEnvironment().access.delay().setSleeper([](int milliseconds) { passwordPauses() << milliseconds; });
        return programEnvironment();
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        m_adminHash = PasswordHash::hash("Admin-Geheim");
        m_programHash = PasswordHash::hash("Tournier");
        QVERIFY(PasswordHash::isHash(m_adminHash));
    }
    void cleanupTestCase() { delete m_home; }
    // Qt Test runs this after each test function and after each data row, so one row's setup.ini
    // or access file cannot affect the following row.
    void cleanup()
    {
        QFile::remove(programFolder() + AccessPasswords::fileName());
        QFile::remove(programFolder() + "setup.ini");
    }

    void buildsTheEnvironment()
    {
        ProgramEnvironment& env = freshEnvironment();
        QCOMPARE(env.programName, QStringLiteral("Pedalo"));
        QVERIFY(!env.version.isEmpty());
        QCOMPARE(env.registryKey, QStringLiteral("Software\\Larkwell Software\\Pedalo"));
        QCOMPARE(env.programId, QStringLiteral("KWSDaten"));
        QCOMPARE(env.programFolder(), programFolder());
        QCOMPARE(env.dataFolder(), m_home->appData() + "/Larkwell Software/Pedalo/");
        QCOMPARE(env.tempFolder, QDir::tempPath() + "/Pedalo");
        QCOMPARE(env.iniFileName(), programFolder() + "pedalo.ini");
        QVERIFY(!env.portable);
    }

    // Empty version data makes the name fall back to a generic one, and the registry key must
    // follow it, since the name is its last part.
    void withoutVersionInfoTheGenericNameStays()
    {
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build(ProgramEnvironment::VersionInfo());
        QCOMPARE(programEnvironment().programName, QStringLiteral("KWS-Programm"));
        QCOMPARE(programEnvironment().registryKey, QStringLiteral("Software\\Larkwell Software\\KWS-Programm"));
    }

    // Only the number 1 switches portable mode on; 2 and the word "ja" do not. Section and key are
    // matched without regard to case, and blanks around the equals sign are allowed.
    void portableSwitch_data()
    {
        QTest::addColumn<QByteArray>("setupIni");
        QTest::addColumn<bool>("portable");
        QTest::newRow("PV=1") << QByteArray("[SETUP]\r\nPV=1\r\n") << true;
        QTest::newRow("lower case") << QByteArray("[setup]\npv = 1\n") << true;
        QTest::newRow("PV=2") << QByteArray("[SETUP]\r\nPV=2\r\n") << false;
        QTest::newRow("not a number") << QByteArray("[SETUP]\r\nPV=ja\r\n") << false;
        // The explicit length carries the data past its leading zero byte, where a plain C string
        // would already end.
        QTest::newRow("binary") << QByteArray("\x00\xFF\xFE[SETUP\x00PV=1", 13) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void portableSwitch()
    {
        QFETCH(QByteArray, setupIni);
        QFETCH(bool, portable);
        QFile file(programFolder() + "setup.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(setupIni);
        file.close();
        // The file must be complete and closed by now, because the switch is evaluated while the
        // environment is built.
        ProgramEnvironment& env = freshEnvironment();
        QCOMPARE(env.portable, portable);
        // Compares two truth values, so it checks both directions: portable data lies in "Daten/"
        // under the program folder, and otherwise it must not.
        QCOMPARE(env.dataFolder() == programFolder() + "Daten/", portable);
    }

    // "HASH" is a marker that the test replaces with the computed hash; other text is stored as it
    // is. An invalid QVariant plays a cancelled question. The prompts column counts password
    // questions only, not the refusal notice that follows a failure.
    void programPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("prompts");
        QTest::newRow("no lock") << QString() << QVariant() << true << 0;
        QTest::newRow("right") << "HASH" << QVariant("Tournier") << true << 1;
        QTest::newRow("wrong") << "HASH" << QVariant("falsch") << false << 1;
        QTest::newRow("case differs") << "HASH" << QVariant("tournier") << false << 1;
        QTest::newRow("cancelled") << "HASH" << QVariant() << false << 1;
        // An entry that is not a hash is compared as plain text, and in full: "Tournie" is refused
        // against "Tournier".
        QTest::newRow("plain stored value") << "Tournier" << QVariant("Tournier") << true << 1;
        QTest::newRow("plain stored value wrong") << "Tournier" << QVariant("Tournie") << false << 1;
    }

    void programPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, typed);
        QFETCH(bool, accepted);
        QFETCH(int, prompts);
        writeAccessFile(QString(), stored == "HASH" ? m_programHash : stored);
        ProgramEnvironment& env = freshEnvironment();
        ScriptedPrompter prompter;
        prompter.answer(typed);
        QCOMPARE(prompter.passes(env.access.checkProgramPassword()), accepted);
        // A refusal adds one notice to the questions: "right" shows 1 + 0 = 1 item, "wrong" 1 + 1
        // = 2, and "no lock" 0 + 0 = 0.
        QCOMPARE(prompter.shown().size(), prompts + (accepted ? 0 : 1));
        if (prompts > 0) {
            QCOMPARE(prompter.shown().first().kind, QStringLiteral("password"));
            QCOMPARE(prompter.shown().first().title, QStringLiteral("Programmkennwort"));
            QCOMPARE(prompter.shown().first().text, QString());
        }
        if (!accepted)
            QCOMPARE(prompter.last().text,
                     QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen das Programm nicht "
                                    "verwenden."));
    }

    // An entry no password can open is named as damaged, with the way out, and lets nobody in;
    // the password is not even asked for.
    void damagedEntryIsNotTakenForAWrongPassword_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("right");
        // The first 40 characters still look like the start of a hash, but the rest is missing, so
        // no password can match.
        QTest::newRow("administrator, cut off") << "PWAdmin" << m_adminHash.left(40) << "Admin-Geheim";
        QTest::newRow("administrator, salt too short")
            << "PWAdmin" << "$argon2id$v=19$m=65536,t=2,p=1$c2Fs$aGFzaGhhc2hoYXNo" << "Admin-Geheim";
        QTest::newRow("program, cut off") << "PWProg" << m_programHash.left(40) << "Tournier";
        // Settings beyond libsodium's "sensitive" limits are never computed.
        QTest::newRow("program, too many passes")
            << "PWProg"
            << "$argon2id$v=19$m=8,t=1000,p=1$dp8wQSnUw1SiyaCLDcIBtg$9WnAsHgG5V8SVB1R4gP8roMoxkAmt7VhNxeHvoo7M68"
            << "Tournier";
    }

    void damagedEntryIsNotTakenForAWrongPassword()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, right);
        const bool admin = key == "PWAdmin";
        // Only the damaged entry is written, so the other lock is absent and cannot influence the
        // result.
        writeAccessFile(admin ? stored : QString(), admin ? QString() : stored);
        ProgramEnvironment& env = freshEnvironment();
        ScriptedPrompter prompter;
        prompter.answer(right);
        // A damaged administrator entry does not block the program start, so this check passes and
        // the refusal comes from the next one. A damaged program entry is refused right here.
        QCOMPARE(prompter.passes(env.access.checkProgramPassword()), admin);
        if (admin)
            QVERIFY(!prompter.passes(env.access.checkAdminPassword()));
        // The correct password is still waiting in the queue, which proves that no question used
        // it; the single item shown is the error.
        QCOMPARE(prompter.pendingAnswers(), 1);
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.last().kind, QStringLiteral("error"));
        QCOMPARE(prompter.last().text,
                 "Das " + QString(admin ? "Administratorkennwort" : "Programmkennwort")
                     + " in der Zugangsdatei \"" + QDir::toNativeSeparators(programFolder() + "zugang.ini")
                     + "\" ist beschädigt; kein Kennwort wird angenommen.\rZum Zurücksetzen entfernt ein "
                       "Administrator den Eintrag \""
                     + key + "\" aus dieser Datei (dazu sind Schreibrechte für den Programmordner nötig).");
    }

    void onlyAProgramPasswordNeverAsksTheAdministrator()
    {
        writeAccessFile(QString(), m_programHash);
        ProgramEnvironment& env = freshEnvironment();
        ScriptedPrompter prompter;
        prompter.answer("Tournier");
        QVERIFY(prompter.passes(env.access.checkProgramPassword()));
        // No administrator entry exists, so this passes without a question, and the total stays at
        // the one prompt for the program password.
        QVERIFY(prompter.passes(env.access.checkAdminPassword()));
        QCOMPARE(prompter.shown().size(), 1);
    }

    void administratorPasswordIsAskedUntilRight()
    {
        writeAccessFile(m_adminHash, QString());
        ProgramEnvironment& env = freshEnvironment();
        ScriptedPrompter prompter;
        // With only an administrator entry the program itself is not locked, so the start asks
        // nothing.
        QVERIFY(prompter.passes(env.access.checkProgramPassword()));
        QVERIFY(prompter.shown().isEmpty());

        // Differs from the right password only in case, which is enough for refusal. The attempt
        // shows two items: the question and then the notice.
        prompter.answer("admin-geheim");
        QVERIFY(!prompter.passes(env.access.checkAdminPassword()));
        QCOMPARE(prompter.shown().size(), 2);
        QCOMPARE(prompter.shown().at(0).title, QStringLiteral("Administratorkennwort"));
        QCOMPARE(prompter.shown().at(1).instruction, QStringLiteral("Kennwort ungültig"));

        prompter.answer("Admin-Geheim");
        QVERIFY(prompter.passes(env.access.checkAdminPassword()));
        QCOMPARE(prompter.shown().size(), 3);
        // Once accepted, the administrator password is remembered in this environment. No answer
        // is queued for these two calls, and the count stays at 2 + 1 = 3.
        QVERIFY(prompter.passes(env.access.checkAdminPassword()));
        QVERIFY(prompter.passes(env.access.checkAdminPassword()));
        QCOMPARE(prompter.shown().size(), 3);
    }

    void wrongPasswordsArePausedFromTheThird_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<QList<int>>("pauses");
        QTest::newRow("administrator, once wrong") << true << 1 << QList<int>();
        QTest::newRow("administrator, twice wrong") << true << 2 << QList<int>();
        QTest::newRow("administrator, three times wrong") << true << 3 << QList<int> {1000};
        QTest::newRow("administrator, six times wrong") << true << 6 << QList<int> {1000, 2000, 4000, 8000};
        QTest::newRow("administrator, ten times wrong")
            << true << 10 << QList<int> {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
        QTest::newRow("program, twice wrong") << false << 2 << QList<int>();
        QTest::newRow("program, five times wrong") << false << 5 << QList<int> {1000, 2000, 4000};
    }

    // Trying many passwords in a row takes ever longer from the third wrong one on; the pauses are
    // recorded, not waited. The right one afterwards is taken without a pause.
    void wrongPasswordsArePausedFromTheThird()
    {
        QFETCH(bool, admin);
        QFETCH(int, wrongTries);
        QFETCH(QList<int>, pauses);
        writeAccessFile(admin ? m_adminHash : QString(), admin ? QString() : m_programHash);
        ProgramEnvironment& env = freshEnvironment();
        env.access.read();
        ScriptedPrompter prompter;
        passwordPauses().clear();
        for (int attempt = 0; attempt < wrongTries; ++attempt) {
            prompter.answer(QString("falsch-%1").arg(attempt));
            QVERIFY(!prompter.passes(admin ? env.access.checkAdminPassword() : env.access.checkProgramPassword()));
        }
        QCOMPARE(passwordPauses(), pauses);
        prompter.answer(admin ? "Admin-Geheim" : "Tournier");
        QVERIFY(prompter.passes(admin ? env.access.checkAdminPassword() : env.access.checkProgramPassword()));
        QCOMPARE(passwordPauses(), pauses);
    }

    void unreadableAccessFileMeansNoLock()
    {
        QFile file(programFolder() + AccessPasswords::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length counts the zero bytes in the middle: 8 bytes of signature, 2 zeros and 7
        // characters of text give 17. The key name occurs in the data but must not be taken for an
        // entry.
        file.write(QByteArray("\x89PNG\r\n\x1A\n\x00\x00 PWProg", 17));
        file.close();
        ProgramEnvironment& env = freshEnvironment();
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(env.access.checkProgramPassword()));
        QVERIFY(prompter.passes(env.access.checkAdminPassword()));
        QVERIFY(prompter.shown().isEmpty());
    }

    // Each row is one refusal with its heading and body. "DATA" marks the place of the folder,
    // which is known only at run time.
    void statusNotices_data()
    {
        QTest::addColumn<bool>("wrongAdminPassword");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("content");
        QTest::newRow("201") << false << "Datenordner kann nicht angelegt werden (Fehler 201)"
                             << "Der ausgewählte Datenordner \"DATA\" kann nicht angelegt werden, da Sie keine "
                                "Zugriffsrechte für diesen Ordner besitzen.<br><br>Wenden Sie sich an den "
                                "Administrator oder installieren Sie das Programm neu und wählen Sie dabei im "
                                "Installationsprogramm die Installationsart \"Standardinstallation auf Festplatte\".";
        QTest::newRow("510") << true << "Kennwort ungültig"
                             << "Sie haben ein ungültiges Administratorkennwort eingegeben und dürfen die gewünschte "
                                "Funktion nicht ausführen.<br><br>Bitte wenden Sie sich an den Administrator.";
    }

    void statusNotices()
    {
        QFETCH(bool, wrongAdminPassword);
        QFETCH(QString, instruction);
        QFETCH(QString, content);
        writeAccessFile(m_adminHash, QString());
        ProgramEnvironment& env = freshEnvironment();
        env.access.read();
        ScriptedPrompter prompter;
        prompter.answer("falsch");
        if (!wrongAdminPassword)
            env.setDataFolder("/proc/Pedalo/");
        // The result is kept and shown by hand, so its outcome can be checked apart from the
        // notice. In row 201 no password is requested and the queued answer stays unused.
        const CommandResult refused = wrongAdminPassword ? env.access.checkAdminPassword() : env.checkDataFolder();
        QCOMPARE(refused.outcome, CommandResult::Outcome::Refused);
        prompter.show(refused);
        QCOMPARE(prompter.beeps(), 1);
        const auto shown = prompter.last();
        QCOMPARE(shown.kind, QStringLiteral("task"));
        QCOMPARE(shown.title, QStringLiteral("Pedalo"));
        QCOMPARE(shown.instruction, instruction);
        // The replacement is case-sensitive and leaves the text of row 510 unchanged, as "DATA"
        // does not occur there.
        QCOMPARE(shown.text, QString(content).replace("DATA", QDir::toNativeSeparators(env.dataFolder())));
        QCOMPARE(shown.icon, Prompter::Icon::Warning);
        QCOMPARE(shown.buttons, QStringList());
    }

    // A save dialog starts in a folder that exists, so that it never falls back to the folder
    // the last open dialog showed; a folder saved to in this run comes first.
    void saveFolder_data()
    {
        QTest::addColumn<QString>("remembered"); // the file saved last, below the home
        QTest::addColumn<bool>("removeRemembered");
        QTest::addColumn<bool>("removeDocuments");
        QTest::addColumn<QString>("expected"); // below the home
        QTest::newRow("nothing saved yet") << "" << false << false << "/Documents/";
        QTest::newRow("saved to another folder") << "/Listen/Ergebnis.pdf" << false << false << "/Listen/";
        QTest::newRow("that folder gone") << "/Listen/Ergebnis.pdf" << true << false << "/Documents/";
        QTest::newRow("no documents folder") << "" << false << true << "/";
        QTest::newRow("saved folder without documents") << "/Listen/Ergebnis.pdf" << false << true << "/Listen/";
    }
    void saveFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, removeRemembered);
        QFETCH(bool, removeDocuments);
        QFETCH(QString, expected);
        ProgramEnvironment& env = freshEnvironment();
        QVERIFY(QDir().mkpath(m_home->path() + "/Listen"));
        if (!remembered.isEmpty())
            env.rememberSaveFolder(m_home->path() + remembered);
        if (removeRemembered)
            QVERIFY(QDir(m_home->path() + "/Listen").removeRecursively());
        if (removeDocuments)
            QVERIFY(QDir(m_home->documents()).removeRecursively());
        const QString folder = env.saveFolder();
        QVERIFY(QDir().mkpath(m_home->documents()));
        QCOMPARE(folder, m_home->path() + expected);
    }

    void checkDataFolder()
    {
        ProgramEnvironment& env = freshEnvironment();
        ScriptedPrompter prompter;
        env.setDataFolder(m_home->path() + "/neu/Daten/");
        QVERIFY(prompter.passes(env.checkDataFolder()));
        // The check does more than look: it creates the missing folder, including the level "neu"
        // above it.
        QVERIFY(QFileInfo(env.dataFolder()).isDir());
        env.setDataFolder("/proc/Pedalo/");
        QVERIFY(!prompter.passes(env.checkDataFolder()));
        QCOMPARE(prompter.last().instruction, QStringLiteral("Datenordner kann nicht angelegt werden (Fehler 201)"));
    }

    void namesThatBreakOnAnotherSystemAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("CON") << "CON" << true;
        QTest::newRow("nul in lower case") << "nul" << true;
        QTest::newRow("NUL with an extension") << "nul.txt" << true;
        QTest::newRow("PRN") << "Prn" << true;
        QTest::newRow("AUX") << "AUX" << true;
        QTest::newRow("COM1") << "COM1" << true;
        QTest::newRow("COM9 with an extension") << "com9.Turnier 2026" << true;
        QTest::newRow("LPT1") << "LPT1" << true;
        QTest::newRow("LPT with a superscript digit") << QString("LPT\u00B2") << true;
        QTest::newRow("right-to-left override") << QString("Turnier\u202Egpj.exe") << true;
        QTest::newRow("right-to-left mark") << QString("Turnier\u200F2026") << true;
        QTest::newRow("isolate") << QString("\u2067Turnier") << true;
        QTest::newRow("COM0 is no device") << "COM0" << false;
        QTest::newRow("COM10 is no device") << "COM10" << false;
        QTest::newRow("a word beginning like a device") << "Console 2026" << false;
        QTest::newRow("a device name inside") << "Turnier CON" << false;
        QTest::newRow("umlauts") << "Sportfest Überlingen" << false;
        QTest::newRow("Hebrew letters") << QString("\u05E9\u05DC\u05D5\u05DD") << false;
    }

    // Tournaments travel between systems: what Windows or a reader would take for something else
    // is refused everywhere, with the message for unusable names.
    void namesThatBreakOnAnotherSystemAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        const QString problem = ProgramEnvironment::databaseNameProblem(name);
        QCOMPARE(problem.isEmpty(), !refused);
        if (refused)
            QCOMPARE(problem,
                "Die Bezeichnung \"" + name
                    + "\" kann nicht als Name einer Datenbank verwendet "
                      "werden.\r\nBitte verwenden Sie keine der Zeichen \\ / : * ? \" < > | und beginnen "
                      "oder beenden Sie die Bezeichnung nicht mit einem Leerzeichen oder Punkt.");
    }

    // The names come in upper, mixed and lower case, so the spelling a user chooses must not get
    // round the reservation.
    void programFoldersAreNoDatabaseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("forms") << "FORMULARE";
        QTest::newRow("backup") << "Backup";
        QTest::newRow("pdf") << "pdf";
    }

    void programFoldersAreNoDatabaseNames()
    {
        QFETCH(QString, name);
        QCOMPARE(ProgramEnvironment::databaseNameProblem(name), "Die Bezeichnung \"" + name + "\" ist für einen Ordner "
                 "des Programms reserviert und kann nicht als Name einer Datenbank verwendet werden.");
        // Only the whole name is reserved: "Backup" is refused, while "Backup 2026" brings no
        // message.
        QCOMPARE(ProgramEnvironment::databaseNameProblem(name + " 2026"), QString());
    }
};

// Creates a QCoreApplication without a GUI, which is enough because the scripted prompter stands
// in for real dialogs.
QTEST_GUILESS_MAIN(TestProgramEnvironment)
#include "TestProgramEnvironment.moc"
