#pragma once

#include <QWidget>

class QLabel;
class TournamentData;

// The maintenance window's page "Kennwort": sets, changes or removes the password that protects
// the current database's table.
class PasswordPage : public QWidget
{
    Q_OBJECT

public:
    PasswordPage(TournamentData& data, const QString& database, QWidget* parent = nullptr);

private:
    void change();
    void remove();

    TournamentData& m_data;
    QString m_database;
};
