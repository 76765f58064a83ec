#include "print/certificate/BlankTemplate.h"
#include "print/certificate/CertificateRenderer.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateObjects.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// New templates of each size: they load as certificates load, give every participant a page of
// their own and print.
class TestBlankTemplate : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    static CertificateVariables rider(const QString& surname)
    {
        CertificateVariables::Sources sources;
        sources.participant = [surname](const QString& field) {
            return field == QLatin1String("Name") ? QVariant(surname) : QVariant();
        };
        return CertificateVariables(sources);
    }

    // Dark pixels of a page drawn at 4 dots per millimetre inside a rect given in millimetres.
    static int inkIn(const CertificatePage& page, const QRectF& mm)
    {
        constexpr double dotsPerMm = 4;
        QImage image(
            qCeil(page.sizeMm.width() * dotsPerMm), qCeil(page.sizeMm.height() * dotsPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CertificateRenderer::paintPage(painter, page, dotsPerMm, true);
        painter.end();
        int ink = 0;
        const QRect area(int(mm.left() * dotsPerMm), int(mm.top() * dotsPerMm), int(mm.width() * dotsPerMm),
            int(mm.height() * dotsPerMm));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    if (!area.contains(x, y))
                        return -1;
                    ++ink;
                }
            }
        }
        return ink;
    }

private slots:
    void blankTemplatesLoadAndPrint_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4 portrait") << int(BlankTemplate::Format::A4Portrait) << "A4 hoch" << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << int(BlankTemplate::Format::A4Landscape) << "A4 quer" << QSizeF(297, 210);
        QTest::newRow("A5") << int(BlankTemplate::Format::A5) << "A5" << QSizeF(148, 210);
        QTest::newRow("certificate") << int(BlankTemplate::Format::Certificate) << "Urkunde 210 × 145 mm"
                                     << QSizeF(210, 145);
    }

    void blankTemplatesLoadAndPrint()
    {
        QFETCH(int, format);
        QFETCH(QString, caption);
        QFETCH(QSizeF, size);
        const auto kind = BlankTemplate::Format(format);
        QVERIFY(BlankTemplate::formats().contains(kind));
        QCOMPARE(BlankTemplate::caption(kind), caption);
        TemplateDocument document = BlankTemplate::create(kind);
        TemplateElement& band = document.root.children[1].children[0];
        const QRectF nameRect(10, size.height() - 20, 60, 10);
        TemplateElement name = TemplateObjects::create(CertificateObject::Kind::Text, "MemoName", nameRect);
        TemplateObjects::setText(name, "[Teilnehmer.Name]");
        TemplateObjects::insertChild(band, 0, name);
        const QString file = m_folder.filePath(caption + ".fr3");
        QString error;
        QVERIFY2(document.save(file, &error), qPrintable(error));

        QStringList notes;
        const auto form = CertificateTemplate::load(file, &error, &notes);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(notes, QStringList());
        QCOMPARE(form->pages.size(), size_t(1));
        const CertificateTemplatePage& page = form->pages.front();
        QCOMPARE(page.pageSizeMm, size);
        QCOMPARE(page.printableAreaMm, QRectF(QPointF(), size));
        const CertificateBand* participants = page.participantBand();
        QVERIFY(participants);
        QVERIFY(std::abs(participants->heightMm - size.height()) < 1e-3);
        QCOMPARE(participants->objects.size(), size_t(1));

        const QStringList riders {"Adler", "Becker", "Cramer"};
        const auto pages = CertificateRenderer::prepare(*form, 3, [&](int row) { return rider(riders[row]); });
        QCOMPARE(pages.size(), size_t(3));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(pages[size_t(row)].sizeMm, size);
            QCOMPARE(pages[size_t(row)].objects.size(), size_t(1));
            QCOMPARE(pages[size_t(row)].objects.front().text, riders[row]);
            QVERIFY(inkIn(pages[size_t(row)], nameRect) > 20);
        }
        const QString pdf = m_folder.filePath("Urkunden.pdf");
        QVERIFY2(CertificateRenderer::writePdf(pages, pdf, m_folder.path(), "Pedalo", &error), qPrintable(error));
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().count("/Type /Page\n"), 3);
    }

    void eachFormatHasItsOwnCaption()
    {
        QStringList captions;
        for (const BlankTemplate::Format format : BlankTemplate::formats())
            captions << BlankTemplate::caption(format);
        QCOMPARE(captions, QStringList({"A4 hoch", "A4 quer", "A5", "Urkunde 210 × 145 mm"}));
    }
};

QTEST_MAIN(TestBlankTemplate)
#include "TestBlankTemplate.moc"
