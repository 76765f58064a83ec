#include "data/TournamentData.h"
#include "entry/gui/BoundComboBox.h"
#include "entry/gui/BoundLineEdit.h"
#include "entry/gui/DataSheetWindow.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

// The data sheet as it is used to enter participants by keyboard.
class TestDataSheetWindow : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<DataSheetWindow> m_window;

    Table& table() { return tournamentData().table(); }
    QWidget* control(const QString& name) { return m_window->findChild<QWidget*>(name); }
    QColor band() { return m_window->findChild<QFrame*>("titleBand")->palette().color(QPalette::Window); }

    // Replaces the content of a line edit or of an editable combo box, whose inner line edit
    // receives the keys, and leaves it with Return. geschlechtBox cannot be used here: a fixed
    // list has no line edit, so lineEdit() returns null.
    void type(const QString& name, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(control(name));
        if (!edit)
            edit = static_cast<QComboBox*>(control(name))->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // A field of each kind: a line edit, the editable class box and the fixed list of the sex.
    static void addEveryKindOfField()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("line edit") << "vornameEdit";
        QTest::newRow("class box") << "classBox";
        QTest::newRow("sex box") << "geschlechtBox";
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    void init()
    {
        QDir(Tournament::folder("Turnier")).removeRecursively();
        QVERIFY(Tournament::createAndOpen("Turnier"));
        // Becker is given no sex: the sheet treats him as M, which the band and group checks rely
        // on.
        QVERIFY(Tournament::add(table(), "Becker", "Tim", {{"Klasse", "5a"}, {"Jahrgang", 2001}}));
        QVERIFY(Tournament::add(table(), "Adler", "Ida", {{"Klasse", "4b"}, {"Geschlecht", "W"}}));
        table().first();
        m_window = std::make_unique<DataSheetWindow>(tournamentData(), currentScriptedPrompter());
        m_window->showSheet();
        // The window's keys are shortcuts, which answer only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Drops whatever opening the database and the window may have shown, so that shown()
        // starts empty.
        m_prompter->clear();
    }

    void cleanup()
    {
        m_window.reset();
        tournamentData().closeDatabase();
    }

    void cleanupTestCase()
    {
        m_prompter.reset();
        delete m_home;
    }

    void f4SavesAndOpensANewRecord()
    {
        QCOMPARE(m_window->findChild<QLabel*>("titleLabel")->text(), QStringLiteral("Start-Nr. 1"));
        type("vornameEdit", "Timo");
        QTest::keyClick(m_window.get(), Qt::Key_F4);
        QCOMPARE(table().state(), Table::State::Insert);
        // A new record starts as M and without a Jahrgang; an empty value also reads as 0.
        QCOMPARE(table().value("Geschlecht").toString(), QStringLiteral("M"));
        QCOMPARE(table().value("Jahrgang").toInt(), 0);
        // The focus may arrive only after events have been processed, so this check polls.
        QTRY_VERIFY(control("nameEdit")->hasFocus());
        // Read by SQL, because the table already stands on the new record.
        QCOMPARE(tournamentData().query().select("SELECT Vorname FROM turnierdaten WHERE Startnummer = 1").rows.first().first(),
                 QVariant("Timo"));

        type("nameEdit", "Neu");
        type("vornameEdit", "Nina");
        type("classBox", "7c");
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QCOMPARE(table().state(), Table::State::Insert); // F9 does not save a new record
        QTest::keyClick(m_window.get(), Qt::Key_F4);
        // The group is made of the sex, a blank and a number that depends on the Jahrgang. None
        // was typed here, so it ends after the blank, while Becker with 2001 is in "M 2".
        QCOMPARE(tournamentData().query().select("SELECT Klasse, Gruppe FROM turnierdaten WHERE Name = 'Neu'").rows.first(),
                 QVariantList({"7c", "M "}));
    }

    void f4SavesAndStartsANewRecordFromEveryField_data() { addEveryKindOfField(); }

    void f4SavesAndStartsANewRecordFromEveryField()
    {
        QFETCH(QString, field);
        type("vornameEdit", "Timo");
        control(field)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(tournamentData().query().select("SELECT Vorname FROM turnierdaten WHERE Startnummer = 1").rows.first().first(),
                 QVariant("Timo"));
        QCOMPARE(table().state(), Table::State::Insert);
        QTRY_VERIFY(control("nameEdit")->hasFocus());
        // A QComboBox opens its list on F4 by itself. With no list open, the sheet's own shortcut
        // has taken the key instead.
        for (QComboBox* box : m_window->findChildren<QComboBox*>())
            QVERIFY(!box->view()->isVisible());
    }

    void f7SearchesFromEveryField_data() { addEveryKindOfField(); }

    void f7SearchesFromEveryField()
    {
        QFETCH(QString, field);
        QSignalSpy search(m_window.get(), &DataSheetWindow::searchRequested);
        control(field)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        // One signal, not two, and the search key starts no edit.
        QCOMPARE(search.size(), 1);
        QCOMPARE(table().state(), Table::State::Browse);
    }

    void f4WithoutANameOpensNoSecondRecord()
    {
        // With nothing changed the first F4 goes straight to a new record. The second finds a
        // forename but no name: it is refused, and the record stays open with the typed text.
        QTest::keyClick(m_window.get(), Qt::Key_F4);
        QCOMPARE(table().state(), Table::State::Insert);
        type("vornameEdit", "Ohne");
        QTest::keyClick(m_window.get(), Qt::Key_F4);
        QCOMPARE(m_prompter->last().kind, QStringLiteral("error"));
        QCOMPARE(table().state(), Table::State::Insert);
        QCOMPARE(table().value("Vorname").toString(), QStringLiteral("Ohne"));
        table().cancel();
        QCOMPARE(table().recordCount(), 2);
    }

    void bandTurnsRedForAGirl()
    {
        QCOMPARE(band(), QColor(0, 0, 128));
        auto* sex = m_window->findChild<BoundComboBox*>("geschlechtBox");
        sex->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which QComboBox sends only for a choice by
        // the user, so the test sends it.
        emit sex->activated(1);
        QCOMPARE(table().value("Geschlecht").toString(), QStringLiteral("W"));
        QCOMPARE(band(), QColor(Qt::red));
        // The colour follows the choice at once, the group only when the record is saved: M 2
        // remains until F9 makes it W 2.
        QCOMPARE(m_window->findChild<QLabel*>("groupLabel")->text(), QStringLiteral("M 2"));
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QCOMPARE(m_window->findChild<QLabel*>("groupLabel")->text(), QStringLiteral("W 2"));
    }

    void deleteAsksFirst()
    {
        QSignalSpy deleted(m_window.get(), &DataSheetWindow::participantDeleted);
        m_prompter->answer(false);
        QTest::mouseClick(m_window->findChild<QToolButton*>("deleteButton"), Qt::LeftButton);
        QCOMPARE(m_prompter->last().text, QStringLiteral("Datensatz \"Becker, Tim\" löschen?"));
        QCOMPARE(m_prompter->last().defaultAnswer, std::optional(Prompter::Answer::No));
        QCOMPARE(table().recordCount(), 2);
        QCOMPARE(deleted.count(), 0);
        m_prompter->answer(true);
        QTest::mouseClick(m_window->findChild<QToolButton*>("deleteButton"), Qt::LeftButton);
        QCOMPARE(table().recordCount(), 1);
        QCOMPARE(deleted.count(), 1);
    }

    // "Auskunft" asks for the participant shown, with a change still typed saved first.
    void informationIsAskedForTheParticipantShown()
    {
        QSignalSpy requests(m_window.get(), &DataSheetWindow::informationRequested);
        table().last();
        type("vornameEdit", "Idania");
        QTest::mouseClick(m_window->findChild<QPushButton*>("informationButton"), Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.first().first().toLongLong(), table().value("Startnummer").toLongLong());
        QCOMPARE(table().state(), Table::State::Browse);
        QCOMPARE(table().value("Vorname").toString(), QString("Idania"));
    }

    void closingAsksToSave_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("stored");
        // Tim is the value stored by init(), so it shows that the edit was thrown away.
        QTest::newRow("Yes saves") << true << "Tobias";
        QTest::newRow("No discards") << false << "Tim";
    }

    void closingAsksToSave()
    {
        QFETCH(bool, answer);
        QFETCH(QString, stored);
        type("vornameEdit", "Tobias");
        m_prompter->answer(answer);
        QTest::mouseClick(m_window->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QCOMPARE(m_prompter->last().text, QStringLiteral("Möchten Sie die geänderten Daten speichern?"));
        QVERIFY(!m_window->isVisible());
        QCOMPARE(tournamentData().query().select("SELECT Vorname FROM turnierdaten WHERE Startnummer = 1").rows.first().first(),
                 QVariant(stored));
    }

    // Tabbing through a class that the list holds in another case (or in the same) changes nothing:
    // "5A" stays "5A" and closing asks no question.
    void tabbingThroughTheClassChangesNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("otherClass");
        QTest::newRow("5A beside 5a") << "5A" << "5a";
        QTest::newRow("5a beside 5A") << "5a" << "5A";
        QTest::newRow("5a in the list") << "5a" << "4b";
    }

    void tabbingThroughTheClassChangesNothing()
    {
        QFETCH(QString, stored);
        QFETCH(QString, otherClass);
        // The other spelling belongs to a second participant, so the list holds it whatever
        // Becker's class is. first() then makes sure that Becker's record is the one edited.
        QVERIFY(Tournament::add(table(), "Cramer", "Eva", {{"Klasse", otherClass}}));
        table().first();
        QVERIFY(table().edit());
        QVERIFY(table().assign("Klasse", stored, nullptr));
        QVERIFY(table().post());
        // A new window, so that it starts from the classes as they now stand; the one from init()
        // was opened before the change.
        m_window = std::make_unique<DataSheetWindow>(tournamentData(), currentScriptedPrompter());
        m_window->showSheet();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Without the other spelling in the list the test would prove nothing: the completer of an
        // editable QComboBox ignores case by default and could turn 5A into 5a.
        QVERIFY(static_cast<QComboBox*>(control("classBox"))->findText(otherClass, Qt::MatchExactly) >= 0);

        control("classBox")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control("schuleEdit"));
        QCOMPARE(table().value("Klasse").toString(), stored);
        // Still Browse: leaving the unchanged field began no edit, and for that reason closing has
        // nothing to ask.
        QCOMPARE(table().state(), Table::State::Browse);
        QTest::mouseClick(m_window->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(m_prompter->shown().isEmpty());
        QCOMPARE(tournamentData().query().select("SELECT Klasse FROM turnierdaten WHERE Startnummer = 1").rows.first().first(),
                 QVariant(stored));
    }

    void aTypedClassIsStoredAsTyped()
    {
        auto* classBox = static_cast<QComboBox*>(control("classBox"));
        QVERIFY(classBox->findText("5a", Qt::MatchExactly) >= 0);
        classBox->setFocus();
        classBox->lineEdit()->selectAll();
        // 5a is in the list, yet the typed 5A must win. Unlike tabbing through, this is a real
        // change, so the table goes to Edit.
        QTest::keyClicks(classBox, "5A");
        QTest::keyClick(classBox, Qt::Key_Tab);
        QCOMPARE(table().value("Klasse").toString(), QStringLiteral("5A"));
        QCOMPARE(table().state(), Table::State::Edit);
    }

    // A database opened read-only takes no typing, no new and no deleted participant, and says why.
    void readOnlyDatabaseTakesNoInput()
    {
        m_window.reset();
        // The probe reports that writing is impossible, which makes openDatabase() choose
        // read-only without touching file permissions. It is cleared before the first check, since
        // a failing QVERIFY would return with the probe still set and affect later tests.
        programEnvironment().setWriteProbe([](const QString&) { return false; });
        const bool opened = prompter().passes(tournamentData().openDatabase(false));
        programEnvironment().setWriteProbe({});
        QVERIFY(opened);
        QVERIFY(programEnvironment().run.readOnly);
        m_window = std::make_unique<DataSheetWindow>(tournamentData(), currentScriptedPrompter());
        m_window->showSheet();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_prompter->clear();

        type("vornameEdit", "Timo");
        type("classBox", "9z");
        QCOMPARE(table().state(), Table::State::Browse);
        QCOMPARE(static_cast<QLineEdit*>(control("vornameEdit"))->text(), QStringLiteral("Tim"));
        QVERIFY(static_cast<QLineEdit*>(control("vornameEdit"))->isReadOnly());
        // Typing is ignored in silence; F4 and the delete button below answer with one refusal
        // apiece. The total of 2 also rules out a delete question.
        QVERIFY(m_prompter->shown().isEmpty());

        QTest::keyClick(m_window.get(), Qt::Key_F4);
        QCOMPARE(m_prompter->last().text, TournamentData::readOnlyRefusal());
        QTest::mouseClick(m_window->findChild<QToolButton*>("deleteButton"), Qt::LeftButton);
        QCOMPARE(m_prompter->shown().size(), 2);
        QCOMPARE(m_prompter->last().text, TournamentData::readOnlyRefusal());
        QCOMPARE(table().state(), Table::State::Browse);
        QCOMPARE(table().recordCount(), 2);
    }

    // A year of birth that is no four-digit year of this or the last century is a slip of the
    // keyboard: refused with the message, the stored year stays.
    void birthYearOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        const QVariant kept(2001);
        QTest::newRow("a year") << "2015" << QVariant(2015);
        QTest::newRow("first year") << "1900" << QVariant(1900);
        QTest::newRow("last year") << "2099" << QVariant(2099);
        QTest::newRow("too early") << "1850" << kept;
        QTest::newRow("three digits") << "201" << kept;
        QTest::newRow("five digits") << "20140" << kept;
        QTest::newRow("too late") << "2100" << kept;
    }

    void birthYearOutOfRangeIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        type("jahrgangEdit", typed);
        const bool refused = stored != QVariant(typed.toInt());
        if (refused) {
            QCOMPARE(m_prompter->texts(),
                QStringList({"Fehler: ungültiger Jahrgang im Feld \"Jahrgang\" (4-stellig, 1900 bis 2099)"}));
            QTRY_VERIFY(control("jahrgangEdit")->hasFocus());
        } else {
            QVERIFY(m_prompter->shown().isEmpty());
        }
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QCOMPARE(tournamentData()
                     .query()
                     .select("SELECT Jahrgang FROM turnierdaten WHERE Name = 'Becker'")
                     .rows.first()
                     .first()
                     .toInt(),
            stored.toInt());
    }

    void fieldLengthsLimitTyping()
    {
        // A QLineEdit accepts no typed characters beyond maxLength, so a longer value cannot come
        // from the keyboard.
        QCOMPARE(static_cast<QLineEdit*>(control("nameEdit"))->maxLength(), 40);
        QCOMPARE(static_cast<QLineEdit*>(control("plzEdit"))->maxLength(), 5);
    }
};

QTEST_MAIN(TestDataSheetWindow)
#include "TestDataSheetWindow.moc"
