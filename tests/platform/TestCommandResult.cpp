#include "platform/CommandResult.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

// The test table and QFETCH pass a CommandResult by its Qt metatype.
Q_DECLARE_METATYPE(CommandResult)

// A command's result is told the way each notice asks for, in order; a console gets plain text.
class TestCommandResult : public QObject
{
    Q_OBJECT

private slots:
    void noticesAreShownInOrderAndKind()
    {
        Prompter::TaskDialog dialog;
        dialog.instruction = QStringLiteral("Datensicherung durchgeführt");
        dialog.content = QStringLiteral("Datei:<BR><b>a.zip</b>");
        dialog.icon = Prompter::Icon::Information;
        CommandResult result;
        // Each call to tell can be chained onto the last, and the order of the chain is the order
        // expected from the prompter. The extra true on the error accounts for the single beep
        // counted below.
        result.tell(CommandResult::Notice::Kind::Message, QStringLiteral("eins"))
            .tell(CommandResult::Notice::Kind::Error, QStringLiteral("zwei"), true)
            .tell(dialog)
            .tell(CommandResult::Notice::Kind::Warning, QStringLiteral("vier"));

        ScriptedPrompter prompter;
        prompter.show(result);
        const QList<ScriptedPrompter::Shown>& shown = prompter.shown();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0].kind, QStringLiteral("message"));
        QCOMPARE(shown[1].kind, QStringLiteral("error"));
        QCOMPARE(shown[2].kind, QStringLiteral("task"));
        QCOMPARE(shown[2].instruction, dialog.instruction);
        QCOMPARE(shown[2].icon, Prompter::Icon::Information);
        QCOMPARE(shown[3].kind, QStringLiteral("warning"));
        QCOMPARE(prompter.beeps(), 1);
        // Notices are joined by a blank line. The dialog gives its instruction and content on
        // separate lines, with the break tag, here in capitals, turned into a newline and the bold
        // tags dropped.
        QCOMPARE(result.text(), QStringLiteral("eins\n\nzwei\n\nDatensicherung durchgeführt\nDatei:\na.zip\n\nvier"));
    }

    void aFailedStepDecidesTheOutcome_data()
    {
        QTest::addColumn<CommandResult>("step");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("done") << CommandResult::done(QStringLiteral("gut")) << true;
        QTest::newRow("failed") << CommandResult::failed(QStringLiteral("schlecht")) << false;
        QTest::newRow("cancelled") << CommandResult::cancelled() << false;
    }

    void aFailedStepDecidesTheOutcome()
    {
        QFETCH(CommandResult, step);
        QFETCH(bool, succeeds);
        CommandResult whole = CommandResult::done(QStringLiteral("vorher"));
        whole.details.append(QStringLiteral("Zeile 1"));
        whole.append(step);
        QCOMPARE(whole.succeeded(), succeeds);
        // The starting result brings one notice of its own. Counting the step's notices instead of
        // writing a fixed number keeps the check valid for a cancelled step too.
        QCOMPARE(whole.notices.size(), 1 + step.notices.size());
        QCOMPARE(whole.details, QStringList{QStringLiteral("Zeile 1")});
    }
};

QTEST_GUILESS_MAIN(TestCommandResult)
#include "TestCommandResult.moc"
