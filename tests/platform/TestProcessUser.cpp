#include "platform/ProcessUser.h"

#include <QTest>
#include <unistd.h>

// Root takes on the server owner's identity for a setup and gets its own back afterwards, with
// its rights: its children and the tools that look at the process at its end depend on them.
class TestProcessUser : public QObject
{
    Q_OBJECT

private slots:
    void rootActsAsAnotherAndBack()
    {
        if (!ProcessUser::isRoot())
            QSKIP("only root may act as another user");
        const int postgres = ProcessUser::idOf(QStringLiteral("postgres"));
        QVERIFY(postgres > 0);
        QString error;
        QVERIFY2(ProcessUser::actAs(postgres, &error), qPrintable(error));
        QCOMPARE(ProcessUser::id(), postgres);
        QVERIFY(!ProcessUser::isRoot());
        ProcessUser::actAsStarter();
        QVERIFY(ProcessUser::isRoot());
        QCOMPARE(getegid(), getgid());
        // Root's rights are back: it may take on another identity again.
        QVERIFY2(ProcessUser::actAs(postgres, &error), qPrintable(error));
        ProcessUser::actAsStarter();
        QVERIFY(ProcessUser::isRoot());
    }

    void unknownUserIsRefusedInGerman()
    {
        QString error;
        if (ProcessUser::isRoot()) {
            QVERIFY(!ProcessUser::actAs(987654, &error));
            QCOMPARE(error, QStringLiteral("Den Benutzer mit der Nummer 987654 gibt es nicht."));
        }
        ProcessUser::actAsStarter();
        QCOMPARE(ProcessUser::id(), int(getuid()));
    }
};

QTEST_GUILESS_MAIN(TestProcessUser)
#include "TestProcessUser.moc"
