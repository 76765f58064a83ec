#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Template files as the schools have them: whatever a file holds, a save without a change gives
// the same document back, and a change touches only what was changed.
class TestTemplateDocument : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // The document as a namespace-aware reader sees it, one line per token: what two files must
    // share to mean the same.
    static QStringList meaning(const QByteArray& xml)
    {
        QXmlStreamReader reader(xml);
        QStringList tokens;
        QString text;
        const auto flushText = [&] {
            if (!text.isEmpty())
                tokens << "text " + text;
            text.clear();
        };
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isCharacters() && !reader.isCDATA()) {
                text += reader.text().toString();
                continue;
            }
            flushText();
            switch (reader.tokenType()) {
            case QXmlStreamReader::StartElement: {
                QString line = "start {" + reader.namespaceUri().toString() + "}" + reader.name().toString();
                for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations())
                    line += " xmlns:" + declaration.prefix().toString() + "=" + declaration.namespaceUri().toString();
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    line += " {" + attribute.namespaceUri().toString() + "}" + attribute.name().toString() + "=["
                        + attribute.value().toString() + "]";
                tokens << line;
                break;
            }
            case QXmlStreamReader::EndElement:
                tokens << "end " + reader.name().toString();
                break;
            case QXmlStreamReader::Characters:
                tokens << "cdata " + reader.text().toString();
                break;
            case QXmlStreamReader::Comment:
                tokens << "comment " + reader.text().toString();
                break;
            case QXmlStreamReader::ProcessingInstruction:
                tokens << "pi " + reader.processingInstructionTarget().toString() + " "
                        + reader.processingInstructionData().toString();
                break;
            case QXmlStreamReader::DTD:
                tokens << "dtd " + reader.text().toString().trimmed();
                break;
            case QXmlStreamReader::StartDocument:
                tokens << "document " + reader.documentVersion().toString()
                        + (reader.isStandaloneDocument() ? " standalone" : "");
                break;
            default:
                break;
            }
        }
        if (reader.hasError())
            tokens << "error " + reader.errorString();
        return tokens;
    }

    static QByteArray report(const QByteArray& inside, const QByteArray& rootAttributes = " Version=\"4.0\"")
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<TfrxReport" + rootAttributes + ">\n"
            + inside + "\n</TfrxReport>\n";
    }

