#include "cli/CliRunner.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "dbadmin/gui/SelectDatabaseDialog.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

// Every list of tournaments shows the same folders of one data folder: pedalo-cli databases (which
// the shell's completion reads), the window "Turnier auswählen" and the maintenance window's tree.
class TestDatabaseLists : public QObject, public CliRunner
{
    Q_OBJECT

    static QStringList names(QTreeWidget* tree)
    {
        QStringList result;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            result << tree->topLevelItem(i)->text(0);
        return result;
    }

private slots:
    void initTestCase()
    {
        setUpCli();
        programEnvironment().dataFolderMode = DataFolderMode::Other;
        programEnvironment().otherFolder = programEnvironment().dataFolder();
        programEnvironment().programName = QStringLiteral("Pedalo");
    }
    void cleanupTestCase() { tearDownCli(); }

    void everyListShowsTheSameTournaments()
    {
        for (const char* folder :
            {"Sportfest 2026", "Sportfest 2026_Alt_20260510_1432", "zeltlager", "PDF-Listen", "Formulare", "BACKUP",
                "Pdf", "_Backup", "_Alt", ".Wiederherstellung-a1B2c3", ".versteckt", "Turnier."})
            QVERIFY(QDir().mkpath(dataFolder() + "/" + folder));
        // Old copies of restored databases are listed like any database.
        const QStringList tournaments {"PDF-Listen", "Sportfest 2026", "Sportfest 2026_Alt_20260510_1432", "zeltlager"};

        const Run run = cli({"databases"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), tournaments);

        ScriptedPrompter prompter;
        QStringList selectable;
        answerNextModal([&selectable](QWidget* dialog) {
            selectable = names(dialog->findChild<QTreeWidget*>("databaseList"));
            dialog->close();
        });
        SelectDatabaseDialog select(tournamentData(), currentScriptedPrompter(), programEnvironment().dataFolder());
        QVERIFY(!select.run());
        QCOMPARE(selectable, tournaments);

        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        window.findChild<QTabWidget*>("pages")->setCurrentWidget(window.findChild<QWidget*>("repairPage"));
        QCOMPARE(names(window.findChild<QTreeWidget*>("repairDatabaseTree")), tournaments);
    }
};

QTEST_MAIN(TestDatabaseLists)
#include "TestDatabaseLists.moc"
