#pragma once

#include "import/PupilImport.h"

#include <QTableWidget>
#include <functional>

// The rows of a class list the teacher should look at before the import: left out, imported
// with something missing or cut, and those whose sex is the teacher's to choose, with a chooser.
class RowsToCheckTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit RowsToCheckTable(QWidget* parent = nullptr);

    // Shows the rows; `chosenSex` gives the sex each chooser starts with. Returns the last
    // chooser, for the tab order behind it (or the table itself when there is none).
    QWidget* setRows(const QList<PupilImport::ReportedRow>& rows, const std::function<QString(int row)>& chosenSex);

    // What the chooser of a row offers, in its order: open, boy, girl.
    static QStringList sexChoices();

signals:
    // The teacher chose "M", "W", or empty to leave it open for the data sheet.
    void sexChosen(int row, const QString& sex);
};
