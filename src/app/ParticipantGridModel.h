#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class Table;

// The main window's participant grid over the table: rows are the records in the table's current
// order and filter, fetched on demand, so the grid stays smooth with 100,000 participants.
class ParticipantGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString header;
        int width;
        Qt::Alignment alignment;
    };

    explicit ParticipantGridModel(Table& table, QObject* parent = nullptr);

    static const QList<Column>& columns();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row of the table's current record, -1 when there is none.
    int currentRow() const;

signals:
    // The table's cursor moved to another record.
    void currentRowChanged(int row);

private:
    void reset();
    static QString displayText(const QString& field, const QVariant& value);

    Table& m_table;
    int m_rows = 0;
};
