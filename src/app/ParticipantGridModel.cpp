/*
 * Presents the participants table to a view as read-only rows, reading a cell only when the view
 * asks for it; of the table's contents it keeps just the row count. Signals from the table and its
 * editor become model resets, row updates or a new current row. A failed read blanks the cells and
 * starts a timer, after which the view is told to ask again. The row count changes only inside a
 * reset, so view and model agree on it.
 */
#include "ParticipantGridModel.h"

#include "data/ParticipantColumn.h"
#include "data/Participants.h"

#include <QFont>
#include <QLocale>

ParticipantGridModel::ParticipantGridModel(Participants& participants, QObject* parent)
    : QAbstractTableModel(parent)
    , m_participants(participants)
{
    // Each failed read arms one retry. If that retry fails too, data() arms the next, so the tries
    // go on until a read succeeds.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(RetryMilliseconds);
    connect(&m_retryTimer, &QTimer::timeout, this, &ParticipantGridModel::retryReading);
    connect(&participants, &Participants::dataRefreshed, this, &ParticipantGridModel::reset);
    connect(&participants, &Participants::recordMoved, this, [this] { emit currentRowChanged(currentRow()); });
    connect(&participants.editor(), &ParticipantEditor::fieldChanged, this, [this] {
        const int row = currentRow();
        // Row -1, or a row beyond the last count, has no valid index to announce. The whole row is
        // repainted because the changed field is not looked at here.
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    reset();
}

// The position in this list is the column number in the view, and buildGrid stretches column 1, so
// a reordering affects both.
const QList<ParticipantGridModel::Column>& ParticipantGridModel::columns()
{
    static const QList<Column> list = {
        {ParticipantColumn::startNumber, QStringLiteral("Start-Nr."), 70, Qt::AlignCenter},
        {ParticipantColumn::fullName, QStringLiteral("Name"), 238, Qt::AlignLeft | Qt::AlignVCenter},
        {ParticipantColumn::className, QStringLiteral("Klasse"), 55, Qt::AlignCenter},
        {ParticipantColumn::group, QStringLiteral("Gruppe"), 50, Qt::AlignCenter},
        {ParticipantColumn::bicycleCheckPoints, QStringLiteral("FK"), 43, Qt::AlignCenter},
        {ParticipantColumn::taskPoints, QStringLiteral("WF"), 45, Qt::AlignCenter},
        {ParticipantColumn::timeSeconds, QStringLiteral("Zeit (s)"), 64, Qt::AlignCenter},
        {ParticipantColumn::totalPoints, QStringLiteral("Fehlerpunkte"), 70, Qt::AlignCenter},
    };
    return list;
}

void ParticipantGridModel::reset()
{
    // Counted before the reset starts: a count that cannot be read keeps the rows shown.
    int rows = 0;
    if (m_participants.isOpen()) {
        rows = m_participants.recordCount();
        // With 30 rows shown and a failed count, 30 rows stay; a closed table gives 0.
        if (m_participants.lastReadFailed())
            rows = m_rows;
    }
    beginResetModel();
    m_unreadable = false;
    m_rows = rows;
    endResetModel();
    // A reset clears the view's current index, so the row is announced again, and only after
    // endResetModel, when the new rows are valid.
    emit currentRowChanged(currentRow());
}

int ParticipantGridModel::currentRow() const
{
    // A record still being inserted has no row of its own in the grid, so -1 is reported, as for a
    // closed table.
    if (!m_participants.isOpen() || m_participants.editor().state() == ParticipantEditor::State::Insert)
        return -1;
    return m_participants.row();
}

int ParticipantGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ParticipantGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QString ParticipantGridModel::displayText(const QString& field, const QVariant& value)
{
    // A missing value stays blank and so differs from a real zero. A time of 83.5 becomes "83,50"
    // in a German locale.
    if (value.isNull())
        return {};
    if (field == ParticipantColumn::timeSeconds)
        return QLocale().toString(value.toDouble(), 'f', 2);
    return value.toString();
}

QVariant ParticipantGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount())
        return {};
    const Column& column = columns().at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (m_unreadable)
            return {};
        const QVariant value = m_participants.valueAt(index.row(), column.field);
        // Every read waits for the lock as long as the engine does: the other rows wait for the
        // next try instead of each waiting in turn.
        if (m_participants.lastReadFailed()) {
            // Set from a const method while the view is painting, so the remaining cells return
            // blank without touching the table.
            m_unreadable = true;
            m_retryTimer.start();
        }
        return displayText(column.field, value);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

void ParticipantGridModel::retryReading()
{
    m_unreadable = false;
    // With no rows the last index would be invalid. Otherwise the view asks again for the cells it
    // shows, which repeats the reads.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

QVariant ParticipantGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get the base class's default.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns().at(section).header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns().at(section).alignment);
    return {};
}
