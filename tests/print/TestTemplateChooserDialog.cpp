#include "environment/ProgramEnvironment.h"
#include "print/gui/CertificateCommands.h"
#include "print/gui/TemplateChooserDialog.h"
#include "print/gui/designer/DesignerScene.h"
#include "print/gui/designer/DesignerWindow.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/OrdinaryUser.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/TreeNode.h"
#include "TestConfig.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Choosing a template in the forms folder, and the command that opens the chosen one for editing.
class TestTemplateChooserDialog : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and deleted in cleanupTestCase(), so one home serves all tests;
    // its path is also handed to OrdinaryUser in the last test.
    IsolatedHome* m_home = nullptr;

    // Asks the environment on each call, so the result follows setFormsFolder(). File names are
    // appended without a separator, which requires the folder to end in a slash.
    static QString forms() { return programEnvironment().formsFolder(); }
    // Creates the parent folders first because QFile does not. A failed QVERIFY in here leaves
    // only touch(), not the calling test, although the failure is recorded.
    static void touch(const QString& fileName)
    {
        QVERIFY(QDir().mkpath(QFileInfo(fileName).path()));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<TfrxReport/>");
    }
    // The tree as "kind:text" lines, children indented.
    static QStringList shown(QTreeWidget* tree)
    {
        QStringList lines;
        // The iterator also visits the children of collapsed folders, so a placeholder appears in
        // the result before its folder has been opened.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* parent = (*it)->parent(); parent; parent = parent->parent())
                ++depth;
            // Indexed by the number in UserRole, which must be 0 for a folder, 1 for a template or
            // 2 for a placeholder. Mini, two levels down, becomes four spaces and "T:Mini".
            const char* kinds[] = {"F", "T", "P"};
            lines << QString(depth * 2, ' ') + kinds[(*it)->data(0, Qt::UserRole).toInt()] + ":" + (*it)->text(0);
        }
        return lines;
    }
    static QTreeWidgetItem* node(TemplateChooserDialog& dialog, const QString& text) { return treeNode(dialog.tree(), text); }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        QVERIFY(QDir().mkpath(forms()));
        touch(forms() + "Urkunde Pedalo.fr3");
        // Listed as "alt", the part before the first dot.
        touch(forms() + "alt.2019.fr3");
        touch(forms() + "Bunt.fr3");
        // Has another extension and must not turn up in the tree.
        touch(forms() + "Notiz.txt");
        touch(forms() + "schule/Zeugnis.fr3");
        touch(forms() + "schule/klein/Mini.fr3");
        QVERIFY(QDir().mkpath(forms() + "Leer"));
    }
    void cleanupTestCase() { delete m_home; }

    void foldersComeFirstAndOpenOnDemand()
    {
        TemplateChooserDialog dialog(currentScriptedPrompter());
        dialog.setRootFolder(forms());
        QStringList before;
        QStringList after;
        // This and okEnabled start with values the checks reject, so a callback that never ran
        // cannot pass.
        QString unnamed = "(not shown)";
        bool okEnabled = true;
        answerNextModal([&](QWidget*) {
            okEnabled = dialog.findChild<QPushButton*>("okButton")->isEnabled();
            before = shown(dialog.tree());
            unnamed = unnamedControls({&dialog});
            // A file that appears meanwhile is found when the folder is opened.
            touch(forms() + "schule/Abzeichen.fr3");
            // Opening replaces the placeholder with what is on disk at that moment. klein appears
            // here but is not opened itself, so it still holds its own placeholder; Leer has
            // nothing to load and keeps its one.
            node(dialog, "schule")->setExpanded(true);
            node(dialog, "Leer")->setExpanded(true);
            after = shown(dialog.tree());
        });
        QVERIFY(!dialog.run());
        // Brings the shared folder back to its initial files for the tests that follow.
        QFile::remove(forms() + "schule/Abzeichen.fr3");
        QVERIFY(!okEnabled);
        // Folders precede templates, and case is ignored in sorting: a case-sensitive order would
        // put alt behind Urkunde Pedalo.
        QCOMPARE(before, QStringList({"F:Leer", "  P:kein Formular installiert", "F:schule",
                                      "  P:kein Formular installiert", "T:alt", "T:Bunt", "T:Urkunde Pedalo"}));
        QCOMPARE(after, QStringList({"F:Leer", "  P:kein Formular installiert", "F:schule", "  F:klein",
                                     "    P:kein Formular installiert", "  T:Abzeichen", "  T:Zeugnis", "T:alt", "T:Bunt",
                                     "T:Urkunde Pedalo"}));
        QCOMPARE(dialog.windowTitle(), "Formular auswählen");
        QCOMPARE(dialog.width(), 500);
        QCOMPARE(dialog.minimumHeight(), 400);
        QCOMPARE(dialog.findChild<QPushButton*>("okButton")->toolTip(), "Zeugnisformular auswählen");
        QCOMPARE(unnamed, QString());
    }

    void okOnlyForATemplate_data()
    {
        QTest::addColumn<QStringList>("path"); // nodes to open, the last one chosen
        QTest::addColumn<QString>("fileName"); // relative to the forms folder, empty: OK disabled
        QTest::newRow("template") << QStringList({"Bunt"}) << "Bunt.fr3";
        QTest::newRow("folder") << QStringList({"schule"}) << "";
        QTest::newRow("in a sub-folder") << QStringList({"schule", "klein", "Mini"}) << "schule/klein/Mini.fr3";
        QTest::newRow("placeholder") << QStringList({"Leer", "kein Formular installiert"}) << "";
        // The expected name is the shown text plus the extension. The file on disk is
        // alt.2019.fr3, so OK is enabled although no alt.fr3 exists.
        QTest::newRow("second dot") << QStringList({"alt"}) << "alt.fr3";
    }
    void okOnlyForATemplate()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, fileName);
        TemplateChooserDialog dialog(currentScriptedPrompter());
        dialog.setRootFolder(forms());
        bool okEnabled = false;
        answerNextModal([&](QWidget*) {
            QTreeWidgetItem* item = nullptr;
            // Goes down one level per text: the first is looked up among the top-level items, each
            // later one among the children of the item found before.
            for (const QString& text : path) {
                QTreeWidgetItem* parent = item;
                item = nullptr;
                const int count = parent ? parent->childCount() : dialog.tree()->topLevelItemCount();
                for (int i = 0; i < count && !item; ++i) {
                    QTreeWidgetItem* child = parent ? parent->child(i) : dialog.tree()->topLevelItem(i);
                    if (child->text(0) == text)
                        item = child;
                }
                QVERIFY2(item, qPrintable(text));
                // Children are loaded by opening, so a node must be expanded before the next text
                // is looked up: klein exists only once schule is open.
                item->setExpanded(true);
            }
            dialog.tree()->setCurrentItem(item);
            okEnabled = dialog.findChild<QPushButton*>("okButton")->isEnabled();
            // Without a click nothing is accepted, so run() has to return false for the folder and
            // placeholder rows.
            if (okEnabled)
                dialog.findChild<QPushButton*>("okButton")->click();
        });
        QCOMPARE(dialog.run(), !fileName.isEmpty());
        QCOMPARE(okEnabled, !fileName.isEmpty());
        QCOMPARE(dialog.fileName(), fileName.isEmpty() ? QString() : QDir(forms()).filePath(fileName));
    }

    void preselectedFolderIsOpened()
    {
        TemplateChooserDialog dialog(currentScriptedPrompter());
        dialog.setRootFolder(forms());
        QString current;
        bool expanded = false;
        answerNextModal([&](QWidget*) {
            current = dialog.tree()->currentItem() ? dialog.tree()->currentItem()->text(0) : QString();
            expanded = dialog.tree()->currentItem() && dialog.tree()->currentItem()->isExpanded();
        });
        QVERIFY(!dialog.run("schule"));
        QCOMPARE(current, "schule");
        QVERIFY(expanded);
        // Shows that the content was loaded too, since an unopened folder holds just its
        // placeholder.
        QVERIFY(node(dialog, "Zeugnis"));
    }

    void missingFormsFolderSaysSo()
    {
        // The dialog gets its prompter from currentScriptedPrompter() while the checks read this
        // object, so it has to exist first.
        ScriptedPrompter prompter;
        TemplateChooserDialog dialog(currentScriptedPrompter());
        dialog.setRootFolder(forms() + "fehlt");
        // -1 tells a dialog that never opened from one with an empty tree; the chooser still has
        // to appear despite the message.
        int items = -1;
        answerNextModal([&](QWidget*) { items = dialog.tree()->topLevelItemCount(); });
        QVERIFY(!dialog.run());
        QCOMPARE(prompter.beeps(), 1);
        QCOMPARE(prompter.texts(), QStringList({"Fehler 202:\rDer ausgewählte Formularordner wurde nicht gefunden.\r"
                                                "Bitte kontrollieren Sie die Eintragungen unter "
                                                "\"Programmeinstellungen\" oder die Netzwerkverbindung."}));
        QCOMPARE(items, 0);
        QCOMPARE(dialog.fileName(), QString());
    }

    void editTemplatesOpensTheChosenTemplateInTheDesigner()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        QFile::remove(forms() + "Bunt.fr3");
        QVERIFY(QFile::copy(PEDALO_SOURCE_DIR "/resources/dbdata/Urkunde Pedalo.fr3", forms() + "Bunt.fr3"));
        answerNextModal([](QWidget* chooser) {
            auto* dialog = qobject_cast<TemplateChooserDialog*>(chooser);
            QVERIFY(dialog);
            dialog->tree()->setCurrentItem(dialog->tree()->findItems("Bunt", Qt::MatchExactly).value(0));
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        QString designed;
        int objects = 0;
        answerModalOf(DesignerWindow::staticMetaObject, [&](QWidget* window) {
            auto* designer = qobject_cast<DesignerWindow*>(window);
            designed = designer->document().fileName();
            objects = int(designer->scene()->objectItems().size());
            designer->reject();
        });
        CertificateCommands::editTemplates(programEnvironment(), currentScriptedPrompter(), nullptr);
        QCOMPARE(designed, QFileInfo(forms() + "Bunt.fr3").absoluteFilePath());
        QCOMPARE(objects, 6);
        QVERIFY(shell.urls.isEmpty());
        QCOMPARE(prompter.texts(), QStringList());
    }

    void editTemplatesIgnoresWhatLeadsToNoFile_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("cancelled") << "";
        // OK leads to alt.fr3, which is not on disk; the command then has to end silently, with
        // nothing opened and no message.
        QTest::newRow("listed by its first dot") << "alt";
    }
    void editTemplatesIgnoresWhatLeadsToNoFile()
    {
        QFETCH(QString, choice);
        ScriptedPrompter prompter;
        RecordingShell shell;
        answerNextModal([&](QWidget* chooser) {
            auto* dialog = qobject_cast<TemplateChooserDialog*>(chooser);
            // Returning without a click stands for cancelling.
            if (!dialog || choice.isEmpty())
                return;
            dialog->tree()->setCurrentItem(dialog->tree()->findItems(choice, Qt::MatchExactly).value(0));
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        CertificateCommands::editTemplates(programEnvironment(), currentScriptedPrompter(), nullptr);
        QVERIFY(shell.urls.isEmpty());
        QCOMPARE(prompter.texts(), QStringList());
    }

    void editTemplatesNeedsAWritableFormsFolder()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        // Kept to put the shared environment back below. After the next line forms() names the
        // subfolder fehlt.
        const QString saved = programEnvironment().formsFolder();
        programEnvironment().setFormsFolder(saved + "fehlt/");
        // Without the folder nothing is asked at all: no chooser, no message.
        CertificateCommands::editTemplates(programEnvironment(), currentScriptedPrompter(), nullptr);
        QCOMPARE(prompter.texts(), QStringList());

        // The second call needs a folder that exists but cannot be written. It stays on disk
        // afterwards, and QtTest runs slots in declaration order: the tests above expect fehlt to
        // be absent, so this one has to stay last.
        QVERIFY(QDir().mkpath(forms()));
        // Read and execute let the folder be listed and entered, but no file can be created in it.
        QFile::setPermissions(forms(), QFile::ReadOwner | QFile::ExeOwner);
        {
            const OrdinaryUser user(m_home->path());
            CertificateCommands::editTemplates(programEnvironment(), currentScriptedPrompter(), nullptr);
        }
        // Permissions and folder are restored ahead of the remaining checks, because a failing
        // QCOMPARE returns at once.
        QFile::setPermissions(forms(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        programEnvironment().setFormsFolder(saved);
        // The first call was found to show nothing, so this single message belongs to the second.
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.last().instruction, "Dateizugriff verweigert (ungenügende Zugriffsrechte)");
        QVERIFY(shell.urls.isEmpty());
    }
};

QTEST_MAIN(TestTemplateChooserDialog)
#include "TestTemplateChooserDialog.moc"
