#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTimer>

class Participants;

// The main window's participant grid: rows are the participants in the current order and filter,
// fetched on demand, so the grid stays smooth with 100,000 participants. A row that cannot be read
// (another station holds the lock) shows empty cells; the participants say why once.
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

    explicit ParticipantGridModel(Participants& participants, QObject* parent = nullptr);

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
    // Rows that could not be read are tried again after a pause.
    void retryReading();
    static constexpr int RetryMilliseconds = 2000;

    Participants& m_participants;
    int m_rows = 0;
    // While rows cannot be read, painting asks for none until the retry.
    mutable bool m_unreadable = false;
    mutable QTimer m_retryTimer;
};
