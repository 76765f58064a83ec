#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;

// Names and dates a new tournament database. The name follows the date until the user types one.
class TfrmDBNew : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDBNew(const QDate& date, QWidget* parent = nullptr);

    QString name() const;
    QDate date() const;
    static QString presetName(const QDate& date);

    void accept() override;

private:
    QDateEdit* m_date = nullptr;
    QLineEdit* m_name = nullptr;
};
