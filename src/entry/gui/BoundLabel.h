#pragma once

#include <QLabel>

class Participants;

// A label that shows one field of the current record.
class BoundLabel : public QLabel
{
    Q_OBJECT

public:
    BoundLabel(Participants& participants, const QString& field, QWidget* parent = nullptr);

    void showValue();

private:
    Participants& m_participants;
    QString m_field;
};
