/*
 * Checks how a stored password entry is judged before and while a typed password is compared with
 * it. The memory and passes read from the Argon2 text decide whether the entry may be computed;
 * verify has to refuse one beyond the limits, and isDamaged has to report it. Rows placed exactly
 * at a limit and one step past it fix the borders, which differ between argon2id and argon2i.
 */
#include "platform/PasswordHash.h"

#include <QTest>

namespace {
// Made with crypto_pwhash_str("Tournier", opslimit 1000, memlimit 8 KiB): quick to compute, yet
// 250 times the passes the "sensitive" settings allow.
const QString manyPassesHash = QStringLiteral(
    "$argon2id$v=19$m=8,t=1000,p=1$dp8wQSnUw1SiyaCLDcIBtg$9WnAsHgG5V8SVB1R4gP8roMoxkAmt7VhNxeHvoo7M68");
// Holds the last two fields, salt and hash, each with its leading $, so a row needs to spell out
// just the settings in front.
const QString salt = QStringLiteral("$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
} // namespace

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    // Which stored values are computed at all is decided from the text alone.
    void costIsReadFromTheEncodedText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("opsLimit"); // -1: no well-formed hash
        QTest::addColumn<qint64>("memLimitBytes");
        QTest::addColumn<bool>("computable");
        // The text gives memory in KiB, the expected value is in bytes: 65536 KiB are 64 MiB, or
        // 64 << 20.
        QTest::newRow("as the program writes it")
            << "$argon2id$v=19$m=65536,t=2,p=1" + salt << qint64(2) << qint64(64 << 20) << true;
        // The factor is a qint64 before the multiplication, as 4 * (1 << 30) would overflow an
        // int.
        QTest::newRow("4 GiB, 1000 passes")
            << "$argon2id$v=19$m=4194304,t=1000,p=1" + salt << qint64(1000) << qint64(4) * (1 << 30) << false;
        QTest::newRow("4 GiB") << "$argon2id$v=19$m=4194304,t=2,p=1" + salt << qint64(2) << qint64(4) * (1 << 30)
                               << false;
        // Memory is tiny here, 8 KiB or 8192 bytes, so the passes alone must lead to the refusal.
        QTest::newRow("1000 passes") << manyPassesHash << qint64(1000) << qint64(8192) << false;
        // Both limits are inclusive: 1048576 KiB, which is 1 GiB, together with 4 passes is still
        // computed.
        QTest::newRow("at the sensitive limits")
            << "$argon2id$v=19$m=1048576,t=4,p=1" + salt << qint64(4) << (qint64(1) << 30) << true;
        QTest::newRow("one KiB beyond") << "$argon2id$v=19$m=1048577,t=4,p=1" + salt << qint64(4)
                                        << qint64(1048577) * 1024 << false;
        QTest::newRow("one pass beyond") << "$argon2id$v=19$m=1048576,t=5,p=1" + salt << qint64(5) << (qint64(1) << 30)
                                         << false;
        // argon2i has a border of its own, with half the memory, 512 MiB, but 8 passes, which
        // would be too many for argon2id.
        QTest::newRow("argon2i at its limits")
            << "$argon2i$v=19$m=524288,t=8,p=1" + salt << qint64(8) << (qint64(512) << 20) << true;
        QTest::newRow("argon2i one pass beyond")
            << "$argon2i$v=19$m=524288,t=9,p=1" + salt << qint64(9) << (qint64(512) << 20) << false;
        QTest::newRow("without version") << "$argon2id$m=65536,t=2,p=1" + salt << qint64(2) << qint64(64 << 20) << true;
        // Ten digits are still read, and even times 1024 they fit into 64 bits. The entry is
        // well-formed and refused for its cost.
        QTest::newRow("largest numbers") << "$argon2id$v=19$m=9999999999,t=9999999999,p=1" + salt << qint64(9999999999)
                                         << qint64(9999999999) * 1024 << false;
        // Twenty nines exceed 64 bits. The entry has to count as malformed, because a wrapped
        // number could look like a small cost.
        QTest::newRow("number too long") << "$argon2id$v=19$m=99999999999999999999,t=2,p=1" + salt << qint64(-1)
                                         << qint64(0) << false;
        QTest::newRow("negative passes") << "$argon2id$v=19$m=65536,t=-2,p=1" + salt << qint64(-1) << qint64(0)
                                         << false;
        QTest::newRow("settings cut off")
            << QStringLiteral("$argon2id$v=19$m=4194304") << qint64(-1) << qint64(0) << false;
        QTest::newRow("without hash") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA") << qint64(-1)
                                      << qint64(0) << false;
        // The whole text must match. A regular expression ending in $ would commonly accept one
        // final line break.
        QTest::newRow("line break behind") << "$argon2id$v=19$m=65536,t=2,p=1" + salt + "\n"
                                           << qint64(-1) << qint64(0) << false;
        QTest::newRow("argon2d") << "$argon2d$v=19$m=65536,t=2,p=1" + salt << qint64(-1) << qint64(0) << false;
        QTest::newRow("plain password") << QStringLiteral("Tournier") << qint64(-1) << qint64(0) << false;
    }

    void costIsReadFromTheEncodedText()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, opsLimit);
        QFETCH(qint64, memLimitBytes);
        QFETCH(bool, computable);
        const std::optional<PasswordHash::Cost> cost = PasswordHash::cost(stored);
        QCOMPARE(cost.has_value(), opsLimit >= 0);
        if (cost) {
            QCOMPARE(qint64(cost->opsLimit), opsLimit);
            QCOMPARE(qint64(cost->memLimitBytes), memLimitBytes);
        }
        // Checked for malformed rows as well: no cost means not computable.
        QCOMPARE(PasswordHash::isComputable(stored), computable);
    }

    void aHashOfTheProgramIsComputable()
    {
        const QString stored = PasswordHash::hash(QStringLiteral("Tournier"));
        // The settings used for new hashes must stay within the limits, or newly stored passwords
        // could not be opened.
        QVERIFY(PasswordHash::isComputable(stored));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("Tournier")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("tournier")));
    }

    // The right password does not open an entry whose settings are beyond the limits: it is
    // never computed, whatever is typed.
    void settingsBeyondTheLimitsLockForGood_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("right password, 1000 passes") << manyPassesHash << QStringLiteral("Tournier");
        // Typing the stored text must not open the entry, which would happen if a refused hash
        // were compared like a plain password.
        QTest::newRow("the entry itself typed") << manyPassesHash << manyPassesHash;
    }

    void settingsBeyondTheLimitsLockForGood()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!PasswordHash::verify(stored, typed));
    }

    // Only an entry that cannot be checked at all counts as damaged; a plain value is an
    // administrator's hand-written password.
    void damagedEntries_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("as the program writes it") << PasswordHash::hash(QStringLiteral("Tournier")) << false;
        QTest::newRow("well-formed") << "$argon2id$v=19$m=65536,t=2,p=1" + salt << false;
        QTest::newRow("plain password") << QStringLiteral("Tournier") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("1000 passes") << manyPassesHash << true;
        // The settings take 30 characters with the $ behind them, so 40 keep the settings and 10
        // characters of the salt but no hash.
        QTest::newRow("cut off") << manyPassesHash.left(40) << true;
        // Four Base64 characters hold 3 bytes, while Argon2 asks for a salt of at least 8.
        QTest::newRow("salt too short") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2Fs$aGFzaGhhc2hoYXNo") << true;
        // An unsupported kind is still recognised as a hash and so is not mistaken for a
        // hand-written password.
        QTest::newRow("argon2d") << "$argon2d$v=19$m=65536,t=2,p=1" + salt << true;
    }

    void damagedEntries()
    {
        QFETCH(QString, stored);
        QFETCH(bool, damaged);
        QCOMPARE(PasswordHash::isDamaged(stored), damaged);
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "TestPasswordHash.moc"
