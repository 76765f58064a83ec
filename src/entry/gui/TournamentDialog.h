#pragma once

#include <QDialog>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class TournamentSettings;

// The tournament data: organizer, address, numbers and the tournament date, and a page about
// certificate printing with the forms folder.
class TournamentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TournamentDialog(QWidget* parent = nullptr);

    // Shows the settings; on "&OK" copies the values back (the caller saves them).
    bool run(TournamentSettings& settings);

private:
    QWidget* buildEventPage();
    QWidget* buildCertificatePage();
    QLineEdit* addEdit(QGridLayout* grid, int row, const QString& label, const char* name);
    void openFormsFolder();

    QLineEdit* edName1 = nullptr;
    QLineEdit* edstrasse = nullptr;
    QLineEdit* edPLZ = nullptr;
    QLineEdit* edOrt = nullptr;
    QLineEdit* eTelefon = nullptr;
    QLineEdit* eFax = nullptr;
    QLineEdit* eEMail = nullptr;
    QLineEdit* eInternet = nullptr;
    QLineEdit* eVANummer = nullptr;
    QDateEdit* eWettkampfdatum = nullptr;
    QLabel* lbWettkampfjahr = nullptr;
};
