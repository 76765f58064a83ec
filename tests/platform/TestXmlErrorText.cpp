#include "platform/XmlErrorText.h"

#include <QTest>
#include <QXmlStreamReader>

class TestXmlErrorText : public QObject
{
    Q_OBJECT

private slots:
    // Broken XML of each common kind is told in German, with the names Qt found.
    void faultsAreToldInGerman_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("german");
        QTest::newRow("cut short") << QByteArray("<a><b>") << "Die Daten enden mitten im XML.";
        QTest::newRow("empty") << QByteArray() << "Die Daten enden mitten im XML.";
        QTest::newRow("tags crossed") << QByteArray("<a><b></a></b>")
                                      << "Ein Element wird mit einem anderen Namen geschlossen, als es geöffnet wurde.";
        QTest::newRow("more after the end") << QByteArray("<a/><b/>") << "Nach dem Ende der Daten folgt noch etwas.";
        QTest::newRow("undeclared entity") << QByteArray("<a>&nix;</a>") << "Die Entität \"nix\" ist nicht vereinbart.";
        QTest::newRow("attribute twice") << QByteArray("<a x=\"1\" x=\"2\"/>")
                                         << "Das Attribut \"x\" steht zweimal im selben Element.";
        QTest::newRow("undeclared prefix")
            << QByteArray("<p:a/>") << "Das Namensraum-Präfix \"p\" ist nicht vereinbart.";
        QTest::newRow("character reference") << QByteArray("<a>&#0;</a>") << "Ein Zeichenverweis (&#…;) ist ungültig.";
    }

    void faultsAreToldInGerman()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, german);
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY(reader.hasError());
        QCOMPARE(XmlErrorText::describe(reader), german);
    }

    void textExpectedButElementFound()
    {
        QXmlStreamReader reader(QByteArray("<a>x<b/></a>"));
        reader.readNextStartElement();
        reader.readElementText();
        QCOMPARE(XmlErrorText::describe(reader), "Wo Text stehen muss, steht ein Element.");
    }
};

QTEST_GUILESS_MAIN(TestXmlErrorText)
#include "TestXmlErrorText.moc"
