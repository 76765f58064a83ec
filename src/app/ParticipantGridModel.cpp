#include "ParticipantGridModel.h"

#include "data/engine/DataSource.h"
#include "data/engine/Table.h"

#include <QFont>
#include <QLocale>

ParticipantGridModel::ParticipantGridModel(Table& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    DataSource& source = table.dataSource();
    connect(&source, &DataSource::dataRefreshed, this, &ParticipantGridModel::reset);
    connect(&source, &DataSource::recordMoved, this, [this] { emit currentRowChanged(currentRow()); });
    connect(&source, &DataSource::fieldChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    reset();
}

const QList<ParticipantGridModel::Column>& ParticipantGridModel::columns()
{
    static const QList<Column> list = {
        {QStringLiteral("Startnummer"), QStringLiteral("Start-Nr."), 70, Qt::AlignCenter},
        {QStringLiteral("NameVorname"), QStringLiteral("Name"), 238, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Klasse"), QStringLiteral("Klasse"), 55, Qt::AlignCenter},
        {QStringLiteral("Gruppe"), QStringLiteral("Gruppe"), 50, Qt::AlignCenter},
        {QStringLiteral("Punkte_FKontrolle"), QStringLiteral("FK"), 43, Qt::AlignCenter},
        {QStringLiteral("Punkte_Aufgaben"), QStringLiteral("WF"), 45, Qt::AlignCenter},
        {QStringLiteral("Zeit_S"), QStringLiteral("Zeit (s)"), 64, Qt::AlignCenter},
        {QStringLiteral("Punkte_Summe"), QStringLiteral("Fehlerpunkte"), 70, Qt::AlignCenter},
    };
    return list;
}

void ParticipantGridModel::reset()
{
    beginResetModel();
    m_rows = m_table.isOpen() ? m_table.recordCount() : 0;
    endResetModel();
    emit currentRowChanged(currentRow());
}

int ParticipantGridModel::currentRow() const
{
    if (!m_table.isOpen() || m_table.state() == Table::State::Insert)
        return -1;
    return m_table.row();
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
    if (value.isNull())
        return {};
    if (field == QLatin1String("Zeit_S"))
        return QLocale().toString(value.toDouble(), 'f', 2);
    return value.toString();
}

QVariant ParticipantGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount())
        return {};
    const Column& column = columns().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(column.field, m_table.valueAt(index.row(), column.field));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

QVariant ParticipantGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns().at(section).header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns().at(section).alignment);
    return {};
}
