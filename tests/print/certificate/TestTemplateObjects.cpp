#include "print/certificate/BlankTemplate.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"
#include "print/certificate/TemplateObjects.h"

#include <QTest>
#include <functional>

// Objects as the designer makes and changes them: each kind reads back as it was made, a place
// survives a save, and a change touches only the attributes of its property.
class TestTemplateObjects : public QObject
{
    Q_OBJECT

private:
    using Kind = CertificateObject::Kind;

    // A form whose band holds `object` between two others, with a comment and a setting the
    // program does not know.
    static QByteArray form(const QByteArray& object)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.0\">\n"
               "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"145\" Fremd=\"1\">\n"
               "    <TfrxMasterData Name=\"Teilnehmer\" Height=\"548.03150\">\n"
               "      <!-- von Hand -->\n"
               "      <TfrxLineView Name=\"Line1\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"26.45669\"/>\n"
               "      "
            + object
            + "\n"
              "      <TfrxMemoView Name=\"Memo2\" Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"b\"/>\n"
              "    </TfrxMasterData>\n"
              "  </TfrxReportPage>\n"
              "</TfrxReport>\n";
    }

    static TemplateDocument parsed(const QByteArray& xml)
    {
        QString error;
        const auto document = TemplateDocument::parse(xml, "Test.fr3", &error);
        if (!document)
            qFatal("%s", qPrintable(error));
        return *document;
    }

    // The first band of the form's page.
    static TemplateElement& band(TemplateDocument& document)
    {
        for (TemplateElement& page : document.root.children) {
            if (page.name == "TfrxReportPage")
                return page.children.front();
        }
        qFatal("no page");
    }

    static const CertificateObject* findIn(const CertificateTemplate& form, const QString& name)
    {
        for (const CertificateObject& object : form.pages.front().bands.front().objects) {
            if (object.name == name)
                return &object;
        }
        return nullptr;
    }

    static bool near(const QRectF& a, const QRectF& b, double within)
    {
        return std::abs(a.left() - b.left()) < within && std::abs(a.top() - b.top()) < within
            && std::abs(a.width() - b.width()) < within && std::abs(a.height() - b.height()) < within;
    }

    static QStringList changedKeys(const TemplateElement& before, const TemplateElement& after)
    {
        QStringList keys;
        for (const auto& [key, value] : after.attributes) {
            if (!before.hasAttribute(key) || before.attribute(key) != value)
                keys << key;
        }
        for (const auto& [key, value] : before.attributes) {
            if (!after.hasAttribute(key))
                keys << key;
        }
        return keys;
    }

    struct Change
    {
        const char* row;
        QByteArray object; // the element changed
        std::function<void(TemplateElement&)> apply;
        QStringList keys; // the attributes that may change
        std::function<bool(const CertificateObject&)> reads;
    };

    static const QByteArray& memo()
    {
        static const QByteArray element(
            "<TfrxMemoView Name=\"MemoName\" Left=\"393.07087\" Top=\"313.70079\" Width=\"340.15748\" "
            "Height=\"52.91339\" Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-19\" Font.Name=\"Arial\" "
            "Font.Style=\"1\" AutoWidth=\"True\" HAlign=\"haCenter\" ParentFont=\"False\" Frame.Typ=\"0\" "
            "Eigen.Sache=\"x &amp; y\" Text=\"[Teilnehmer.Vorname]\"/>");
        return element;
    }

    static const std::vector<Change>& changes()
    {
        using O = TemplateObjects;
        using Object = CertificateObject;
        static const std::vector<Change> table = {
            {"place", memo(), [](TemplateElement& e) { O::setGeometry(e, QRectF(12.34, 56.78, 90.12, 3.45)); },
                {"Left", "Top", "Width", "Height"},
                [](const Object& o) { return near(o.rect, QRectF(12.34, 56.78, 90.12, 3.45), 1e-4); }},
            {"font family", memo(), [](TemplateElement& e) { O::setFontFamily(e, "Times New Roman"); }, {"Font.Name"},
                [](const Object& o) { return o.font.families().first() == "Times New Roman"; }},
            {"font size", memo(), [](TemplateElement& e) { O::setFontPoints(e, 12); }, {"Font.Height"},
                [](const Object& o) { return o.font.pointSizeF() == 12; }},
            {"font size written as size too",
                "<TfrxMemoView Name=\"M\" Font.Size=\"10.5\" Font.Height=\"-14\" Text=\"a\"/>",
                [](TemplateElement& e) { O::setFontPoints(e, 13); }, {"Font.Height", "Font.Size"},
                [](const Object& o) { return o.font.pointSizeF() == 13; }},
            {"not bold", memo(), [](TemplateElement& e) { O::setFontBold(e, false); }, {"Font.Style"},
                [](const Object& o) { return !o.font.bold() && !o.font.italic(); }},
            {"italic keeps bold", memo(), [](TemplateElement& e) { O::setFontItalic(e, true); }, {"Font.Style"},
                [](const Object& o) { return o.font.bold() && o.font.italic(); }},
            {"underline", memo(), [](TemplateElement& e) { O::setFontUnderline(e, true); }, {"Font.Style"},
                [](const Object& o) { return o.font.underline() && o.font.bold(); }},
            {"font of the band becomes its own",
                "<TfrxMemoView Name=\"M\" ParentFont=\"True\" Font.Style=\"0\" Text=\"a\"/>",
                [](TemplateElement& e) { O::setFontBold(e, true); }, {"Font.Style", "ParentFont"},
                [](const Object& o) { return o.font.bold(); }},
            {"font colour", memo(), [](TemplateElement& e) { O::setFontColor(e, QColor(255, 0, 0)); }, {"Font.Color"},
                [](const Object& o) { return o.fontColor == QColor(255, 0, 0); }},
            {"fill", memo(), [](TemplateElement& e) { O::setFillColor(e, QColor(0, 0, 255)); }, {"Color"},
                [](const Object& o) { return o.fill == QColor(0, 0, 255); }},
            {"no fill where there was none", memo(), [](TemplateElement& e) { O::setFillColor(e, QColor()); }, {},
                [](const Object& o) { return !o.fill.isValid(); }},
            {"fill removed", "<TfrxMemoView Name=\"M\" Color=\"16777215\" Text=\"a\"/>",
                [](TemplateElement& e) { O::setFillColor(e, QColor()); }, {"Color"},
                [](const Object& o) { return !o.fill.isValid(); }},
            {"right and middle", memo(),
                [](TemplateElement& e) { O::setAlignment(e, Qt::AlignRight | Qt::AlignVCenter); }, {"HAlign", "VAlign"},
                [](const Object& o) { return o.alignment == (Qt::AlignRight | Qt::AlignVCenter); }},
            {"left and top add nothing", memo(),
                [](TemplateElement& e) { O::setAlignment(e, Qt::AlignLeft | Qt::AlignTop); }, {"HAlign"},
                [](const Object& o) { return o.alignment == (Qt::AlignLeft | Qt::AlignTop); }},
            {"no word wrap", memo(), [](TemplateElement& e) { O::setWordWrap(e, false); }, {"WordWrap"},
                [](const Object& o) { return !o.wordWrap; }},
            {"not widening", memo(), [](TemplateElement& e) { O::setAutoWidth(e, false); }, {"AutoWidth"},
                [](const Object& o) { return !o.autoWidth; }},
            {"frame all round", memo(),
                [](TemplateElement& e) { O::setFrameSides(e, Object::FrameLeft | Object::FrameTop); }, {"Frame.Typ"},
                [](const Object& o) { return o.frameSides == (Object::FrameLeft | Object::FrameTop); }},
            {"frame sides by name stay names", "<TfrxMemoView Name=\"M\" Frame.Typ=\"ftLeft, ftRight\" Text=\"a\"/>",
                [](TemplateElement& e) { O::setFrameSides(e, Object::FrameTop | Object::FrameBottom); }, {"Frame.Typ"},
                [](const Object& o) { return o.frameSides == (Object::FrameTop | Object::FrameBottom); }},
            {"frame width", memo(), [](TemplateElement& e) { O::setFrameWidth(e, 0.5); }, {"Frame.Width"},
                [](const Object& o) { return std::abs(o.frameWidthMm - 0.5) < 1e-4; }},
            {"frame colour", memo(), [](TemplateElement& e) { O::setFrameColor(e, QColor(0, 128, 0)); },
                {"Frame.Color"}, [](const Object& o) { return o.frameColor == QColor(0, 128, 0); }},
            {"shown only", memo(), [](TemplateElement& e) { O::setPrintable(e, false); }, {"Printable"},
                [](const Object& o) { return !o.printable; }},
            {"name", memo(), [](TemplateElement& e) { O::setName(e, "MemoVorname"); }, {"Name"},
                [](const Object& o) { return o.name == "MemoVorname"; }},
            {"tag", memo(), [](TemplateElement& e) { O::setTag(e, 3); }, {"Tag"},
                [](const Object& o) { return o.tag == 3; }},
            {"text of two lines", memo(), [](TemplateElement& e) { O::setText(e, "Zeile <1> & \"2\"\r\nZweite"); },
                {"Text"}, [](const Object& o) { return o.text == "Zeile <1> & \"2\"\r\nZweite"; }},
            {"text kept in its attribute", "<TfrxMemoView Name=\"M\" Memo.UTF8W=\"alt\"/>",
                [](TemplateElement& e) { O::setText(e, "Größe"); }, {"Memo.UTF8W"},
                [](const Object& o) { return o.text == "Größe"; }},
            {"text in UTF-8 bytes", "<TfrxMemoView Name=\"M\" Memo.UTF8=\"alt\"/>",
                [](TemplateElement& e) { O::setText(e, "Größe"); }, {"Memo.UTF8"},
                [](const Object& o) { return o.text == "Größe"; }},
            {"barcode of a variable",
                "<TfrxBarCodeView Name=\"B\" BarType=\"bcCode128\" Expression=\"&lt;Teilnehmer.Startnummer&gt;\"/>",
                [](TemplateElement& e) { O::setText(e, "[Teilnehmer.Name]"); }, {"Text", "Expression"},
                [](const Object& o) { return o.text == "[Teilnehmer.Name]"; }},
            {"barcode of a fixed value",
                "<TfrxBarCodeView Name=\"B\" BarType=\"bcCode128\" Expression=\"&lt;Teilnehmer.Startnummer&gt;\"/>",
                [](TemplateElement& e) { O::setText(e, "4711"); }, {"Text", "Expression"},
                [](const Object& o) { return o.text == "4711"; }},
            {"barcode type", "<TfrxBarCodeView Name=\"B\" BarType=\"bcCode128\" Text=\"1\"/>",
                [](TemplateElement& e) { O::setBarcodeType(e, BarcodeType::Ean13); }, {"BarType"},
                [](const Object& o) { return o.barcodeType == BarcodeType::Ean13; }},
            {"unticked", "<TfrxCheckBoxView Name=\"C\" Frame.Typ=\"15\"/>",
                [](TemplateElement& e) { O::setChecked(e, false); }, {"Checked"},
                [](const Object& o) { return !o.checked; }},
        };
        return table;
    }

