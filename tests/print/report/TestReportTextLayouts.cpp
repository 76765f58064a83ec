#include "print/ListLayouts.h"
#include "print/report/ReportTextLayouts.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr double DotsPerMm = 300.0 / 25.4;

QImage blankPage()
{
    QImage image(qCeil(60.0 * DotsPerMm), qCeil(12.0 * DotsPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(DotsPerMm * 1000.0));
    image.setDotsPerMeterY(qRound(DotsPerMm * 1000.0));
    image.fill(Qt::white);
    return image;
}

QRectF deviceRect(const ReportItem& item)
{
    return QRectF(item.rect.topLeft() * DotsPerMm, item.rect.size() * DotsPerMm);
}

} // namespace

class TestReportTextLayouts : public QObject
{
    Q_OBJECT

private slots:
    void drawsARepeatedTextAsDrawTextDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<bool>("laidOut"); // false: left to drawText
        const QFont row = ListLayouts::arial(9);
        QTest::newRow("left") << "Muster, Max" << int(Qt::AlignLeft) << 40.0 << row << true;
        QTest::newRow("no alignment") << "17,25" << 0 << 20.0 << row << true;
        QTest::newRow("right") << "12." << int(Qt::AlignRight) << 8.2 << row << true;
        QTest::newRow("centred") << "23" << int(Qt::AlignHCenter) << 27.0 << row << true;
        QTest::newRow("bold heading") << "Gruppe  M 3" << int(Qt::AlignLeft) << 50.0 << ListLayouts::arial(12, true)
                                      << true;
        QTest::newRow("wider than its cell, clipped")
            << "Schmidt-Müller, Maximilian" << int(Qt::AlignLeft) << 10.0 << row << true;
        QTest::newRow("right and wider than its cell") << "Fehlerpunkte" << int(Qt::AlignRight) << 8.0 << row << true;
        QTest::newRow("right to left") << QStringLiteral("محمد علي") << int(Qt::AlignRight) << 30.0 << row << true;
        QTest::newRow("underlined") << "Jungen" << int(Qt::AlignLeft) << 40.0 << ListLayouts::arial(10, true, true)
                                    << false;
        QTest::newRow("trailing blanks") << "Gruppe  " << int(Qt::AlignRight) << 40.0 << row << false;
        QTest::newRow("line break") << "Muster,\nMax" << int(Qt::AlignLeft) << 40.0 << row << false;
        QTest::newRow("tab") << "Muster,\tMax" << int(Qt::AlignLeft) << 40.0 << row << false;
        QTest::newRow("ampersand") << "Meyer & Co" << int(Qt::AlignLeft) << 40.0 << row << false;
    }
    void drawsARepeatedTextAsDrawTextDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(double, widthMm);
        QFETCH(QFont, font);
        QFETCH(bool, laidOut);
        ReportItem item {ReportItem::Kind::Text, QRectF(5.3, 2.1, widthMm, 4.2), text, font, alignment, Qt::black, 0.0};
        PreparedReport report;
        report.pages.append(ReportPage {{item}});
        report.pages.append(ReportPage {{item}});
        ReportTextLayouts layouts(report);

        QImage expected = blankPage();
        QPainter plain(&expected);
        plain.setFont(font);
        plain.drawText(deviceRect(item), alignment | Qt::AlignTop, text);
        plain.end();

        // Twice: when it is laid out, and from the layout kept.
        for (int time = 0; time < 2; ++time) {
            QImage drawn = blankPage();
            QPainter painter(&drawn);
            painter.setFont(font);
            const bool drew = layouts.draw(painter, item, deviceRect(item));
            painter.end();
            QCOMPARE(drew, laidOut);
            if (drew)
                QVERIFY(drawn == expected);
        }
    }

    void aTextStandingOnceIsLeftToDrawText()
    {
        const ReportItem once {ReportItem::Kind::Text, QRectF(0, 0, 40, 5), QStringLiteral("Muster, Max"),
            ListLayouts::arial(9), 0, Qt::black, 0.0};
        PreparedReport report;
        report.pages.append(ReportPage {{once}});
        ReportTextLayouts layouts(report);
        QImage image = blankPage();
        QPainter painter(&image);
        painter.setFont(once.font);
        QVERIFY(!layouts.draw(painter, once, deviceRect(once)));
    }
};

QTEST_MAIN(TestReportTextLayouts)
#include "TestReportTextLayouts.moc"