private slots:
    // `meant` is the file as a reader that knows what the engine writes understands it; empty:
    // the original itself. `identical`: a file in the engine's own writing comes back byte for byte.
    void savingWithoutAChangeKeepsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("meant");
        QTest::addColumn<bool>("identical");
        const QByteArray memo = "<TfrxMemoView Name=\"Memo1\" Left=\"10\" Top=\"20\" Width=\"30\" Height=\"40\" "
                                "Text=\"Zeile 1&#13;&#10;Zeile 2\"/>";
        QTest::newRow("the program's own form") << report(
            "  <TfrxReportPage Name=\"Page1\">\n    <TfrxMasterData Name=\"Teilnehmer\" Height=\"100\">\n      " + memo
            + "\n    </TfrxMasterData>\n  </TfrxReportPage>")
                                                << QByteArray() << true;
        QTest::newRow("comments")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Vorlage der Schule -->\n<TfrxReport><!-- innen -->"
               "<TfrxReportPage Name=\"Page1\"><!--vor dem Text-->"
                + memo + "</TfrxReportPage></TfrxReport>\n<!-- danach -->\n"
            << QByteArray() << true;
        QTest::newRow("processing instructions") << QByteArray(
            "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a.xsl\"?>\n<TfrxReport><?engine hint=\"1\"?>"
            "<TfrxReportPage Name=\"Page1\"/><?leer?></TfrxReport>\n")
                                                 << QByteArray() << true;
        QTest::newRow("text and CDATA") << report(
            "<ScriptText>begin &lt; end &amp; \"x\"</ScriptText><Code><![CDATA[if a < b then <x>]]></Code>"
            "<TfrxReportPage Name=\"Page1\">gemischt<b/>Text</TfrxReportPage>")
                                        << QByteArray() << true;
        QTest::newRow("default namespace")
            << report("<TfrxReportPage Name=\"Page1\"/>", " xmlns=\"urn:larkwell:form\" Version=\"4.0\"")
            << QByteArray() << true;
        QTest::newRow("prefixed namespaces")
            << report("<TfrxReportPage Name=\"Page1\" d:Farbe=\"rot\"><d:Info xmlns:e=\"urn:e\" e:x=\"1\"/>"
                      "</TfrxReportPage>",
                   " xmlns:d=\"urn:d\" Version=\"4.0\"")
            << QByteArray() << true;
        QTest::newRow("entities")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE TfrxReport [<!ENTITY schule \"Grundschule am See\">]>\n"
                   "<TfrxReport Name=\"&schule;\" Zeichen=\"&lt;&gt;&amp;&quot;&apos;&#233;&#x20AC;\">&schule; &#65;"
                   "<TfrxReportPage Name=\"Page1\"/></TfrxReport>\n")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE TfrxReport [<!ENTITY schule \"Grundschule am See\">]>\n"
                   "<TfrxReport Name=\"Grundschule am See\" Zeichen=\"&lt;&gt;&amp;&quot;'é€\">Grundschule am See A"
                   "<TfrxReportPage Name=\"Page1\"/></TfrxReport>\n")
            << false;
        QTest::newRow("tabs and line breaks in attribute values")
            << report(
                   "<TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"M\" Text=\"a\tb\r\nc\nd\"/></TfrxReportPage>")
            << report("<TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"M\" Text=\"a&#9;b&#13;&#10;c&#10;d\"/>"
                      "</TfrxReportPage>")
            << false;
        QTest::newRow("single quotes and blanks in tags") << QByteArray(
            "<TfrxReport  Version = '4.0' ><TfrxReportPage Name='Page \"1\"'></TfrxReportPage></TfrxReport>")
                                                          << QByteArray() << false;
        QTest::newRow("unknown elements and attributes") << report(
            "<Datasets><item DataSet=\"frxDBDataset1\"/></Datasets><Variables><item Name=\" Schule\"/>"
            "</Variables><TfrxReportPage Name=\"Page1\" Neu=\"1\"><TfrxZukunft Name=\"Z\" A=\"1\" B=\"2\">"
            "<Tief Wert=\"x\"/></TfrxZukunft>"
            + memo + "</TfrxReportPage>") << QByteArray() << true;
        QTest::newRow("second page and group box") << report(
            "<TfrxReportPage Name=\"Vorderseite\"><TfrxMasterData Name=\"Teilnehmer\" Height=\"100\">"
            "<TfrxGroupBox Name=\"Box\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"100\">"
            + memo + "</TfrxGroupBox></TfrxMasterData></TfrxReportPage><TfrxReportPage Name=\"Rückseite\">" + memo
            + "</TfrxReportPage>") << QByteArray() << true;
        QTest::newRow("another encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<TfrxReport Name=\"Gr\xFC\xDF\"/>")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Name=\"Grüß\"/>") << false;
        QTest::newRow("byte order mark") << QByteArray(
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TfrxReport Name=\"Grüß\"/>\n")
                                         << QByteArray() << true;
    }

    void savingWithoutAChangeKeepsTheDocument()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, meant);
        QFETCH(bool, identical);
        QString error;
        const auto document = TemplateDocument::parse(original, "Alt.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        const QString file = m_folder.filePath("Gespeichert.fr3");
        QVERIFY2(document->save(file, &error), qPrintable(error));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray written = saved.readAll();
        const QStringList expected = meaning(meant.isEmpty() ? original : meant);
        QVERIFY(!expected.join('\n').contains("error "));
        QCOMPARE(meaning(written), expected);
        if (identical)
            QCOMPARE(written, original);
        // Read again, it gives the same file once more.
        const auto again = TemplateDocument::load(file, &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->toXml(), written);
    }

    // A change to one attribute changes that attribute, and not a byte around it.
    void changingAnAttributeKeepsEverythingElse()
    {
        const QByteArray original = report("<!-- Vorlage -->\n  <TfrxReportPage Name=\"Page1\" x:Neu=\"1\">\n"
                                           "    <TfrxMemoView Name=\"Memo1\" Zukunft=\"ja\" Text=\"alt\"/>\n"
                                           "    <![CDATA[roh]]><?pi daten?>\n  </TfrxReportPage>",
            " xmlns:x=\"urn:x\" Version=\"4.0\"");
        QString error;
        auto document = TemplateDocument::parse(original, "Alt.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        TemplateElement& memo = document->root.children.front().children.front();
        QCOMPARE(memo.name, QStringLiteral("TfrxMemoView"));
        memo.setAttribute("Text", "neu\tund <anders>\r\n");
        QByteArray expected = original;
        expected.replace("Text=\"alt\"", "Text=\"neu&#9;und &lt;anders&gt;&#13;&#10;\"");
        QCOMPARE(document->toXml(), expected);
    }

    // The engine's writing of tabs and line breaks inside a value: read as what they are.
    void literalTabsAndLineBreaksAreReadAsWritten()
    {
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"M\" "
                               "Text=\"Name:\t[Teilnehmer.Name]\r\nZeit: [Teilnehmer.Zeit]\" Hint='a\nb'/>"
                               "</TfrxReportPage></TfrxReport>";
        QString error;
        const auto document = TemplateDocument::parse(xml, "Tabs.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        const TemplateElement& memo = document->root.children.front().children.front();
        QCOMPARE(memo.attribute("Text"), QStringLiteral("Name:\t[Teilnehmer.Name]\r\nZeit: [Teilnehmer.Zeit]"));
        QCOMPARE(memo.attribute("Hint"), QStringLiteral("a\nb"));
        const auto form = CertificateTemplate::fromDocument(*document, "Tabs.fr3", &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.front().pageObjects.front().text, memo.attribute("Text"));
    }

    // A form with a namespace is a form after a save as before.
    void namespacedFormLoadsAfterASave()
    {
        const QByteArray xml = report("<TfrxReportPage Name=\"Page1\" p:Schule=\"1\" PaperWidth=\"100\" "
                                      "PaperHeight=\"50\"><p:Notiz p:Wer=\"Frau Kalb\"/></TfrxReportPage>",
            " xmlns=\"urn:form\" xmlns:p=\"urn:p\"");
        QString error;
        const auto document = TemplateDocument::parse(xml, "Ns.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        const auto again = TemplateDocument::parse(document->toXml(), "Ns.fr3", &error);
        QVERIFY2(again, qPrintable(error));
        QVERIFY(!meaning(again->toXml()).join('\n').contains("error "));
        const auto form = CertificateTemplate::fromDocument(*again, "Ns.fr3", &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->pages.front().pageSizeMm, QSizeF(100, 50));
    }
};

QTEST_MAIN(TestTemplateDocument)
#include "TestTemplateDocument.moc"
