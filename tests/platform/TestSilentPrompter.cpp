/*
 * Compares the plain text made from a dialog's HTML with the expected lines, one table row per
 * kind of markup: line breaks and emphasis are translated, and other text passes through.
 */
#include "platform/SilentPrompter.h"

#include <QTest>

// Where no window can be shown, a task dialog's simple HTML is printed as plain lines.
class TestSilentPrompter : public QObject
{
    Q_OBJECT

private slots:
    void contentBecomesPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        // Each break becomes one line feed, so two in a row leave an empty line.
        QTest::newRow("line breaks") << "Abhilfe:<br><br>Reparieren"
                                     << "Abhilfe:\n\nReparieren";
        QTest::newRow("line breaks in capitals") << "Abhilfe:<BR><Br>Reparieren"
                                                 << "Abhilfe:\n\nReparieren";
        QTest::newRow("closed line break") << "eins<br/>zwei<BR />drei"
                                           << "eins\nzwei\ndrei";
        QTest::newRow("emphasis") << "<b>fett</b> und <I>schräg</I>"
                                  << "fett und schräg";
        // Neither a lone > nor an unknown word in angle brackets is markup here; stripping
        // everything between brackets would lose the user's text.
        QTest::newRow("other text stays") << "Datei>Datensicherung>Reparieren <bitte>"
                                          << "Datei>Datensicherung>Reparieren <bitte>";
    }

    void contentBecomesPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(SilentPrompter::plainText(html), plain);
    }
};

QTEST_GUILESS_MAIN(TestSilentPrompter)
#include "TestSilentPrompter.moc"
