#pragma once

#include <QLabel>

class DataSource;

// A label that shows one field of the current record.
class BoundLabel : public QLabel
{
    Q_OBJECT

public:
    BoundLabel(DataSource& source, const QString& field, QWidget* parent = nullptr);

    void showValue();

private:
    DataSource& m_source;
    QString m_field;
};
