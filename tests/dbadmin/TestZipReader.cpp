#include "dbadmin/ZipReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <zip.h>

class TestZipReader : public QObject
{
    Q_OBJECT

private slots:
    // libzip's English never reaches the user: each error is German, with the system's reason.
    void errorsAreToldInGerman_data()
    {
        QTest::addColumn<int>("zipCode");
        QTest::addColumn<int>("systemCode");
        QTest::addColumn<QString>("german");
        QTest::newRow("disk full while writing")
            << ZIP_ER_WRITE << ENOSPC << "Fehler beim Schreiben. Auf dem Datenträger ist kein Platz mehr frei.";
        QTest::newRow("no access")
            << ZIP_ER_OPEN << EACCES
            << "Die Datei kann nicht geöffnet werden. Der Zugriff wurde verweigert, es fehlt die "
               "Berechtigung.";
        QTest::newRow("no password") << ZIP_ER_NOPASSWD << 0
                                     << "Ein Eintrag ist verschlüsselt, und es wurde kein Kennwort angegeben.";
        QTest::newRow("not a zip") << ZIP_ER_NOZIP << 0 << "Die Datei ist kein Zip-Archiv.";
        QTest::newRow("inconsistent") << ZIP_ER_INCONS << 0 << "Das Zip-Archiv ist in sich widersprüchlich.";
        QTest::newRow("unknown code") << 999 << 0 << "Fehler der Zip-Bibliothek (Nummer 999).";
    }

    void errorsAreToldInGerman()
    {
        QFETCH(int, zipCode);
        QFETCH(int, systemCode);
        QFETCH(QString, german);
        zip_error_t error;
        zip_error_init(&error);
        zip_error_set(&error, zipCode, systemCode);
        QCOMPARE(ZipReader::errorText(&error), german);
        zip_error_fini(&error);
    }

    void anEncryptedEntryIsToldInGerman()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("verschluesselt.zip");
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        QVERIFY(zip);
        static const char content[] = "geheim";
        const zip_int64_t index
            = zip_file_add(zip, "Turnier/pedalo.ini", zip_source_buffer(zip, content, sizeof content, 0), 0);
        QVERIFY(index >= 0);
        if (zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, "Kennwort") != 0) {
            zip_discard(zip);
            QSKIP("libzip was built without encryption");
        }
        QCOMPARE(zip_close(zip), 0);

        ZipReader reader(path);
        QVERIFY(reader.isOpen());
        QVERIFY(!reader.read(0, [](QByteArrayView) { return true; }));
        QCOMPARE(reader.error(), "Ein Eintrag ist verschlüsselt, und es wurde kein Kennwort angegeben.");
    }

    void aMissingArchiveIsToldInGerman()
    {
        QTemporaryDir folder;
        const ZipReader reader(folder.filePath("fehlt.zip"));
        QVERIFY(!reader.isOpen());
        QCOMPARE(reader.error(), "Die Datei ist nicht vorhanden.");
    }
};

QTEST_GUILESS_MAIN(TestZipReader)
#include "TestZipReader.moc"
