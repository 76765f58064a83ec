#pragma once

#include <QDate>
#include <QDialog>

class DateEdit;
class Prompter;
class QLineEdit;

// Names and dates a new tournament database. The name follows the date until the user types one.
class NewDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    NewDatabaseDialog(Prompter& prompter, const QDate& date, QWidget* parent = nullptr);

    QString name() const;
    QDate date() const;
    static QString presetName(const QDate& date);

    void accept() override;

private:
    Prompter& m_prompter;
    DateEdit* m_dateEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};
