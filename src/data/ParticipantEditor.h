#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class EngineError;
class Participants;
class Table;

// The editing side of the participants: the edit and insert states of the current participant,
// the values typed into it, saving, cancelling and deleting it. Nothing here throws; a refused
// command returns false with its reason in the participants' lastError() and is told through
// their failed() signal, so that one channel carries every failure of the table.
class ParticipantEditor : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    ParticipantEditor(Table& table, Participants& participants);

    State state() const;
    // In edit or insert state: typed values wait to be saved.
    bool isEditing() const { return state() == State::Edit || state() == State::Insert; }
    // The number of characters a text field holds; 0 for other fields.
    int fieldLength(const QString& field) const;

    // False when the participant cannot be edited; giving up on another station's lock and a
    // record changed by another station (told through the tournament data's hooks) end here too.
    bool edit();
    bool insert();
    bool post();
    void cancel();
    bool deleteRecord();
    // Hands a value to a field of the participant being edited; false when it was refused, with
    // the reason (the engine's or the field's own check) in `error`.
    bool assign(const QString& field, const QVariant& value, QString* error);

signals:
    // A field of the current participant got a new value while editing.
    void fieldChanged(const QString& field);
    // The table changed between inactive, browse, edit and insert.
    void stateChanged();

private:
    QString refusalText(const EngineError& failure, const QString& field, const QVariant& value) const;

    Table& m_table;
    Participants& m_participants;
};
