/*
 * Checks path, text and date helpers from tables of inputs and expected results, and runs the
 * folder, write-access and shortcut helpers against real files below an isolated home. That home
 * is made once before the first test and removed after the last, so tests share it: file tests use
 * names of their own, and shortcut tests empty the desktop first. Dates with two-digit years
 * depend on the current day, so the tests of parseDate fix the clock around the call. A default
 * locale or clock changed by a test is put back before comparing, because a failed comparison
 * leaves the function at once.
 */
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/DesktopIntegration.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextFields.h"
#include "support/IsolatedHome.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

class TestFileAndTextHelpers : public QObject
{
    Q_OBJECT

private:
    // Leaves an empty file at the path, creating missing parent folders first; an existing file is
    // truncated. A failed QVERIFY in here records the failure but returns only from this helper,
    // so the calling test carries on.
    static void touch(const QString& file)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // Owned by this class and valid from initTestCase to cleanupTestCase, so it may be used in
    // tests and their data functions but not in a constructor.
    IsolatedHome* m_home = nullptr;

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        // German is the baseline for every test; readsNumericDatesInEveryLocale switches away from
        // it and must restore exactly this locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void cleanupTestCase() { delete m_home; }

    void pathRoutines_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AddBackslash empty") << "AddBackslash" << "" << "" << "";
        QTest::newRow("AddBackslash adds") << "AddBackslash" << "C:/Daten" << "" << "C:/Daten/";
        QTest::newRow("AddBackslash keeps") << "AddBackslash" << "C:/Daten/" << "" << "C:/Daten/";
        // A slash on both sides collapses into one, and the next two rows show that an empty side
        // adds no slash at all.
        QTest::newRow("JoinPath leading separator") << "JoinPath" << "C:/A/" << "/b.lnk" << "C:/A/b.lnk";
        QTest::newRow("JoinPath empty folder") << "JoinPath" << "" << "b.lnk" << "b.lnk";
        QTest::newRow("JoinPath empty name") << "JoinPath" << "C:/A" << "" << "C:/A";
        QTest::newRow("JoinPath plain") << "JoinPath" << "/home/a" << "b" << "/home/a/b";
        // The result keeps its trailing slash, while one on the input makes no difference: with or
        // without it, the parent of C:/Programme/Pedalo is C:/Programme/. A root, whether a drive
        // or a plain slash, is its own parent.
        QTest::newRow("ParentFolder") << "ParentFolder" << "C:/Programme/Pedalo/" << "" << "C:/Programme/";
        QTest::newRow("ParentFolder no slash") << "ParentFolder" << "C:/Programme/Pedalo" << "" << "C:/Programme/";
        QTest::newRow("ParentFolder drive root") << "ParentFolder" << "C:/" << "" << "C:/";
        QTest::newRow("ParentFolder unix") << "ParentFolder" << "/home/" << "" << "/";
        QTest::newRow("ParentFolder unix root") << "ParentFolder" << "/" << "" << "/";
    }

    void pathRoutines()
    {
        QFETCH(QString, routine);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        // Any name other than the first two selects parentFolder, so a further routine in the
        // table needs its own branch here.
        const QString result = routine == "AddBackslash" ? withTrailingSlash(a)
            : routine == "JoinPath"                       ? joinPath(a, b)
                                                          : parentFolder(a);
        QCOMPARE(result, expected);
    }

    // The helpers run while the table is being built and only their results are stored, which lets
    // routines with different parameters share one comparing test.
    void textRoutines_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ExtractField second") << extractField("Teilnehmer.Name", '.', 2) << "Name";
        // Fields are counted from 1. A field past the end and a field that is present but empty
        // both give an empty string, so callers can't tell them apart: "a;b;" does have a third
        // field, and it is empty.
        QTest::newRow("ExtractField beyond") << extractField("Teilnehmer.Name", '.', 3) << "";
        QTest::newRow("ExtractField empty piece") << extractField("a;b;", ';', 3) << "";
        QTest::newRow("ExtractField empty text") << extractField("", ';', 1) << "";
        QTest::newRow("ExtractField first") << extractField("Pedalo#12.03.2024", '#', 1) << "Pedalo";
        // countText puts a space of its own between number and word, so a word that already starts
        // with one ends up with two. Zero takes the plural form.
        QTest::newRow("CountText one") << countText(1, " Seite", " Seiten") << "1  Seite";
        QTest::newRow("CountText zero") << countText(0, " Seite", " Seiten") << "0  Seiten";
        QTest::newRow("CountText many") << countText(12, "Teilnehmer", "Teilnehmer") << "12 Teilnehmer";
        // Outer blanks are trimmed and the slash, colon and question mark vanish without a
        // replacement, so "5/a:" becomes "5a". The flag decides whether umlauts are spelled out,
        // as in Müller to Mueller, or kept as in the next row.
        QTest::newRow("CleanFileName umlauts") << cleanFileName(" Klasse 5/a: Müller? ", true) << "Klasse 5a Mueller";
        QTest::newRow("CleanFileName keep") << cleanFileName(" Klasse 5/a: Müller? ", false) << "Klasse 5a Müller";
        // The double quote survives, although the other special characters in this input are
        // removed.
        QTest::newRow("CleanFileName quote") << cleanFileName("\"A\"<>|*+\\", false) << "\"A\"";
        QTest::newRow("CleanFileName all") << cleanFileName("\tÄÖÜäöüß\r\n", true) << "AeOeUeaeoeuess";
    }

    void textRoutines()
    {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void dateRoutines_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // An empty format falls back to two-digit day and month with a four-digit year.
        QTest::newRow("default format") << "" << QDate(2024, 5, 7) << "07.05.2024";
        QTest::newRow("short") << "d.m.yyyy" << QDate(2024, 5, 7) << "7.5.2024";
        // Three letters still print the full year. A small m means the month here, whereas in Qt's
        // own format strings it stands for minutes.
        QTest::newRow("three-letter year") << "d.m.yyy" << QDate(2024, 12, 17) << "17.12.2024";
        QTest::newRow("no date") << "dd.mm.yyyy" << QDate() << "";
        // 30 December 1899 is a valid QDate but counts as no date, so it prints as empty text just
        // like an invalid one.
        QTest::newRow("zero date") << "dd.mm.yyyy" << QDate(1899, 12, 30) << "";
    }

    void dateRoutines()
    {
        QFETCH(QString, format);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(formatDateOrEmpty(format, date), expected);
    }

    void readsDateOrYear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // A year alone stands for its first of January, but a plain 0 is rejected instead of being
        // read as a year.
        QTest::newRow("year") << "2024" << QDate(2024, 1, 1);
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("letters") << "abc" << QDate();
        QTest::newRow("zero") << "0" << QDate();
        QTest::newRow("german date") << "07.05.2024" << QDate(2024, 5, 7);
        QTest::newRow("short german date") << "7.5.2024" << QDate(2024, 5, 7);
        QTest::newRow("short date, two-digit year") << "12.5.11" << QDate(2011, 5, 12);
        QTest::newRow("impossible date") << "31.02.2024" << QDate();
    }

    void readsDateOrYear()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(parseDateOrYear(text), expected);
    }

    void readsDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("german date") << " 03.05.2014 " << QDate(2014, 5, 3);
        QTest::newRow("without leading zeros") << "3.5.2014" << QDate(2014, 5, 3);
        QTest::newRow("iso") << "2014-05-03" << QDate(2014, 5, 3);
        QTest::newRow("two-digit year, this century") << "03.05.14" << QDate(2014, 5, 3);
        // With the clock fixed in 2026, two-digit years fall between 1976 and 2075: 76 lies 50
        // years back and is still taken as past, while 75 becomes the year 49 ahead. Moving the
        // fixed year would shift both edges.
        QTest::newRow("two-digit year, 50 years back") << "03.05.76" << QDate(1976, 5, 3);
        QTest::newRow("two-digit year, 49 years ahead") << "03.05.75" << QDate(2075, 5, 3);
        QTest::newRow("short date, two-digit year") << "12.5.11" << QDate(2011, 5, 12);
        QTest::newRow("one-digit day, two-digit year") << "1.12.27" << QDate(2027, 12, 1);
        QTest::newRow("one-digit month, two-digit year") << "20.6.26" << QDate(2026, 6, 20);
        // Years must have two or four digits; one, three or five digits give an invalid date
        // rather than a guess.
        QTest::newRow("three-digit year") << "1.1.201" << QDate();
        QTest::newRow("one-digit year") << "1.1.2" << QDate();
        QTest::newRow("leap day") << "29.02.2012" << QDate(2012, 2, 29);
        QTest::newRow("no such day") << "30.02.2012" << QDate();
        QTest::newRow("no such month") << "2014-13-01" << QDate();
        QTest::newRow("five-digit year") << "1.1.20145" << QDate();
        // parseDate refuses a bare year, which parseDateOrYear accepts, and also eight digits in a
        // row, which parseCompactDate accepts. The three parsers are therefore not
        // interchangeable.
        QTest::newRow("bare year") << "2014" << QDate();
        QTest::newRow("words") << "kein Datum" << QDate();
        QTest::newRow("dbase date text") << "20140503" << QDate();
    }

    void readsDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // The two-digit rows hold only for this day. The empty QDateTime set after the call takes
        // the fixed time away again, ahead of the comparison.
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        const QDate date = parseDate(text);
        Clock::setFixed(QDateTime());
        QCOMPARE(date, expected);
    }

    void readsNumericDatesInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // Six spellings in each of three locales make 18 rows. The locale is part of the row name,
        // which keeps names unique and shows in a failure which locale broke.
        for (const char* locale : {"de_DE", "en_US", "C"}) {
            QTest::addRow("%s d.m.yy", locale) << locale << "12.5.11" << QDate(2011, 5, 12);
            QTest::addRow("%s dd.mm.yy", locale) << locale << "12.05.11" << QDate(2011, 5, 12);
            QTest::addRow("%s d.m.yyyy", locale) << locale << "12.5.2011" << QDate(2011, 5, 12);
            QTest::addRow("%s dd.mm.yyyy", locale) << locale << "12.05.2011" << QDate(2011, 5, 12);
            QTest::addRow("%s iso", locale) << locale << "2011-05-12" << QDate(2011, 5, 12);
            QTest::addRow("%s no such day", locale) << locale << "31.2.11" << QDate();
        }
    }

    // A date typed at a prompt or in a command line means the same wherever the program runs.
    void readsNumericDatesInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // The locale is the process-wide default, so it has to be set before parsing and restored
        // before QCOMPARE can return early.
        QLocale::setDefault(QLocale(locale));
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        const QDate date = parseDate(text);
        Clock::setFixed(QDateTime());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(date, expected);
    }

    void readsCompactDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("date") << "20140503" << QDate(2014, 5, 3);
        QTest::newRow("blank date") << "        " << QDate();
        QTest::newRow("no such day") << "20140230" << QDate();
        QTest::newRow("too short") << "2014053" << QDate();
        // This text is eight characters long, so a check of the length alone would let it through;
        // each position has to be a digit.
        QTest::newRow("sign inside") << "2014-503" << QDate();
        QTest::newRow("german date") << "03.05.2014" << QDate();
    }

    void readsCompactDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(parseCompactDate(text), expected);
    }

    void folderRoutines()
    {
        // An empty path is refused, whereas several missing levels are created in one call.
        QVERIFY(!ensureFolder(QString()));
        const QString nested = m_home->path() + "/a/b/c";
        QVERIFY(ensureFolder(nested));
        QVERIFY(QFileInfo(nested).isDir());
        touch(m_home->path() + "/afile");
        // A plain file stands where a parent folder would be needed, so the folder can't be made
        // and the call has to report it.
        QVERIFY(!ensureFolder(m_home->path() + "/afile/sub"));

        QVERIFY(!deleteFolder(m_home->path() + "/missing"));
        QVERIFY(ensureFolder(m_home->path() + "/fremd"));
        touch(m_home->path() + "/fremd/datei");
        // Deleting through a link must not reach what it points to. The trailing slash in the next
        // call matters, since such a path resolves to the linked folder itself; the call must
        // refuse and the file in the target must survive.
        QVERIFY(QFile::link(m_home->path() + "/fremd", m_home->path() + "/verweis"));
        QVERIFY(!deleteFolder(m_home->path() + "/verweis/"));
        QVERIFY(QFileInfo::exists(m_home->path() + "/fremd/datei"));
        // Here the trailing slash belongs to a real folder, which is removed together with the
        // folders nested in it.
        QVERIFY(deleteFolder(m_home->path() + "/a/"));
        QVERIFY(!QFileInfo::exists(m_home->path() + "/a"));
    }

    // The walk enters subfolders but skips the hidden one, so four.dat never appears. The last
    // argument chooses between paths relative to the base and full paths. Results are sorted
    // before comparing, so no listing order is promised.
    void listFilesWalksTheTree()
    {
        const QString base = m_home->path() + "/tree";
        touch(base + "/one.dat");
        touch(base + "/two.txt");
        touch(base + "/sub/three.dat");
        touch(base + "/.hidden/four.dat");
        QStringList relative;
        listFiles(base, "*.dat", relative, true);
        relative.sort();
        QCOMPARE(relative, QStringList({"one.dat", "sub/three.dat"}));
        QStringList full;
        // The slash at the end of the base must not show up doubled in the full paths.
        listFiles(base + "/", "*.*", full, false);
        full.sort();
        QCOMPARE(full, QStringList({base + "/one.dat", base + "/sub/three.dat", base + "/two.txt"}));
    }

    void writableRoutines()
    {
        const QString file = m_home->path() + "/ro/locked.dat";
        touch(file);
        // With write permission taken away, the call on the folder has to give it back to the file
        // inside, not just to the folder.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
        QVERIFY(makeFolderWritable(m_home->path() + "/ro"));
        QVERIFY(QFile::permissions(file) & QFile::WriteOwner);
        QVERIFY(makeFileWritable(file));
        // A missing file counts as a failure, but a missing folder, in the next line, counts as
        // success. Callers can't use the folder call to find out whether a folder exists.
        QVERIFY(!makeFileWritable(m_home->path() + "/missing.dat"));
        QVERIFY(makeFolderWritable(m_home->path() + "/missing-folder"));
    }

    void probesWriteAccess()
    {
        QVERIFY(!testWriteAccess(m_home->path() + "/nowhere"));

        // The probe leaves the folder as it was, a user's own file of any name included.
        const QString folder = m_home->path() + "/probe";
        touch(folder + "/test.tmp");
        QVERIFY(testWriteAccess(folder));
        // An exact list catches both mistakes a probe could make: leaving its own file behind or
        // removing a test.tmp that was already there.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"test.tmp"}));

        // A folder nobody may write into, not even an administrator.
        const QString locked = QStringLiteral("/proc");
        QVERIFY(!testWriteAccess(locked));
        // The notice is only built here, not shown. Its content ends with the refused folder's
        // path, and just the beginning and end of the long text are compared.
        const Prompter::TaskDialog shown = accessDeniedNotice(locked);
        QCOMPARE(shown.title, QStringLiteral("Achtung"));
        QCOMPARE(shown.instruction, QStringLiteral("Dateizugriff verweigert (ungenügende Zugriffsrechte)"));
        QVERIFY(shown.content.startsWith("Sie haben eine Funktion aufgerufen, die Dateien in einem Ordner ändern"));
        QVERIFY(shown.content.endsWith("gestartet werden.</b><br><br><br>/proc"));
        QCOMPARE(shown.icon, Prompter::Icon::Shield);
    }

    void createsShortcuts_data()
    {
        QTest::addColumn<bool>("subfolderExists");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("alsoOnDesktop");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("files");
        // Expected files are relative to the desktop and lack the launcher suffix, which the test
        // adds. Quiet suppresses the messages but not the question, which this row still expects
        // to be asked.
        QTest::newRow("subfolder, quiet, no") << true << true << false << QStringList() << QStringList{"Sub/Pedalo"};
        // Answering yes adds a second shortcut directly on the desktop, with a message for each of
        // the two.
        QTest::newRow("subfolder, yes")
            << true << false << true
            << QStringList{"Added shortcut \"Pedalo\" to the Desktop in the subfolder \"Sub\"",
                           "Desktop shortcut to TARGET successfully created!"}
            << QStringList{"Sub/Pedalo", "Pedalo"};
        // Without the subfolder the shortcut goes straight onto the desktop, so the question
        // whether to put one there as well is not asked.
        QTest::newRow("no subfolder")
            << false << false << false
            << QStringList{"\"Sub\" is not a subfolder of the Desktop. Added the shortcut directly instead."}
            << QStringList{"Pedalo"};
    }

    void createsShortcuts()
    {
        QFETCH(bool, subfolderExists);
        QFETCH(bool, quiet);
        QFETCH(bool, alsoOnDesktop);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, files);
        // A launcher or subfolder left by an earlier row would make the existence checks pass or
        // change the branch taken, so each row starts with an empty desktop.
        QDir(m_home->desktop()).removeRecursively();
        QDir().mkpath(m_home->desktop());
        if (subfolderExists)
            QDir().mkpath(m_home->desktop() + "/Sub");
        RecordingShell shell;
        const QString target = m_home->executable();
        bool asked = false;
        const CommandResult result
            = createShortcut(target, m_home->path(), "Pedalo", "Sub", ShortcutDesktop, quiet, [&] {
                  asked = true;
                  return alsoOnDesktop;
              });
        QVERIFY(result.succeeded());

        QStringList shownMessages;
        for (const CommandResult::Notice& notice : result.notices) {
            QCOMPARE(notice.kind, CommandResult::Notice::Kind::Message);
            // The target lies at a path that depends on the isolated home, so it is swapped for a
            // fixed word. The text is copied first because replace changes its string in place and
            // the notice is const.
            shownMessages << QString(notice.text).replace(target, "TARGET");
        }
        QCOMPARE(shownMessages, messages);
        QCOMPARE(asked, subfolderExists);
        for (const QString& file : files)
            QVERIFY2(QFileInfo::exists(m_home->desktop() + "/" + file + Shell::launcherSuffix()), qPrintable(file));
    }

    void createShortcutFallsBackToNumberedNames()
    {
        QDir(m_home->desktop()).removeRecursively();
        QDir().mkpath(m_home->desktop());
        RecordingShell shell;
        // The first two writes fail, so the third name succeeds. With no name given, the attempts
        // start at pedalo and go on with (1) and (2).
        shell.failingWrites = 2;
        QVERIFY(
            createShortcut(m_home->executable(), QString(), QString(), QString(), ShortcutDesktop, true).succeeded());
        QCOMPARE(shell.launcherNames, QStringList({"pedalo", "pedalo (1)", "pedalo (2)"}));

        // Three failures use up all attempts and the command fails. The last recorded name is
        // still number (2), which shows there is no fourth try, and "Pedalo 1.0" has lost
        // everything from the dot on before the number was added.
        shell.failingWrites = 3;
        const CommandResult failed
            = createShortcut(m_home->executable(), QString(), "Pedalo 1.0", QString(), ShortcutDesktop, false);
        QVERIFY(!failed.succeeded());
        QCOMPARE(failed.text(), "Could not create shortcut to " + m_home->executable());
        QCOMPARE(shell.launcherNames.last(), QStringLiteral("Pedalo 1 (2)"));
    }

    void extractResourceFileReportsAMissingResource()
    {
        QString error;
        // On a missing resource the call returns false, fills in the error text and leaves no file
        // at the destination, not even an empty one.
        QVERIFY(!extractResourceFile("gibt es nicht.dat", m_home->path() + "/x.dat", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(m_home->path() + "/x.dat"));
    }
};

QTEST_GUILESS_MAIN(TestFileAndTextHelpers)
#include "TestFileAndTextHelpers.moc"
