#include "data/TournamentData.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/PupilInformation.h"
#include "dbadmin/gui/PupilDataCommands.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

// The information for a parent: every stored field of the pupil, his tournament and the backups
// that hold it, on one page that is drawn in full.
class TestPupilInformation : public QObject
{
    Q_OBJECT

    // A page that keeps every text drawn on it, with where it was drawn.
    class RecordingEngine : public QPaintEngine
    {
    public:
        QStringList texts;
        qreal lowest = 0;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawTextItem(const QPointF& p, const QTextItem& textItem) override
        {
            texts << textItem.text();
            lowest = std::max(lowest, p.y());
        }
        Type type() const override { return User; }
    };
    class RecordingPage : public QPaintDevice
    {
    public:
        mutable RecordingEngine engine;
        QPaintEngine* paintEngine() const override { return &engine; }
        int metric(PaintDeviceMetric metric) const override
        {
            switch (metric) {
            case PdmWidth:
                return 1700;
            case PdmHeight:
                return 2620;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 254;
            case PdmDepth:
                return 32;
            case PdmWidthMM:
                return 170;
            case PdmHeightMM:
                return 262;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
            }
        }
    };

    MaintenanceHome* m_home = nullptr;

private slots:
    void initTestCase() { m_home = new MaintenanceHome; }
    void cleanupTestCase() { delete m_home; }
    void cleanup()
    {
        tournamentData().closeDatabase();
        QDir(programEnvironment().dataFolder()).removeRecursively();
    }

    void thePageHoldsEveryField()
    {
        Tournament::create("Sportfest");
        DatabaseBackup backup(tournamentData().session(), programEnvironment(), {});
        const QString folder = DataProtection(tournamentData()).backupFolder();
        QDir().mkpath(folder);
        QCOMPARE(backup.run("Sportfest", folder + "PD_Sportfest_20260901_1000.zip").outcome,
            BackupArchive::Outcome::Written);
        programEnvironment().run.databaseName = "Sportfest";
        QVERIFY(tournamentData().openDatabase(false).succeeded());
        QVERIFY(Tournament::add(tournamentData().table(), "Quaderwitz", "Xaverine",
            {{"Jahrgang", 2001}, {"Geschlecht", "W"}, {"Klasse", "4a"}, {"Schule", "GS Nord"},
                {"Strasse", "Lindenweg 7"}, {"PLZ", "24103"}, {"Ort", "Kiel"}, {"Telefon", "0431 777"}, {"A1", 2},
                {"A3", 1}, {"Zeit_S", 31.5}}));
        const qint64 number = tournamentData().participants().value("Startnummer").toLongLong();

        PupilInformation information(tournamentData());
        QString error;
        QVERIFY(information.read(number, &error));
        // Every stored column of the table, none left out.
        QCOMPARE(information.fields().size(), 32);
        QStringList values;
        for (const PupilInformation::Line& line : information.fields())
            values << line.label + ": " + line.value;
        for (const char* expected : {"Name: Quaderwitz", "Vorname: Xaverine", "Jahrgang: 2001", "Geschlecht: W",
                 "Klasse: 4a", "Schule/Verein: GS Nord", "Straße: Lindenweg 7", "PLZ: 24103", "Wohnort: Kiel",
                 "Telefon: 0431 777", "Fahrzeit: 31,50", "Fehlerpunkte gesamt: 3", "Altersgruppe: W 2",
                 "Turnierdatum: 12.05.2011", "Urkunde gedruckt: nein"})
            QVERIFY2(values.contains(expected), qPrintable(QString::fromUtf8(expected) + " in " + values.join(" | ")));
        QCOMPARE(
            information.backups(), QStringList({QDir::toNativeSeparators(folder + "PD_Sportfest_20260901_1000.zip")}));

        RecordingPage page;
        QPainter painter(&page);
        QVERIFY(information.paint(painter, QRectF(0, 0, 1700, 2620), QDate(2026, 9, 1)));
        painter.end();
        const QString drawn = page.engine.texts.join('\n');
        QVERIFY(drawn.contains("Auskunft über gespeicherte Daten"));
        QVERIFY(drawn.contains("Sportfest"));
        QVERIFY(drawn.contains("Löschdatum"));
        QVERIFY(drawn.contains("12.08.2011"));
        for (const PupilInformation::Line& line : information.fields()) {
            QVERIFY2(page.engine.texts.contains(line.label), qPrintable(line.label));
            QVERIFY2(page.engine.texts.contains(line.value), qPrintable(line.value));
        }
        QVERIFY(drawn.contains("PD_Sportfest_20260901_1000.zip"));
        QVERIFY(page.engine.lowest <= 2620);

        const QString pdf = m_home->path() + "/auskunft.pdf";
        QVERIFY(information.writePdf(pdf, QDate(2026, 9, 1)).succeeded());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QCOMPARE(int(content.count("/Type /Page\n")), 1);
    }

    // From the data sheet: the save dialog proposes the file, the page is written; and once a pupil
    // is deleted, the archives that still hold him are named.
    void theCommandsAskWhereAndName()
    {
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        QVERIFY(Tournament::add(tournamentData().table(), "Quaderwitz", "Xaverine"));
        ScriptedPrompter prompter;
        const QString pdf = m_home->path() + "/eltern.pdf";
        prompter.answer(pdf);
        PupilDataCommands::writeInformation(tournamentData(), currentScriptedPrompter(), 1);
        QCOMPARE(prompter.shown().first().kind, QString("save"));
        QVERIFY(prompter.shown().first().text.endsWith("Auskunft Startnummer 1.pdf"));
        QVERIFY(QFileInfo(pdf).size() > 0);

        prompter.clear();
        PupilDataCommands::noteBackupsAfterDeletion(tournamentData(), currentScriptedPrompter());
        QVERIFY(prompter.shown().isEmpty());
        tournamentData().closeDatabase();
        const QString folder = DataProtection(tournamentData()).backupFolder();
        QDir().mkpath(folder);
        DatabaseBackup backup(tournamentData().session(), programEnvironment(), {});
        QCOMPARE(backup.run("Sportfest", folder + "PD_Sportfest.zip").outcome, BackupArchive::Outcome::Written);
        QVERIFY(tournamentData().openDatabase(false).succeeded());
        PupilDataCommands::noteBackupsAfterDeletion(tournamentData(), currentScriptedPrompter());
        QCOMPARE(prompter.texts(),
            QStringList({"Der Teilnehmer wurde aus dem Turnier gelöscht.\r\rDiese Sicherungsdateien enthalten die "
                         "Schülerdaten noch:\n"
                + QDir::toNativeSeparators(folder + "PD_Sportfest.zip")
                + "\r\rLöschen Sie diese Sicherungsdateien, wenn seine Daten auch dort nicht mehr stehen sollen."}));
    }

    void anUnknownNumberIsNamed()
    {
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        PupilInformation information(tournamentData());
        QString error;
        QVERIFY(!information.read(77, &error));
        QCOMPARE(error, QString("Einen Teilnehmer mit der Startnummer 77 gibt es in diesem Turnier nicht."));
        const QString inside = programEnvironment().dataFolder() + "Sportfest/auskunft.pdf";
        QVERIFY(
            !information.writePdf(programEnvironment().dataFolder() + "Sportfest/turnierdaten.dat", QDate(2026, 9, 1))
                 .succeeded());
        QVERIFY(!QFileInfo::exists(inside));
    }
};

QTEST_MAIN(TestPupilInformation)
#include "TestPupilInformation.moc"
