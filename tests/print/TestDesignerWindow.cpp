#include "TestConfig.h"
#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "platform/gui/QtPrompter.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"
#include "print/gui/designer/DesignerProperties.h"
#include "print/gui/designer/DesignerScene.h"
#include "print/gui/designer/DesignerView.h"
#include "print/gui/designer/DesignerWindow.h"
#include "print/gui/designer/TemplateEdits.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ModalAnswer.h"
#include "support/OrdinaryUser.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <memory>

namespace {
const QString defaultTemplate = QStringLiteral(PEDALO_SOURCE_DIR "/resources/dbdata/Urkunde Pedalo.fr3");

QByteArray bytesOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The object of that name as the saved file describes it (mm from its band's corner).
std::optional<CertificateObject> savedObject(const QString& fileName, const QString& name)
{
    QString error;
    const auto form = CertificateTemplate::load(fileName, &error);
    if (!form)
        return std::nullopt;
    for (const CertificateTemplatePage& page : form->pages) {
        for (const CertificateBand& band : page.bands) {
            for (const CertificateObject& object : band.objects) {
                if (object.name == name)
                    return object;
            }
        }
        for (const CertificateObject& object : page.pageObjects) {
            if (object.name == name)
                return object;
        }
    }
    return std::nullopt;
}

// Sends a press, moves in steps and a release, as a hand on the mouse does.
void drag(QWidget* viewport, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to);
    // Moves reach the template once the drag has ended.
    QCoreApplication::processEvents();
}
} // namespace

