#include "dbadmin/ScramVerifier.h"

#include <QTest>

// Whether a role already has the password it is to be given.
class TestScramVerifier : public QObject
{
    Q_OBJECT

private slots:
    void passwordIsRecognised_data()
    {
        // Made with Python's hashlib and hmac from the salt "saltsaltsalt1234" and 4096 iterations.
        const QString verifier
            = "SCRAM-SHA-256$4096:c2FsdHNhbHRzYWx0MTIzNA==$ZCBflGSiwJe2mzPSNEbRKlQwQarrC+of5C7s8fVpIK"
              "k=:EGH8IRyTM9Qu3aXmRlsoA7e7N79viTZJiuVhQ+zSdAU=";
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::newRow("its password") << verifier << "Rad-Turnier-2026" << true;
        QTest::newRow("another") << verifier << "Rad-Turnier-2027" << false;
        QTest::newRow("case") << verifier << "rad-turnier-2026" << false;
        QTest::newRow("empty") << verifier << "" << false;
        QTest::newRow("other iterations") << QString(verifier).replace("4096", "4097") << "Rad-Turnier-2026" << false;
        QTest::newRow("an MD5 hash") << "md5a3556571e93b0d20722ba62be61e8c2d"
                                     << "Rad-Turnier-2026" << false;
        QTest::newRow("no password") << ""
                                     << "" << false;
        QTest::newRow("cut short") << verifier.left(60) << "Rad-Turnier-2026" << false;
    }

    void passwordIsRecognised()
    {
        QFETCH(QString, verifier);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        QCOMPARE(ScramVerifier::matches(verifier, password), matches);
    }
};

QTEST_GUILESS_MAIN(TestScramVerifier)
#include "TestScramVerifier.moc"
