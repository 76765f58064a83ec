/*
 * Exercises the way a session finds the password for an encrypted table and what happens when a
 * table's password is changed. One encrypted table is created before the first test and is only
 * opened afterwards; the tests differ in the passwords and the request callback they give their
 * session. The password change works on a table in its own folder, since it rewrites the file.
 * Both parts look at the raw file as well, to see whether it is encrypted or unchanged.
 */
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableMaintenance.h"
#include "support/TableFixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// An unencrypted SQLite file begins with this readable text, while in an encrypted one the header
// is not readable. The zero byte that ends the header text in the file is not part of the
// comparison.
bool isPlain(const QString& path)
{
    return contents(path).startsWith("SQLite format 3");
}

} // namespace

// Passwords: the session's list, the password request, and changing a table's password.
class TestSession : public QObject
{
    Q_OBJECT

private:
    // Holds the table encrypted with geheim. The tests that use it expect that password and one
    // record, so none of them may change the file.
    QTemporaryDir m_dir;

    // Opens the fixture table with the session; returns its record count.
    int openWith(Session& session, const QString& folder = {})
    {
        // Database and table end with this call, but the session belongs to the caller, who can
        // look afterwards at the passwords it has kept.
        Database database(session);
        database.setFolder(folder.isEmpty() ? m_dir.path() : folder);
        Table table(database, TableFixture::definition());
        table.open();
        return table.recordCount();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Session creator;
        TableMaintenance::Properties properties = TableFixture::german();
        properties.encrypted = true;
        properties.password = QStringLiteral("geheim");
        TableFixture::create(m_dir.path(), creator,
            {{QStringLiteral("Muster"), QStringLiteral("Anna"), QStringLiteral("W 1"), 1}}, properties);
        QVERIFY(!isPlain(TableFixture::filePath(m_dir.path())));
    }

    void sessionPasswordsAreTriedWithoutAsking()
    {
        Session session;
        int requests = 0;
        session.setPasswordRequest([&](const QString&, bool) {
            ++requests;
            return QString();
        });
        // The password that does not fit is added first, so the session has to go on to the next
        // one instead of giving up or asking.
        session.addPassword(QStringLiteral("anderes"));
        session.addPassword(QStringLiteral("geheim"));
        QCOMPARE(openWith(session), 1);
        QCOMPARE(requests, 0);
    }

    void requestIsRepeatedUntilAPasswordFits()
    {
        Session session;
        // There are exactly as many answers as expected questions: falsch is refused, geheim fits.
        // A third question would find the list empty.
        QStringList answers {QStringLiteral("falsch"), QStringLiteral("geheim")};
        QStringList asked;
        QList<bool> refused;
        session.setPasswordRequest([&](const QString& path, bool answerRefused) {
            asked.append(path);
            refused.append(answerRefused);
            return answers.takeFirst();
        });
        QCOMPARE(openWith(session), 1);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first(), TableFixture::filePath(m_dir.path()));
        // The second question knows that the first answer did not fit, so it can say so.
        QCOMPARE(refused, QList<bool>({false, true}));
        // Only the password that fitted is kept: a wrong one would be tried (slowly) at every later open.
        QCOMPARE(session.passwords(), QStringList({QStringLiteral("geheim")}));
    }

    void givingUpFailsAndLeavesTheFile_data()
    {
        QTest::addColumn<QStringList>("answers");
        // An empty answer means that the user gives up. The second row shows that this also holds
        // after a wrong password, and the third installs no callback at all.
        QTest::newRow("empty answer") << QStringList {QString()};
        QTest::newRow("wrong, then empty") << QStringList {QStringLiteral("falsch"), QString()};
        QTest::newRow("no request") << QStringList();
    }

    void givingUpFailsAndLeavesTheFile()
    {
        QFETCH(QStringList, answers);
        const QByteArray before = contents(TableFixture::filePath(m_dir.path()));
        Session session;
        if (!answers.isEmpty())
            session.setPasswordRequest([&](const QString&, bool) { return answers.takeFirst(); });
        try {
            openWith(session);
            // QFAIL leaves the test function, so an open that succeeds cannot slip through to the
            // checks below.
            QFAIL("opened");
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), int(EngineError::PasswordRequired));
        }
        // The callback takes its answers out of this list, so an empty list proves that the
        // session asked again after falsch and stopped only at the empty answer.
        QVERIFY(answers.isEmpty());
        QCOMPARE(contents(TableFixture::filePath(m_dir.path())), before);
    }

    void passwordChangeRoundTrip()
    {
        QTemporaryDir dir;
        Session session;
        TableFixture::create(dir.path(), session,
            {{QStringLiteral("Muster"), QStringLiteral("Anna"), QStringLiteral("W 1"), 1},
                {QStringLiteral("Bauer"), QStringLiteral("Emil"), QStringLiteral("M 1"), 2}});
        const QString path = TableFixture::filePath(dir.path());
        // The order covers setting, changing and removing a password. Each turn starts from the
        // file the previous one left, and the empty last entry makes the table plain again.
        const QStringList passwords {QStringLiteral("erstes"), QStringLiteral("zweites"), QString()};
        for (const QString& password : passwords) {
            {
                // The inner block ends the maintenance object before the file is checked and
                // opened by another session.
                TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
                TableMaintenance::Properties properties = maintenance.properties();
                properties.encrypted = !password.isEmpty();
                properties.password = password;
                properties.description = QStringLiteral("Pedalo");
                maintenance.restructure(properties);
                QCOMPARE(maintenance.properties().password, password);
                QCOMPARE(maintenance.properties().description, QStringLiteral("Pedalo"));
                QCOMPARE(maintenance.formatVersion(), TableMaintenance::CurrentFormatVersion);
            }
            QCOMPARE(isPlain(path), password.isEmpty());
            QVERIFY(!QFile::exists(path + QStringLiteral(".neu")));
            // A new session knows just the current password and has no request callback, so a file
            // still locked with the previous password would fail to open.
            Session fresh;
            fresh.addPassword(password);
            QCOMPARE(openWith(fresh, dir.path()), 2);
        }
        // The last start number survives the rewrites.
        Database database(session);
        database.setFolder(dir.path());
        Table table(database, TableFixture::definition());
        table.open();
        table.last();
        table.deleteRecord();
        // The session is not given drittes by hand and has no callback. The later table.open
        // therefore depends on the session having learnt it from this restructure.
        TableMaintenance(session, dir.path(), QStringLiteral("teilnehmer"))
            .restructure({TableMaintenance::GermanLocale, 1, 0, true, QStringLiteral("drittes"), {}});
        // Drops the connection made before the restructure, so that the table is opened again on
        // the rewritten file.
        database.disconnect();
        table.open();
        table.insert();
        table.setValue(QStringLiteral("Name"), QStringLiteral("Neu"));
        table.setValue(QStringLiteral("Vorname"), QStringLiteral("Nora"));
        table.post();
        // Two records were created and one was deleted. Going by the remaining count would give 2;
        // the expected 3 shows that the counter itself was carried over.
        QCOMPARE(table.value(QStringLiteral("Nr")).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "TestSession.moc"
