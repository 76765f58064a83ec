#include "print/certificate/CertificateRenderer.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"
#include "print/certificate/TemplateFolder.h"
#include "TestConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What a click on a prepared certificate page reaches, and the forms folder's listing.
class TestCertificatePage : public QObject
{
    Q_OBJECT

private:
    // Two runs of a 40 mm band on one page, each with the check boxes A and B (tag 1) and C (tag 0).
    static std::vector<CertificatePage> checkBoxPages()
    {
        const QByteArray boxes = "<TfrxCheckBoxView Name=\"A\" Left=\"10\" Top=\"10\" Width=\"20\" Height=\"20\" Tag=\"1\" "
                                 "Checked=\"False\"/>"
                                 "<TfrxCheckBoxView Name=\"B\" Left=\"40\" Top=\"10\" Width=\"20\" Height=\"20\" Tag=\"1\" "
                                 "Checked=\"True\"/>"
                                 "<TfrxCheckBoxView Name=\"C\" Left=\"70\" Top=\"10\" Width=\"20\" Height=\"20\" Tag=\"0\" "
                                 "Checked=\"True\"/>";
        // Template lengths count 96 to the inch, so 151.1811 / 96 * 25.4 gives 40 mm. Two runs
        // take 80 mm of the 297 mm page, which keeps both on one page.
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
                               "<TfrxMasterData Name=\"Teilnehmer\" Height=\"151.1811\">"
            + boxes + "</TfrxMasterData></TfrxReportPage></TfrxReport>";
        QString error;
        const auto document = TemplateDocument::parse(xml, "Kreuze.fr3", &error);
        const auto form = document ? CertificateTemplate::fromDocument(*document, "Kreuze.fr3", &error) : std::nullopt;
        // A template that cannot be read gives an empty list, so a caller must check the number of
        // pages before using pages[0].
        if (!form)
            return {};
        return CertificateRenderer::prepare(*form, 2, [](int) { return CertificateVariables({}); });
    }

    // The ticked boxes of the page as "run:name".
    static QStringList ticked(const CertificatePage& page)
    {
        QStringList names;
        // Names come in the order of page.objects, and the expected lists rely on it: run 1 before
        // run 2, and A, B, C within a run.
        for (const CertificateObject& object : page.objects) {
            if (object.checked)
                names << QStringLiteral("%1:%2").arg(object.bandRun).arg(object.name);
        }
        return names;
    }

    // Runs count from 1. The result is -1 when no object has both this run and this name.
    static int indexOf(const CertificatePage& page, int run, const QString& name)
    {
        for (int i = 0; i < int(page.objects.size()); ++i) {
            if (page.objects[size_t(i)].bandRun == run && page.objects[size_t(i)].name == name)
                return i;
        }
        return -1;
    }

