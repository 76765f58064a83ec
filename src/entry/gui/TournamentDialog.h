#pragma once

#include <QDialog>

class Prompter;
class DateEdit;
class ProgramEnvironment;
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
    // The environment gives the forms folder and guards it with the administrator password.
    TournamentDialog(ProgramEnvironment& environment, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the settings; on "&OK" copies the values back (the caller saves them).
    bool run(TournamentSettings& settings);
    // A typed date that does not exist keeps the dialog open.
    void accept() override;
    // Escape and the close box ask about typed changes; "Abbrechen" alone drops them unasked.
    void reject() override;

signals:
    // "Formulare bearbeiten": the templates are edited by the printing side, which the caller connects.
    void editTemplatesRequested();

private:
    QWidget* buildEventPage();
    QWidget* buildCertificatePage();
    QLineEdit* addEdit(QGridLayout* grid, int row, const QString& label, const char* name);
    void addDeletionDate(QGridLayout* grid, int row);
    void openFormsFolder();
    // Every value as shown, to tell whether the user changed one.
    QStringList shownValues() const;

    Prompter& m_prompter;
    ProgramEnvironment& m_environment;
    QLineEdit* m_organizerEdit = nullptr;
    QLineEdit* m_streetEdit = nullptr;
    QLineEdit* m_postcodeEdit = nullptr;
    QLineEdit* m_townEdit = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QLineEdit* m_faxEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_websiteEdit = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    DateEdit* m_dateEdit = nullptr;
    QLabel* m_yearLabel = nullptr;
    DateEdit* m_deletionDateEdit = nullptr;
    // The user chose the deletion date (or the settings hold one): it no longer follows the tournament date.
    bool m_deletionDateSet = false;
    // The deletion date is being set to follow the tournament date, not by the user.
    bool m_followingDate = false;
    QStringList m_openedValues;
};
