#include "RowsToCheckTable.h"

#include <QComboBox>
#include <QHeaderView>

namespace {
enum Column
{
    Row,
    Name,
    FirstName,
    ClassName,
    Note,
    Sex,
    Columns
};
}

RowsToCheckTable::RowsToCheckTable(QWidget* parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("rowsToCheckTable"));
    setAccessibleName(QStringLiteral("Zu prüfende Zeilen"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the choosers instead of from cell to cell.
    setTabKeyNavigation(false);
    setColumnCount(Columns);
    setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("Name"), QStringLiteral("Vorname"),
        QStringLiteral("Klasse"), QStringLiteral("Hinweis"), QStringLiteral("Geschlecht")});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
}

QStringList RowsToCheckTable::sexChoices()
{
    return {QString(), QStringLiteral("M"), QStringLiteral("W")};
}

QWidget* RowsToCheckTable::setRows(
    const QList<PupilImport::ReportedRow>& rows, const std::function<QString(int row)>& chosenSex)
{
    clearContents();
    setRowCount(int(rows.size()));
    QWidget* last = this;
    for (int i = 0; i < rows.size(); ++i) {
        const PupilImport::ReportedRow& row = rows.at(i);
        const QString note = row.imported ? row.reason : row.reason + QStringLiteral(" (wird ausgelassen)");
        const QStringList texts = {QString::number(row.record), row.name, row.firstName, row.className, note};
        for (int column = 0; column < texts.size(); ++column)
            setItem(i, column, new QTableWidgetItem(texts.at(column)));
        if (!row.sexUnread)
            continue;
        auto* chooser = new QComboBox(this);
        chooser->setObjectName(QStringLiteral("sexChooser%1").arg(row.record));
        chooser->addItems({QStringLiteral("offen lassen"), QStringLiteral("M"), QStringLiteral("W")});
        chooser->setToolTip(QStringLiteral("Geschlecht wählen oder offen lassen und später im Datenblatt eintragen"));
        QString who = row.name;
        if (!row.firstName.isEmpty())
            who += QStringLiteral(", ") + row.firstName;
        chooser->setAccessibleName(QStringLiteral("Geschlecht für Zeile %1 (%2)").arg(row.record).arg(who));
        chooser->setCurrentIndex(std::max(0, int(sexChoices().indexOf(chosenSex(row.record)))));
        const int record = row.record;
        connect(chooser, &QComboBox::activated, this,
            [this, record](int index) { emit sexChosen(record, sexChoices().value(index)); });
        setCellWidget(i, Sex, chooser);
        setTabOrder(last, chooser);
        last = chooser;
    }
    resizeColumnsToContents();
    return last;
}