    // Leaves an empty file behind. A failing QVERIFY returns from this helper alone, so the
    // calling test goes on with the failure recorded.
    static void touch(const QString& fileName)
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void checkBoxesOfATagAreAGroupWithinTheirRun_data()
    {
        QTest::addColumn<QStringList>("clicks"); // "run:name"
        QTest::addColumn<QStringList>("ticked");
        // The starting state: B and C are ticked in the XML, and both runs begin with the same
        // ticks.
        QTest::newRow("nothing clicked") << QStringList() << QStringList({"1:B", "1:C", "2:B", "2:C"});
        QTest::newRow("unticked box takes the tick of its group")
            << QStringList({"1:A"}) << QStringList({"1:A", "1:C", "2:B", "2:C"});
        // Unticking B does not pass the tick to A, so a group may end up without one.
        QTest::newRow("ticked box of a group leaves the group unticked")
            << QStringList({"2:B"}) << QStringList({"1:B", "1:C", "2:C"});
        QTest::newRow("box without tag toggles alone") << QStringList({"1:C"}) << QStringList({"1:B", "2:B", "2:C"});
        // The first click moves the tick from B to A, the second removes it from A. B does not get
        // it back, so run 1 keeps only C.
        QTest::newRow("twice back") << QStringList({"1:A", "1:A"}) << QStringList({"1:C", "2:B", "2:C"});
    }
    void checkBoxesOfATagAreAGroupWithinTheirRun()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, ticked);
        std::vector<CertificatePage> pages = checkBoxPages();
        QCOMPARE(pages.size(), size_t(1));
        // "1:A" splits into run 1 and name A; the second section takes everything after the first
        // colon.
        for (const QString& click : clicks)
            pages[0].toggleCheckBox(indexOf(pages[0], click.section(':', 0, 0).toInt(), click.section(':', 1)));
        // The fetched list hides the helper of the same name, hence this->.
        QCOMPARE(this->ticked(pages[0]), ticked);
    }

    void clickFindsTheObjectAtItsPlace_data()
    {
        QTest::addColumn<QPointF>("pointMm");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("surname");
        QTest::newRow("name") << QPointF(150, 90) << "MemoName" << "";
        QTest::newRow("notice in the preview") << QPointF(50, 20) << "MemoHinweis" << "";
        QTest::newRow("organizer") << QPointF(120, 123) << "MemoVeranstalter" << "";
        QTest::newRow("empty paper") << QPointF(60, 130) << "" << "";
        QTest::newRow("beside the page") << QPointF(250, 90) << "" << "";
        // The form's box begins at 104 mm; the name, widened to its 45 characters, well before.
        QTest::newRow("long name beside the form's box")
            << QPointF(100, 87) << "MemoName" << "Maximiliane-Josephine von Hohenzollern-Sigmar";
    }
    void clickFindsTheObjectAtItsPlace()
    {
        QFETCH(QPointF, pointMm);
        QFETCH(QString, object);
        QFETCH(QString, surname);
        QString error;
        const auto form = CertificateTemplate::load(PEDALO_SOURCE_DIR "/resources/dbdata/Urkunde Pedalo.fr3", &error);
        QVERIFY2(form, qPrintable(error));
        CertificateVariables::Sources sources;
        if (!surname.isEmpty())
            sources.participant = [surname](const QString& field) {
                return field == QLatin1String("Name") ? QVariant(surname) : QVariant();
            };
        const std::vector<CertificatePage> pages
            = CertificateRenderer::prepare(*form, 1, [&](int) { return CertificateVariables(sources); });
        const int index = pages.at(0).objectAt(pointMm);
        QCOMPARE(index < 0 ? QString() : pages[0].objects[size_t(index)].name, object);
    }

    // A template's name ends at its first dot: "Urkunde.alt.fr3" is listed as "Urkunde". Names
    // starting with a dot would be empty and are left out, as is the .txt file.
    void formsFolderListsFoldersAndTemplatesByTheirFirstDot()
    {
        QTemporaryDir folder;
        QDir dir(folder.path());
        for (const char* name : {"zeugnis.fr3", "Urkunde Pedalo.fr3", "Urkunde.alt.fr3", ".versteckt.fr3", "Liste.txt",
                                 ".Bunt.fr3.fr3"})
            touch(dir.filePath(name));
        // The suffix counts in capitals too, so this file is listed as "Alte".
        touch(dir.filePath("Alte.FR3"));
        for (const char* name : {"schule", "Archiv", ".privat"})
            QVERIFY(dir.mkdir(name));
        QCOMPARE(TemplateFolder::templateNames(folder.path()),
                 QStringList({"Alte", "Urkunde", "Urkunde Pedalo", "zeugnis"}));
        // Unlike templates, folders with a leading dot are listed.
        QCOMPARE(TemplateFolder::subFolders(folder.path()), QStringList({".privat", "Archiv", "schule"}));
        // No Urkunde.fr3 was created here: the path is built from the name alone.
        QCOMPARE(TemplateFolder::fileOf(folder.path(), "Urkunde"), dir.filePath("Urkunde.fr3"));
        QVERIFY(TemplateFolder::templateNames(dir.filePath("fehlt")).isEmpty());
    }
};

QTEST_MAIN(TestCertificatePage)
#include "TestCertificatePage.moc"