// The certificate designer: objects selected, moved and sized with keys and mouse, their
// properties changed in the panel, every change undone, saved as the file it was with only what
// changed, and the question before changes would be lost.
class TestDesignerWindow : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<DesignerWindow> m_window;

    QString copyOf(const QString& source, const QString& name = QStringLiteral("Urkunde.fr3"))
    {
        const QString target = m_folder->filePath(name);
        QFile::remove(target);
        return QFile::copy(source, target) ? target : QString();
    }

    DesignerWindow& openWindow(const QString& fileName)
    {
        m_window = std::make_unique<DesignerWindow>(*m_prompter, m_folder->path());
        m_window->setSamples(DesignerSample::all(programEnvironment(), nullptr));
        m_window->open(fileName);
        m_window->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_window.get());
        // The whole page is fitted in once the window is shown; then the tests' zoom holds.
        QCoreApplication::processEvents();
        m_window->view()->setZoom(1);
        m_window->view()->centerOn(QPointF(100, 70) * DesignerScene::unitsPerMm);
        return *m_window;
    }

    DesignerObjectItem* item(const QString& name) const
    {
        for (DesignerObjectItem* item : m_window->scene()->objectItems()) {
            if (item->object().name == name)
                return item;
        }
        return nullptr;
    }

    void select(const QString& name)
    {
        m_window->scene()->clearSelection();
        QVERIFY(item(name));
        item(name)->setSelected(true);
        m_window->view()->setFocus();
    }

    QPoint onScreen(QPointF mm) const { return m_window->view()->mapFromScene(mm * DesignerScene::unitsPerMm); }

    template <typename Field> Field* field(const char* name) const
    {
        Field* found = m_window->properties()->findChild<Field*>(QLatin1String(name));
        return found;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
    }
    void cleanupTestCase() { delete m_home; }
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_prompter = std::make_unique<ScriptedPrompter>();
    }
    void cleanup()
    {
        if (m_window)
            m_window->undoStack()->setClean();
        m_window.reset();
        m_prompter.reset();
        m_folder.reset();
    }

    void showsTheObjectsOfTheFormAsTheyPrint()
    {
        openWindow(copyOf(defaultTemplate));
        QCOMPARE(m_window->scene()->objectItems().size(), 6);
        DesignerObjectItem* name = item("MemoName");
        QVERIFY(name);
        // On the page of the default certificate, 104 mm from the left and 83 mm from the top.
        QVERIFY(qAbs(name->rectMm().left() - 104) < 0.01);
        QVERIFY(qAbs(name->rectMm().top() - 83) < 0.01);
        QVERIFY(!item("MemoHinweis")->object().printable);
        QVERIFY(m_window->windowTitle().contains("Urkunde.fr3"));
        QVERIFY(!m_window->isModified());
    }

    void keysMoveAndSizeTheSelectedObject_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QRectF>("change"); // of left, top, width and height in mm
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << QRectF(-1, 0, 0, 0);
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QRectF(1, 0, 0, 0);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QRectF(0, -1, 0, 0);
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QRectF(0, 1, 0, 0);
        QTest::newRow("shift left: a tenth") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QRectF(-0.1, 0, 0, 0);
        QTest::newRow("shift down: a tenth") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QRectF(0, 0.1, 0, 0);
        QTest::newRow("ctrl right: wider") << int(Qt::Key_Right) << int(Qt::ControlModifier) << QRectF(0, 0, 1, 0);
        QTest::newRow("ctrl left: narrower") << int(Qt::Key_Left) << int(Qt::ControlModifier) << QRectF(0, 0, -1, 0);
        QTest::newRow("ctrl shift down: a tenth higher")
            << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier) << QRectF(0, 0, 0, 0.1);
    }
    void keysMoveAndSizeTheSelectedObject()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QRectF, change);
        const QString file = copyOf(defaultTemplate);
        openWindow(file);
        select("MemoDatum");
        const QRectF before = item("MemoDatum")->rectMm();
        QTest::keyClick(m_window->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(m_window->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QRectF after = item("MemoDatum")->rectMm();
        QVERIFY2(
            qAbs(after.left() - before.left() - 2 * change.left()) < 1e-4, qPrintable(QString::number(after.left())));
        QVERIFY(qAbs(after.top() - before.top() - 2 * change.top()) < 1e-4);
        QVERIFY(qAbs(after.width() - before.width() - 2 * change.width()) < 1e-4);
        QVERIFY(qAbs(after.height() - before.height() - 2 * change.height()) < 1e-4);
        QVERIFY(item("MemoDatum")->isSelected());
        QCOMPARE(m_window->undoStack()->count(), 2);
        // Only the attributes of the box change, and only the ones that moved.
        const TemplateElement* element = m_window->document().element(item("MemoDatum")->path());
        QVERIFY(element);
        const QString original = QString::fromUtf8(bytesOf(file));
        int changed = 0;
        for (const auto& [key, value] : element->attributes) {
            if (!original.contains(QStringLiteral("%1=\"%2\"").arg(key, value)))
                ++changed;
        }
        QCOMPARE(changed, 1);
    }

    void theMouseMovesAnObject_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QPointF>("expected"); // the top-left corner afterwards, mm
        // The date stands at 115 / 72 mm; the mouse moves it by about 20.3 and 10.4 mm.
        QTest::newRow("snapping to whole millimetres") << true << QPointF(135, 82);
        QTest::newRow("free") << false << QPointF(135.3, 82.4);
    }
    void theMouseMovesAnObject()
    {
        QFETCH(bool, snap);
        QFETCH(QPointF, expected);
        const QString file = copyOf(defaultTemplate);
        openWindow(file);
        m_window->view()->setZoom(4);
        m_window->view()->centerOn(QPointF(125, 78) * DesignerScene::unitsPerMm);
        m_window->findChild<QAction*>("snapAction")->setChecked(snap);
        const QPointF grip(117, 74);
        drag(m_window->view()->viewport(), onScreen(grip), onScreen(grip + QPointF(20.3, 10.4)));
        const QRectF rect = item("MemoDatum")->rectMm();
        // A screen pixel at this zoom is less than a tenth of a millimetre.
        QVERIFY2(qAbs(rect.left() - expected.x()) < 0.1 && qAbs(rect.top() - expected.y()) < 0.1,
            qPrintable(QStringLiteral("%1 %2").arg(rect.left()).arg(rect.top())));
        QCOMPARE(m_window->undoStack()->count(), 1);
        QVERIFY(item("MemoDatum")->isSelected());
        QVERIFY(qAbs(rect.width() - 35) < 0.01);
    }

    void aHandleSizesAnObject()
    {
        openWindow(copyOf(defaultTemplate));
        m_window->view()->setZoom(4);
        m_window->view()->centerOn(QPointF(140, 80) * DesignerScene::unitsPerMm);
        m_window->findChild<QAction*>("snapAction")->setChecked(true);
        select("MemoDatum");
        // The handle at the bottom-right corner, at 150 / 78 mm.
        drag(m_window->view()->viewport(), onScreen(QPointF(150, 78)), onScreen(QPointF(160.2, 81.8)));
        const QRectF rect = item("MemoDatum")->rectMm();
        QVERIFY2(qAbs(rect.right() - 160) < 0.01 && qAbs(rect.bottom() - 82) < 0.01,
            qPrintable(QStringLiteral("%1 %2").arg(rect.right()).arg(rect.bottom())));
        QVERIFY(qAbs(rect.left() - 115) < 0.01);
        QCOMPARE(m_window->undoStack()->count(), 1);
        QCOMPARE(m_window->undoStack()->undoText(), QStringLiteral("Größe ändern"));
    }

    void clickTabAndRubberBandSelect()
    {
        openWindow(copyOf(defaultTemplate));
        QTest::mouseClick(m_window->view()->viewport(), Qt::LeftButton, {}, onScreen(QPointF(120, 122)));
        QCOMPARE(m_window->scene()->selectedPaths(), QList<DesignerWindow::Path>({item("MemoVeranstalter")->path()}));
        // Tab goes on to the next object in the page's order and from the last back to the first.
        QTest::keyClick(m_window->view(), Qt::Key_Tab);
        QVERIFY(item("MemoHinweis")->isSelected());
        QTest::keyClick(m_window->view(), Qt::Key_Tab);
        QVERIFY(item("Line1")->isSelected());
        QTest::keyClick(m_window->view(), Qt::Key_Backtab);
        QVERIFY(item("MemoHinweis")->isSelected());
        QCOMPARE(m_window->scene()->selectedPaths().size(), 1);
        // A band dragged over empty paper around the two lower texts.
        drag(m_window->view()->viewport(), onScreen(QPointF(112, 108)), onScreen(QPointF(205, 128)));
        QCOMPARE(m_window->scene()->selectedPaths(),
            QList<DesignerWindow::Path>({item("MemoLeistung")->path(), item("MemoVeranstalter")->path()}));
        QCOMPARE(m_window->undoStack()->count(), 0);
    }

    void addingATextWithAVariable()
    {
        openWindow(copyOf(defaultTemplate));
        m_window->findChild<QAction*>("insertMemoAction")->trigger();
        QCOMPARE(m_window->scene()->objectItems().size(), 7);
        const QList<DesignerWindow::Path> selected = m_window->scene()->selectedPaths();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(m_window->document().element(selected.first())->attribute("Name"), "Memo1");
        QPlainTextEdit* text = m_window->properties()->textField();
        QVERIFY(text->isEnabled());
        text->setFocus();
        QTest::keyClicks(text, "Bravo, ");
        // The picker lists the participant's first name among all the variables.
        auto* variables = m_window->properties()->findChild<QMenu*>("variablesMenu");
        QVERIFY(variables);
        QAction* firstName = nullptr;
        const QList<QAction*> entries = variables->findChildren<QAction*>();
        for (QAction* action : entries) {
            if (action->text().endsWith("[Teilnehmer.Vorname]"))
                firstName = action;
        }
        QVERIFY(firstName);
        QVERIFY(entries.size() >= 29);
        firstName->trigger();
        m_window->view()->setFocus();
        const TemplateElement* element = m_window->document().element(selected.first());
        QCOMPARE(element->attribute("Text"), "Bravo, [Teilnehmer.Vorname]");
        // The page shows it filled in for the sample rider.
        QCOMPARE(item("Memo1")->object().text, "Bravo, Maximiliane-Josephine");
        QCOMPARE(m_window->undoStack()->count(), 2);
    }

    void everyKindOfObjectCanBeAdded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("element");
        QTest::newRow("text") << "insertMemoAction" << int(CertificateObject::Kind::Text) << "TfrxMemoView";
        QTest::newRow("line") << "insertLineAction" << int(CertificateObject::Kind::Line) << "TfrxLineView";
        QTest::newRow("rectangle") << "insertShapeAction" << int(CertificateObject::Kind::Shape) << "TfrxShapeView";
        QTest::newRow("check box") << "insertCheckBoxAction" << int(CertificateObject::Kind::CheckBox)
                                   << "TfrxCheckBoxView";
        QTest::newRow("barcode") << "insertBarCodeAction" << int(CertificateObject::Kind::Barcode) << "TfrxBarCodeView";
        QTest::newRow("picture") << "insertPictureAction" << int(CertificateObject::Kind::Picture) << "TfrxPictureView";
    }
    void everyKindOfObjectCanBeAdded()
    {
        QFETCH(QString, action);
        QFETCH(int, kind);
        QFETCH(QString, element);
        const QString file = copyOf(defaultTemplate);
        openWindow(file);
        if (kind == int(CertificateObject::Kind::Picture)) {
            QImage logo(40, 20, QImage::Format_RGB32);
            logo.fill(Qt::darkGreen);
            QVERIFY(logo.save(m_folder->filePath("Logo.png")));
            m_prompter->answer(m_folder->filePath("Logo.png"));
        }
        m_window->findChild<QAction*>(action)->trigger();
        const QList<DesignerWindow::Path> selected = m_window->scene()->selectedPaths();
        QCOMPARE(selected.size(), 1);
        DesignerObjectItem* added = m_window->scene()->itemOf(selected.first());
        QVERIFY(added);
        QCOMPARE(int(added->object().kind), kind);
        QCOMPARE(m_window->document().element(selected.first())->name, element);
        // It is in the participant band, and saved and read back it is the same kind at the same place.
        QCOMPARE(selected.first().mid(0, 2), QList<int>({1, 0}));
        QVERIFY(m_window->save());
        const auto saved = savedObject(file, added->object().name);
        QVERIFY(saved);
        QCOMPARE(int(saved->kind), kind);
        QVERIFY(qAbs(saved->rect.left() - 10) < 0.01);
        if (kind == int(CertificateObject::Kind::Picture)) {
            QCOMPARE(saved->picture.size(), QSize(40, 20));
            // As large as the picture is at its resolution: 96 dpi when it names none.
            QVERIFY(qAbs(saved->rect.width() - 40 / CertificateTemplate::pixelsPerMm) < 0.01);
            QVERIFY(qAbs(saved->rect.height() - 20 / CertificateTemplate::pixelsPerMm) < 0.01);
        }
    }

    void aPictureThatIsNoPictureIsRefused()
    {
        openWindow(copyOf(defaultTemplate));
        QVERIFY(writeFile(m_folder->filePath("Logo.png"), "kein Bild"));
        m_prompter->answer(m_folder->filePath("Logo.png"));
        m_window->findChild<QAction*>("insertPictureAction")->trigger();
        QCOMPARE(m_prompter->last().kind, "error");
        QVERIFY(m_prompter->last().text.contains("Logo.png"));
        QCOMPARE(m_window->scene()->objectItems().size(), 6);
        QVERIFY(!m_window->isModified());
    }

    void theSampleFillsThePage()
    {
        openWindow(copyOf(defaultTemplate));
        QCOMPARE(item("MemoName")->object().text, "Maximiliane-Josephine Wittelsbach-Schönborn");
        DesignerSample other = DesignerSample::builtIn(programEnvironment());
        other.label = "Kim";
        other.sources.participant = [](const QString& field) -> QVariant {
            return field == "Vorname" ? QVariant("Kim") : field == "Name" ? QVariant("Ay") : QVariant();
        };
        m_window->setSamples({DesignerSample::builtIn(programEnvironment()), other});
        auto* samples = m_window->findChild<QComboBox*>("sampleList");
        samples->setFocus();
        QTest::keyClick(samples, Qt::Key_Down);
        QCOMPARE(item("MemoName")->object().text, "Kim Ay");
        QVERIFY(!m_window->isModified());
    }

    void theRidersOfTheOpenTournamentAreTheSamples()
    {
        Tournament::create("Beispiele");
        programEnvironment().run.databaseName = "Beispiele";
        QVERIFY(m_prompter->passes(tournamentData().openDatabase(false)));
        Table& table = tournamentData().table();
        QVERIFY(Tournament::add(table, "Zander", "Ida", {{"Klasse", "4b"}, {"Zeit_S", 58.5}}));
        QVERIFY(Tournament::add(table, "Adler", "Tim", {{"Klasse", "4a"}}));
        const QList<DesignerSample> samples = DesignerSample::all(programEnvironment(), &tournamentData());
        tournamentData().closeDatabase();
        QCOMPARE(samples.size(), 3);
        QCOMPARE(samples.at(0).label, "Tim Adler (4a)");
        QCOMPARE(samples.at(1).label, "Ida Zander (4b)");
        QVERIFY(samples.at(2).label.contains("Wittelsbach"));
        openWindow(copyOf(defaultTemplate));
        m_window->setSamples(samples);
        QCOMPARE(item("MemoName")->object().text, "Tim Adler");
        // The same rule as printing: the tournament's date and a time in whole seconds.
        QCOMPARE(item("MemoDatum")->object().text, "12.5.2011");
        auto* list = m_window->findChild<QComboBox*>("sampleList");
        list->setCurrentIndex(1);
        QCOMPARE(item("MemoLeistung")->object().text, "Zeit: 58 s\nFehlerpunkte: 0");
    }

    void theZoomFollowsTheWheelAndTheFittingCommands()
    {
        openWindow(copyOf(defaultTemplate));
        DesignerView* view = m_window->view();
        const auto wheel = [view](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(view->viewport()->rect().center());
            QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &event);
        };
        wheel(120, Qt::ControlModifier);
        QVERIFY(view->zoom() > 1.1);
        wheel(-240, Qt::ControlModifier);
        QVERIFY(view->zoom() < 0.9);
        const double zoom = view->zoom();
        wheel(-120, Qt::NoModifier);
        QCOMPARE(view->zoom(), zoom);
        m_window->findChild<QAction*>("pageWidthAction")->trigger();
        const double pageWidth = 210 * view->pixelsPerMm();
        QVERIFY2(pageWidth <= view->viewport()->width() && pageWidth > view->viewport()->width() - 40,
            qPrintable(QStringLiteral("%1 %2").arg(pageWidth).arg(view->viewport()->width())));
        m_window->findChild<QAction*>("wholePageAction")->trigger();
        QVERIFY(145 * view->pixelsPerMm() <= view->viewport()->height());
        QVERIFY(210 * view->pixelsPerMm() <= view->viewport()->width());
        m_window->findChild<QAction*>("trueSizeAction")->trigger();
        QCOMPARE(view->zoom(), 1.0);
        QVERIFY(!m_window->isModified());
    }

    void aBarcodeTheSampleCannotFillSaysSo_data()
    {
        QTest::addColumn<QString>("barType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("start number as Code 128") << "bcCode128"
                                                  << "[Teilnehmer.Startnummer]" << false;
        QTest::newRow("surname as EAN-13") << "bcCodeEAN13"
                                           << "[Teilnehmer.Name]" << true;
        QTest::newRow("a kind not drawn") << "bcCodeMSI"
                                          << "123" << true;
    }
    void aBarcodeTheSampleCannotFillSaysSo()
    {
        QFETCH(QString, barType);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        const QString file = m_folder->filePath("Code.fr3");
        QVERIFY(writeFile(file,
            QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxBarCodeView Name=\"Code\" Width=\"200\" "
                           "Height=\"60\" BarType=\"%1\" Text=\"%2\"/></TfrxReportPage></TfrxReport>")
                .arg(barType, value)
                .toUtf8()));
        openWindow(file);
        QCOMPARE(m_window->note(), QString());
        select("Code");
        QCOMPARE(!m_window->note().isEmpty(), refused);
        m_window->scene()->clearSelection();
        QCOMPARE(m_window->note(), QString());
    }

    void hiddenObjectsAreShownAsNotPrinted()
    {
        const QString file = m_folder->filePath("Versteckt.fr3");
        QVERIFY(writeFile(file,
            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"Weg\" Width=\"200\" Height=\"30\" "
            "Visible=\"False\" Text=\"x\"/><TfrxMemoView Name=\"Da\" Top=\"100\" Width=\"200\" Height=\"30\" "
            "Text=\"y\"/></TfrxReportPage></TfrxReport>"));
        const QByteArray original = bytesOf(file);
        openWindow(file);
        QVERIFY(item("Weg"));
        QVERIFY(!item("Weg")->object().printable);
        QVERIFY(item("Da")->object().printable);
        select("Weg");
        // The panel tells what the file says: printable, only hidden.
        QVERIFY(field<QCheckBox>("printableField")->isChecked());
        QTest::keyClick(m_window->view(), Qt::Key_Right);
        QVERIFY(m_window->save());
        QByteArray expected = original;
        // A position the file did not give is added after the attributes it has.
        expected.replace("Text=\"x\"", "Text=\"x\" Left=\"" + TemplateEdits::pixelText(96 / 25.4).toUtf8() + "\"");
        expected += '\n'; // written, the file ends with a line break
        QCOMPARE(bytesOf(file), expected);
        QVERIFY(!savedObject(file, "Weg")->visible);
    }

    void thePanelChangesTheFont()
    {
        const QString file = copyOf(defaultTemplate);
        openWindow(file);
        select("MemoDatum");
        auto* bold = field<QCheckBox>("boldField");
        QVERIFY(bold->isChecked());
        bold->setFocus();
        QTest::keyClick(bold, Qt::Key_Space);
        QVERIFY(!item("MemoDatum")->object().font.bold());
        QCOMPARE(field<QFontComboBox>("familyField")->currentText(), "Arial");
        auto* points = field<QSpinBox>("pointsField");
        QCOMPARE(points->value(), 10);
        points->setFocus();
        points->selectAll();
        QTest::keyClicks(points, "16");
        QTest::keyClick(points, Qt::Key_Return);
        QCOMPARE(item("MemoDatum")->object().font.pointSizeF(), 16.0);
        const TemplateElement* element = m_window->document().element(item("MemoDatum")->path());
        QCOMPARE(element->attribute("Font.Height"), "-21");
        QCOMPARE(element->attribute("Font.Style"), "0");
        auto* left = field<QDoubleSpinBox>("leftField");
        left->setFocus();
        left->selectAll();
        QTest::keyClicks(left, "112,5");
        QTest::keyClick(left, Qt::Key_Return);
        QVERIFY(qAbs(item("MemoDatum")->rectMm().left() - 112.5) < 1e-4);
        QCOMPARE(m_window->undoStack()->count(), 3);
    }

    void undoBackToTheStartGivesTheFileAsItWas()
    {
        const QString file = copyOf(defaultTemplate);
        const QByteArray original = bytesOf(file);
        openWindow(file);
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_Left);
        QTest::keyClick(m_window->view(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(m_window->view(), Qt::Key_Right, Qt::ControlModifier);
        m_window->findChild<QAction*>("insertLineAction")->trigger();
        m_window->view()->setFocus();
        QTest::keyClick(m_window->view(), Qt::Key_Delete);
        select("MemoDatum");
        QTest::keyClick(m_window->view(), Qt::Key_Delete);
        QCOMPARE(m_window->scene()->objectItems().size(), 5);
        const int steps = m_window->undoStack()->count();
        QCOMPARE(steps, 6);
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(m_window->view(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!m_window->isModified());
        QVERIFY(m_window->document().document().save(file, nullptr));
        QCOMPARE(bytesOf(file), original);
        // Redone, the changes are back.
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(m_window->view(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_window->scene()->objectItems().size(), 5);
        QVERIFY(!item("MemoDatum"));
        QVERIFY(qAbs(item("MemoName")->rectMm().left() - 103) < 1e-4);
    }

    void savedPositionsReadBackWithinAHundredth_data()
    {
        QTest::addColumn<int>("tenthsLeft");
        QTest::addColumn<int>("millimetresDown");
        QTest::newRow("3 mm left") << 30 << 0;
        QTest::newRow("0.7 mm left, 2 mm down") << 7 << 2;
        QTest::newRow("13 tenths left, 1 mm down") << 13 << 1;
    }
    void savedPositionsReadBackWithinAHundredth()
    {
        QFETCH(int, tenthsLeft);
        QFETCH(int, millimetresDown);
        const QString file = copyOf(defaultTemplate);
        openWindow(file);
        select("MemoName");
        for (int step = 0; step < tenthsLeft % 10; ++step)
            QTest::keyClick(m_window->view(), Qt::Key_Left, Qt::ShiftModifier);
        for (int step = 0; step < tenthsLeft / 10; ++step)
            QTest::keyClick(m_window->view(), Qt::Key_Left);
        for (int step = 0; step < millimetresDown; ++step)
            QTest::keyClick(m_window->view(), Qt::Key_Down);
        QTest::keyClick(m_window->view(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_window->isModified());
        QCOMPARE(m_prompter->texts(), QStringList());
        const auto saved = savedObject(file, "MemoName");
        QVERIFY(saved);
        QVERIFY(qAbs(saved->rect.left() - (104 - tenthsLeft / 10.0)) < 0.01);
        QVERIFY(qAbs(saved->rect.top() - (83 + millimetresDown)) < 0.01);
        QVERIFY(qAbs(saved->rect.width() - 90) < 0.01);
    }

    void unknownContentOfTheFileStays()
    {
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<!-- made by hand -->\n"
                               "<TfrxReport Version=\"6.9\" ScriptText.Text=\"begin&#13;&#10;end.\" Zukunft=\"ja\">\n"
                               "  <TfrxDataPage Name=\"Data\" Height=\"1000\"/>\n"
                               "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" Eigen=\"1\">\n"
                               "    <TfrxMemoView Name=\"Memo1\" Left=\"37.79528\" Top=\"37.79528\" Width=\"200\" "
                               "Height=\"30\" Unbekannt=\"x\" Text=\"Hallo\">\n"
                               "      <TfrxHighlight Condition=\"Value &lt; 0\"/>\n"
                               "    </TfrxMemoView>\n"
                               "    <TfrxGaugeView Name=\"Gauge1\" Left=\"0\" Top=\"0\" Width=\"10\" Height=\"10\"/>\n"
                               "    <?engine keep?>\n"
                               "  </TfrxReportPage>\n"
                               "</TfrxReport>\n";
        const QString file = m_folder->filePath("Eigen.fr3");
        QVERIFY(writeFile(file, xml));
        openWindow(file);
        select("Memo1");
        QTest::keyClick(m_window->view(), Qt::Key_Right);
        QVERIFY(m_window->save());
        QByteArray expected = xml;
        expected.replace(
            "Left=\"37.79528\"", "Left=\"" + TemplateEdits::pixelText(37.79528 + 96 / 25.4).toUtf8() + "\"");
        QCOMPARE(QString::fromUtf8(bytesOf(file)), QString::fromUtf8(expected));
    }

    // A deleted object takes its line with it; a pasted one gets a line of its own, indented like the others.
    void deletingAndPastingKeepTheLayoutOfTheFile()
    {
        const QString file = copyOf(defaultTemplate);
        const QString original = QString::fromUtf8(bytesOf(file));
        openWindow(file);
        select("MemoDatum");
        QTest::keyClick(m_window->view(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_window->view(), Qt::Key_Delete);
        QVERIFY(m_window->save());
        QStringList lines = original.split('\n');
        const qsizetype dateLine = lines.indexOf(QRegularExpression(".*Name=\"MemoDatum\".*"));
        QVERIFY(dateLine > 0);
        const QString date = lines.takeAt(dateLine);
        QCOMPARE(QString::fromUtf8(bytesOf(file)), lines.join('\n'));
        QTest::keyClick(m_window->view(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(m_window->save());
        const QStringList saved = QString::fromUtf8(bytesOf(file)).split('\n');
        QCOMPARE(saved.size(), lines.size() + 1);
        const QString pasted = saved.at(dateLine + 4); // after the other objects of the band
        QVERIFY2(pasted.startsWith("      <TfrxMemoView Name=\"Memo1\" Left=\""), qPrintable(pasted));
        QCOMPARE(saved.at(dateLine + 5), "    </TfrxMasterData>");
        QVERIFY(date.startsWith("      <TfrxMemoView Name=\"MemoDatum\""));
    }

    void copyPasteAlignAndOrder()
    {
        openWindow(copyOf(defaultTemplate));
        select("MemoDatum");
        QTest::keyClick(m_window->view(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_window->view(), Qt::Key_V, Qt::ControlModifier);
        DesignerObjectItem* pasted = item("Memo1");
        QVERIFY(pasted);
        QVERIFY(pasted->isSelected());
        QVERIFY(qAbs(pasted->rectMm().left() - 120) < 1e-4);
        QVERIFY(qAbs(pasted->rectMm().top() - 77) < 1e-4);
        QCOMPARE(item("Memo1")->object().text, item("MemoDatum")->object().text);
        // Aligned with the date to the left of both.
        item("MemoDatum")->setSelected(true);
        m_window->findChild<QAction*>("alignLeftAction")->trigger();
        QVERIFY(qAbs(item("Memo1")->rectMm().left() - 115) < 1e-4);
        QVERIFY(qAbs(item("MemoDatum")->rectMm().left() - 115) < 1e-4);
        m_window->findChild<QAction*>("alignRightAction")->trigger();
        QVERIFY(qAbs(item("MemoDatum")->rectMm().left() - 115) < 1e-4);
        // Sent back, the copy is drawn before the name.
        select("Memo1");
        const int before = int(m_window->scene()->objectItems().indexOf(item("Memo1")));
        m_window->findChild<QAction*>("backAction")->trigger();
        QCOMPARE(int(m_window->scene()->objectItems().indexOf(item("Memo1"))), before - 1);
        QVERIFY(item("Memo1")->isSelected());
    }

    void closingWithChangesAsks_data()
    {
        QTest::addColumn<int>("answer"); // 100 Speichern, 101 Verwerfen, 102 Abbrechen, 0 Enter
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << 100 << true << true;
        QTest::newRow("discard") << 101 << true << false;
        QTest::newRow("cancel") << 102 << false << false;
        QTest::newRow("Enter neither saves nor discards") << 0 << false << false;
    }
    void closingWithChangesAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QString file = copyOf(defaultTemplate);
        const QByteArray original = bytesOf(file);
        openWindow(file);
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_Left);
        if (answer != 0)
            m_prompter->answer(answer);
        QTest::keyClick(m_window->view(), Qt::Key_Escape);
        QCOMPARE(m_prompter->last().kind, "task");
        QCOMPARE(m_prompter->last().buttons, QStringList({"&Speichern", "&Verwerfen", "Abbrechen"}));
        QCOMPARE(m_prompter->last().instruction, "Änderungen speichern?");
        QCOMPARE(m_window->isVisible(), !closed);
        QCOMPARE(bytesOf(file) != original, saved);
        QCOMPARE(m_window->isModified(), !saved);
    }

    void escapeInTheCloseQuestionKeepsEverything()
    {
        const QString file = copyOf(defaultTemplate);
        const QByteArray original = bytesOf(file);
        QtPrompter prompter;
        m_window = std::make_unique<DesignerWindow>(prompter, m_folder->path());
        QVERIFY(m_window->open(file));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_Left);
        QString asked;
        answerNextModal([&](QWidget* question) {
            asked = question->windowTitle();
            QTest::keyClick(question, Qt::Key_Escape);
        });
        m_window->reject();
        QCOMPARE(asked, "Formular");
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->isModified());
        QCOMPARE(bytesOf(file), original);
    }

    void closingWithoutChangesAsksNothing()
    {
        openWindow(copyOf(defaultTemplate));
        QTest::keyClick(m_window->view(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_prompter->texts(), QStringList());
    }

    void aReadOnlyTemplateIsSavedUnderAnotherName()
    {
        const QString file = copyOf(defaultTemplate);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const OrdinaryUser user(m_folder->path());
        openWindow(file);
        QVERIFY(m_window->isReadOnly());
        QVERIFY(m_window->windowTitle().contains("schreibgeschützt"));
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_Left);
        const QString other = m_folder->filePath("Meine Urkunde");
        m_prompter->answer(other);
        QTest::keyClick(m_window->view(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_prompter->last().kind, "save");
        QVERIFY(QFileInfo::exists(other + ".fr3"));
        QVERIFY(!m_window->isModified());
        QVERIFY(!m_window->isReadOnly());
        QCOMPARE(bytesOf(file), bytesOf(defaultTemplate));
        QVERIFY(savedObject(other + ".fr3", "MemoName"));
        QVERIFY(qAbs(savedObject(other + ".fr3", "MemoName")->rect.left() - 103) < 0.01);
    }

    void aFailedSaveKeepsTheChangesAndSaysWhy()
    {
        const QString file = copyOf(defaultTemplate);
        openWindow(file);
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_Left);
        // The folder is gone: the file cannot be written.
        m_window->document().setFileName(m_folder->filePath("fehlt/Urkunde.fr3"));
        QVERIFY(!m_window->save());
        QCOMPARE(m_prompter->last().kind, "error");
        QVERIFY(!m_prompter->last().text.isEmpty());
        QVERIFY(m_window->isModified());
        QCOMPARE(bytesOf(file), bytesOf(defaultTemplate));
    }

    // The file may be written but not its folder: the new file cannot be put beside it, and the old one stays.
    void aSaveThatFailsKeepsTheOldFile()
    {
        const QString folder = m_folder->filePath("Schreibschutz");
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/Urkunde.fr3";
        QVERIFY(QFile::copy(defaultTemplate, file));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        {
            const OrdinaryUser user(m_folder->path());
            openWindow(file);
            QVERIFY(!m_window->isReadOnly());
            select("MemoName");
            QTest::keyClick(m_window->view(), Qt::Key_Left);
            QVERIFY(!m_window->save());
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(m_prompter->last().kind, "error");
        QVERIFY2(m_prompter->last().text.contains("Urkunde.fr3"), qPrintable(m_prompter->last().text));
        QVERIFY(m_window->isModified());
        QCOMPARE(bytesOf(file), bytesOf(defaultTemplate));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"Urkunde.fr3"}));
    }

    void openingAnotherTemplateAsksForTheChangesFirst()
    {
        const QString file = copyOf(defaultTemplate);
        const QString other = copyOf(defaultTemplate, "Andere.fr3");
        openWindow(file);
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_Left);
        m_prompter->answer(102); // Abbrechen
        QTest::keyClick(m_window->view(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_prompter->last().kind, "task");
        QCOMPARE(m_window->document().fileName(), QFileInfo(file).absoluteFilePath());
        QVERIFY(m_window->isModified());
        m_prompter->answer(101); // Verwerfen
        m_prompter->answer(other);
        QTest::keyClick(m_window->view(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_prompter->last().kind, "file");
        // Looked for in the folder of the template that was open.
        QCOMPARE(m_prompter->last().text, QFileInfo(file).absolutePath());
        QCOMPARE(m_window->document().fileName(), QFileInfo(other).absoluteFilePath());
        QVERIFY(!m_window->isModified());
        QCOMPARE(m_window->undoStack()->count(), 0);
        QCOMPARE(bytesOf(file), bytesOf(defaultTemplate));
    }

    void aTemplateThatCannotBeReadNamesTheLine()
    {
        const QString file = m_folder->filePath("Kaputt.fr3");
        QVERIFY(
            writeFile(file, "<TfrxReport>\n<TfrxReportPage Name=\"Page1\">\n<TfrxMemoView Name=\"x\"\n</TfrxReport>"));
        DesignerWindow window(*m_prompter, m_folder->path());
        QVERIFY(!window.open(file));
        QCOMPARE(m_prompter->last().kind, "error");
        QVERIFY2(m_prompter->last().text.contains("Zeile 4"), qPrintable(m_prompter->last().text));
        QVERIFY(m_prompter->last().text.contains("Kaputt.fr3"));
    }

    void newTemplatesHaveTheChosenPaper_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4 hoch") << 0 << QSizeF(210, 297);
        QTest::newRow("A4 quer") << 1 << QSizeF(297, 210);
        QTest::newRow("A5") << 2 << QSizeF(148, 210);
        QTest::newRow("certificate") << 3 << QSizeF(210, 145);
    }
    void newTemplatesHaveTheChosenPaper()
    {
        QFETCH(int, format);
        QFETCH(QSizeF, size);
        openWindow(copyOf(defaultTemplate));
        auto* menu = m_window->findChild<QMenu*>("newMenu");
        QVERIFY(menu);
        menu->actions().at(format)->trigger();
        QCOMPARE(m_window->document().page(0).sizeMm, size);
        QVERIFY(m_window->document().formPage(0).participantBand());
        // Not saved yet: "Speichern" asks where, in the forms folder.
        m_prompter->answer(m_folder->filePath("Neu.fr3"));
        QVERIFY(m_window->save());
        QCOMPARE(m_prompter->last().text, QDir(m_folder->path()).filePath("Neue Urkunde.fr3"));
        QString error;
        const auto saved = CertificateTemplate::load(m_folder->filePath("Neu.fr3"), &error);
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(saved->pages.front().pageSizeMm, size);
    }

    void secondPageAndBandsAroundTheParticipants()
    {
        const QByteArray xml
            = "<TfrxReport>"
              "<TfrxReportPage Name=\"Vorne\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
              "TopMargin=\"10\">"
              "<TfrxPageHeader Name=\"Kopf\" Top=\"0\" Height=\"75.59055\">"
              "<TfrxMemoView Name=\"Schule\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" Text=\"Schule\"/>"
              "</TfrxPageHeader>"
              "<TfrxMasterData Name=\"Teilnehmer\" Top=\"100\" Height=\"377.95276\">"
              "<TfrxMemoView Name=\"Name\" Left=\"0\" Top=\"37.79528\" Width=\"300\" Height=\"30\" "
              "Text=\"[Teilnehmer.Name]\"/>"
              "</TfrxMasterData>"
              "<TfrxPageFooter Name=\"Fuss\" Top=\"900\" Height=\"37.79528\">"
              "<TfrxMemoView Name=\"Sponsor\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"Sponsor\"/>"
              "</TfrxPageFooter>"
              "<TfrxOverlay Name=\"Wasser\" Top=\"0\" Height=\"100\">"
              "<TfrxMemoView Name=\"Entwurf\" Left=\"377.95276\" Top=\"0\" Width=\"100\" Height=\"20\" "
              "Text=\"Entwurf\"/>"
              "</TfrxOverlay>"
              "</TfrxReportPage>"
              "<TfrxReportPage Name=\"Hinten\" PaperWidth=\"210\" PaperHeight=\"297\">"
              "<TfrxMemoView Name=\"Rueckseite\" Left=\"75.59055\" Top=\"75.59055\" Width=\"300\" Height=\"20\" "
              "Text=\"Rückseite\"/>"
              "</TfrxReportPage>"
              "</TfrxReport>";
        const QString file = m_folder->filePath("Zwei.fr3");
        QVERIFY(writeFile(file, xml));
        openWindow(file);
        auto* tabs = m_window->findChild<QTabBar*>("pageTabs");
        QCOMPARE(tabs->count(), 2);
        QVERIFY(tabs->isVisible());
        // Header at the top margin, the participant below it, the footer at the bottom margin.
        QVERIFY(item("Schule") && item("Name") && item("Sponsor") && item("Entwurf"));
        QVERIFY(qAbs(item("Schule")->rectMm().top() - 10) < 0.01);
        QVERIFY(qAbs(item("Name")->rectMm().top() - 40) < 0.01);
        QVERIFY(qAbs(item("Sponsor")->rectMm().top() - (297 - 10)) < 0.01);
        QVERIFY(qAbs(item("Entwurf")->rectMm().left() - 110) < 0.01);
        QCOMPARE(item("Name")->object().text, "Wittelsbach-Schönborn");
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Right);
        QCOMPARE(m_window->currentPage(), 1);
        QCOMPARE(m_window->scene()->objectItems().size(), 1);
        select("Rueckseite");
        QTest::keyClick(m_window->view(), Qt::Key_Down);
        QVERIFY(qAbs(item("Rueckseite")->rectMm().top() - 21) < 0.01);
        // Undone from the first page, the change of the back is undone there.
        m_window->setCurrentPage(0);
        m_window->undoStack()->undo();
        QCOMPARE(m_window->currentPage(), 1);
        QVERIFY(qAbs(item("Rueckseite")->rectMm().top() - 20) < 0.01);
    }

    void keysLeadToThePanelAndBack()
    {
        openWindow(copyOf(defaultTemplate));
        select("MemoName");
        QTest::keyClick(m_window->view(), Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>("nameField"));
        // Typing a name of its own there renames it; Tab goes on to the place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Teilnehmername");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(m_window->document().element(item("Teilnehmername")->path())->attribute("Name"), "Teilnehmername");
        QCOMPARE(QApplication::focusWidget(), field<QDoubleSpinBox>("leftField"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), m_window->view());
        QTest::keyClick(m_window->view(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(item("MemoName"));
        QVERIFY(!m_window->isModified());
    }

    void everyControlHasANameAndEveryCommandAMnemonic()
    {
        openWindow(copyOf(defaultTemplate));
        select("MemoName");
        QCOMPARE(unnamedControls({m_window.get()}), QString());
        // Alt and a letter opens a menu of the menu bar; a field with that letter would never be reached.
        const auto mnemonic = [](const QString& text) {
            const qsizetype at = text.indexOf('&');
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
        };
        QSet<QChar> menuLetters;
        for (QAction* menu : m_window->findChild<QMenuBar*>()->actions())
            menuLetters.insert(mnemonic(menu->text()));
        QCOMPARE(menuLetters.size(), 4);
        for (QLabel* label : m_window->findChildren<QLabel*>())
            QVERIFY2(!menuLetters.contains(mnemonic(label->text())), qPrintable(label->text()));
        for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>())
            QVERIFY2(!menuLetters.contains(mnemonic(button->text())), qPrintable(button->text()));
        for (QMenu* menu : m_window->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                // The variables are listed by their captions, too many for letters of their own.
                const bool variable = menu->objectName() == "variablesMenu"
                    || (menu->parent() && menu->parent()->objectName() == "variablesMenu");
                if (!action->isSeparator() && !variable)
                    QVERIFY2(action->text().contains('&'), qPrintable(action->text()));
            }
        }
    }
};

QTEST_MAIN(TestDesignerWindow)
#include "TestDesignerWindow.moc"
