#pragma once

#include <QWidget>

class Prompter;
class QLabel;
class TournamentData;

// The maintenance window's page "Kennwort": sets, changes or removes the password that protects
// the current database's table.
class PasswordPage : public QWidget
{
    Q_OBJECT

public:
    PasswordPage(TournamentData& data, Prompter& prompter, const QString& database, QWidget* parent = nullptr);

private:
    void change();
    void remove();

    Prompter& m_prompter;
    TournamentData& m_data;
    QString m_database;
};