private slots:
    void createdObjectsReadBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("text") << int(Kind::Text) << QRectF(104, 83, 90, 14);
        QTest::newRow("line across") << int(Kind::Line) << QRectF(10.5, 20.25, 80, 0);
        QTest::newRow("line down") << int(Kind::Line) << QRectF(0, 0, 0, 7);
        QTest::newRow("slanting line") << int(Kind::Line) << QRectF(5, 5, 30, 20);
        QTest::newRow("rectangle") << int(Kind::Shape) << QRectF(1.23, 4.56, 7.89, 10.11);
        QTest::newRow("picture") << int(Kind::Picture) << QRectF(150, 5, 40, 30);
        QTest::newRow("check box") << int(Kind::CheckBox) << QRectF(20, 100, 5, 5);
        QTest::newRow("barcode") << int(Kind::Barcode) << QRectF(10, 120, 50, 15);
    }

    // Made, put into a form, saved and read as certificates read it: the same object.
    void createdObjectsReadBack()
    {
        QFETCH(int, kind);
        QFETCH(QRectF, rect);
        TemplateDocument document = BlankTemplate::create(BlankTemplate::Format::Certificate);
        const QString name = TemplateObjects::uniqueName(document.root, Kind(kind));
        TemplateObjects::insertChild(band(document), 0, TemplateObjects::create(Kind(kind), name, rect));
        QCOMPARE(TemplateObjects::kindOf(band(document).children.front()), std::optional<Kind>(Kind(kind)));
        QString error;
        QStringList notes;
        const auto form = CertificateTemplate::fromDocument(parsed(document.toXml()), "Neu.fr3", &error, &notes);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(notes, QStringList());
        const CertificateObject* object = findIn(*form, name);
        QVERIFY(object);
        QCOMPARE(int(object->kind), kind);
        QVERIFY2(near(object->rect, rect, 1e-3),
            qPrintable(QStringLiteral("%1 %2 %3 %4")
                           .arg(object->rect.left())
                           .arg(object->rect.top())
                           .arg(object->rect.width())
                           .arg(object->rect.height())));
        QVERIFY(object->printable);
        QCOMPARE(object->tag, 0);
        switch (Kind(kind)) {
        case Kind::Text:
            QCOMPARE(object->font.families().first(), QStringLiteral("Arial"));
            QCOMPARE(object->font.pointSizeF(), 10.0);
            QVERIFY(!object->font.bold());
            QCOMPARE(object->text, QString());
            QCOMPARE(object->alignment, Qt::AlignLeft | Qt::AlignTop);
            QVERIFY(object->wordWrap);
            QVERIFY(!object->autoWidth);
            break;
        case Kind::Line:
            QCOMPARE(object->diagonal, rect.width() != 0 && rect.height() != 0);
            break;
        case Kind::Shape:
            QCOMPARE(object->shape, CertificateObject::Shape::Rectangle);
            break;
        case Kind::Picture:
            QVERIFY(object->picture.isNull());
            break;
        case Kind::CheckBox:
            QVERIFY(!object->checked);
            QCOMPARE(object->frameSides, 15);
            break;
        case Kind::Barcode:
            QCOMPARE(object->barcodeType, BarcodeType::Code128);
            QCOMPARE(object->text, QStringLiteral("[Teilnehmer.Startnummer]"));
            QVERIFY(object->showText);
            break;
        }
    }

    void placeSurvivesASave_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("hundredths") << QRectF(12.34, 56.78, 90.12, 3.45);
        QTest::newRow("thousandths") << QRectF(0.001, 199.999, 0.013, 144.987);
        QTest::newRow("a third") << QRectF(1.0 / 3, 2.0 / 3, 10.0 / 3, 100.0 / 3);
        QTest::newRow("whole page") << QRectF(0, 0, 210, 145);
        QTest::newRow("moved by 0.1 mm from the file's place") << QRectF(103.9, 83, 90, 14);
        QTest::newRow("line drawn leftwards") << QRectF(50, 10, -20.005, 0);
    }

    void placeSurvivesASave()
    {
        QFETCH(QRectF, rect);
        TemplateDocument document = parsed(form(memo()));
        TemplateElement& element = band(document).children[1];
        TemplateObjects::setGeometry(element, rect);
        QVERIFY(near(TemplateObjects::geometry(element), rect, 1e-4));
        TemplateDocument again = parsed(document.toXml());
        QVERIFY(near(TemplateObjects::geometry(band(again).children[1]), rect, 1e-4));
        const auto object = CertificateTemplate::objectOf(band(again).children[1]);
        QVERIFY(object);
        QVERIFY(near(object->rect, rect, 1e-4));
        // Written again unchanged, it stays the same text.
        TemplateObjects::setGeometry(band(again).children[1], TemplateObjects::geometry(band(again).children[1]));
        QCOMPARE(again.toXml(), document.toXml());
    }

    void changeTouchesOnlyItsAttributes_data()
    {
        QTest::addColumn<int>("change");
        for (size_t index = 0; index < changes().size(); ++index)
            QTest::newRow(changes()[index].row) << int(index);
    }

    void changeTouchesOnlyItsAttributes()
    {
        QFETCH(int, change);
        const Change& row = changes()[size_t(change)];
        const QByteArray original = form(row.object);
        TemplateDocument document = parsed(original);
        QCOMPARE(document.toXml(), original);
        TemplateElement& element = band(document).children[1];
        const TemplateElement before = element;
        row.apply(element);
        QStringList changed = changedKeys(before, element);
        changed.sort();
        QStringList allowed = row.keys;
        allowed.sort();
        for (const QString& key : changed)
            QVERIFY2(allowed.contains(key), qPrintable("changed as well: " + key));
        const auto object
            = CertificateTemplate::objectOf(parsed(document.toXml()).root.children[0].children[0].children[1]);
        QVERIFY(object);
        QVERIFY(row.reads(*object));
        // With its attributes as they were, the file is the one read, byte for byte: the rest is untouched.
        QCOMPARE(element.name, before.name);
        QCOMPARE(element.children.size(), before.children.size());
        element.attributes = before.attributes;
        QCOMPARE(document.toXml(), original);
    }

    void namesAreUnique()
    {
        TemplateDocument document = parsed(form("<TfrxMemoView Name=\"memo1\"/><TfrxBarCodeView Name=\"BarCode1\"/>"));
        QCOMPARE(TemplateObjects::uniqueName(document.root, Kind::Text), QStringLiteral("Memo3"));
        QCOMPARE(TemplateObjects::uniqueName(document.root, Kind::Line), QStringLiteral("Line2"));
        QCOMPARE(TemplateObjects::uniqueName(document.root, Kind::Barcode), QStringLiteral("BarCode2"));
        QCOMPARE(TemplateObjects::uniqueName(document.root, Kind::Shape), QStringLiteral("Shape1"));
        QCOMPARE(TemplateObjects::uniqueName(document.root, QStringLiteral("Page")), QStringLiteral("Page2"));
    }

    // A pasted copy stands beside the original, and neither it nor anything in it shares a name.
    void copiesGetNamesOfTheirOwn()
    {
        TemplateDocument document
            = parsed(form("<TfrxGroupBox Name=\"GroupBox1\" Left=\"37.79528\" Top=\"0\" Width=\"100\" Height=\"50\">"
                          "<TfrxMemoView Name=\"Memo1\" Left=\"1\" Top=\"1\" Width=\"10\" Height=\"10\" Text=\"a\"/>"
                          "<TfrxMemoView Name=\"Memo10\" Left=\"1\" Top=\"20\" Width=\"10\" Height=\"10\" Text=\"b\"/>"
                          "</TfrxGroupBox>"));
        const TemplateElement& memo2 = band(document).children[2];
        const TemplateElement memoCopy = TemplateObjects::duplicate(document.root, memo2, QPointF(5, 2.5));
        QCOMPARE(memoCopy.attribute("Name"), QStringLiteral("Memo3"));
        QVERIFY(near(TemplateObjects::geometry(memoCopy), TemplateObjects::geometry(memo2).translated(5, 2.5), 1e-4));
        QCOMPARE(memoCopy.attribute("Text"), QStringLiteral("b"));

        const TemplateElement& box = band(document).children[1];
        const TemplateElement boxCopy = TemplateObjects::duplicate(document.root, box, QPointF(0, 10));
        QCOMPARE(boxCopy.attribute("Name"), QStringLiteral("GroupBox2"));
        QCOMPARE(boxCopy.children.size(), size_t(2));
        QCOMPARE(boxCopy.children[0].attribute("Name"), QStringLiteral("Memo3"));
        QCOMPARE(boxCopy.children[1].attribute("Name"), QStringLiteral("Memo4"));
        // What is inside stands relative to the box and keeps its place there.
        QCOMPARE(boxCopy.children[1].attribute("Top"), QStringLiteral("20"));
        QVERIFY(std::abs(TemplateObjects::geometry(boxCopy).top() - 10) < 1e-4);
        QVERIFY(near(TemplateObjects::geometry(boxCopy).translated(0, -10), TemplateObjects::geometry(box), 1e-4));
        // The original is untouched.
        QCOMPARE(box.children[0].attribute("Name"), QStringLiteral("Memo1"));
    }

    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // empty: accepted
        QTest::newRow("free") << "MemoVorname"
                              << "";
        QTest::newRow("its own") << "Memo2"
                                 << "";
        QTest::newRow("its own in other case") << "MEMO2"
                                               << "";
        QTest::newRow("empty") << ""
                               << "nicht leer";
        QTest::newRow("digit first") << "1Memo"
                                     << "nicht mit einer Ziffer";
        QTest::newRow("umlaut") << "MemoGröße"
                                << "ohne Umlaute";
        QTest::newRow("blank") << "Memo Name"
                               << "geht nicht";
        QTest::newRow("another object's") << "line1"
                                          << "schon ein anderes Objekt";
        QTest::newRow("the band's") << "Teilnehmer"
                                    << "schon ein anderes Objekt";
    }

    void namesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const TemplateDocument document = parsed(form("<TfrxMemoView Name=\"Memo9\"/>"));
        const TemplateElement& memo2 = document.root.children[0].children[0].children[2];
        const auto refusal = TemplateObjects::nameRefusal(document.root, memo2, name);
        QCOMPARE(refusal.has_value(), !reason.isEmpty());
        if (refusal)
            QVERIFY2(refusal->contains(reason), qPrintable(*refusal));
    }

    // Taken out and put back, the file is as it was; a new object stands indented among its siblings.
    void childrenKeepTheTextAroundThem_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
    }

    void childrenKeepTheTextAroundThem()
    {
        QFETCH(int, index);
        const QByteArray original = form(memo());
        TemplateDocument document = parsed(original);
        TemplateElement taken = TemplateObjects::takeChild(band(document), size_t(index));
        QCOMPARE(band(document).children.size(), size_t(2));
        const QByteArray without = document.toXml();
        QVERIFY(!without.contains(taken.attribute("Name").toUtf8() + "\""));
        QVERIFY(!without.contains("\n      \n"));
        QVERIFY(without.contains("<!-- von Hand -->"));
        TemplateObjects::insertChild(band(document), size_t(index), taken);
        QCOMPARE(document.toXml(), original);

        TemplateObjects::insertChild(
            band(document), size_t(index), TemplateObjects::create(Kind::Text, "Memo7", QRectF(1, 2, 3, 4)));
        const QByteArray with = document.toXml();
        QVERIFY2(with.contains("\n      <TfrxMemoView Name=\"Memo7\" Left=\"3.77953\" Top=\"7.55906\""), with);
        QCOMPARE(parsed(with).toXml(), with);
        TemplateDocument again = parsed(with);
        QCOMPARE(TemplateObjects::kindOf(band(again).children[size_t(index)]), std::optional<Kind>(Kind::Text));
    }

    void firstObjectOfAnEmptyBandIsIndented()
    {
        TemplateDocument document = BlankTemplate::create(BlankTemplate::Format::A5);
        TemplateObjects::insertChild(
            band(document), 0, TemplateObjects::create(Kind::Line, "Line1", QRectF(0, 0, 10, 0)));
        QVERIFY2(document.toXml().contains("RowCount=\"0\">\n      <TfrxLineView Name=\"Line1\" Left=\"0\" Top=\"0\" "
                                           "Width=\"37.79528\" Height=\"0\"/>\n    </TfrxMasterData>"),
            document.toXml());
    }
};

QTEST_MAIN(TestTemplateObjects)
#include "TestTemplateObjects.moc"
