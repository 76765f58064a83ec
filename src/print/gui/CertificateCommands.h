#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CertificateSelection;
class Prompter;
class ProgramEnvironment;
class QWidget;
class TournamentData;

// The certificate commands: certificates of a template for the participants the user selects,
// and the choice of a template to change.
class CertificateCommands
{
public:
    // Looks for the template in the database folder, then in the forms folder (nothing happens
    // when neither has it), asks which participants get a certificate and shows their pages.
    static void showCertificates(
        TournamentData& data, Prompter& prompter, const QString& templateName, QWidget* parent);
    // The certificates of age groups in which everyone has ridden, without asking whom: group after
    // group in the order given, in one preview.
    static void showGroupCertificates(TournamentData& data, Prompter& prompter, const QString& templateName,
        const QStringList& groups, QWidget* parent);
    // Lets the user choose a template of the forms folder, which must be writable, and opens it
    // in the designer; the riders of `data`, when a tournament is open, are its samples.
    static void editTemplates(
        const ProgramEnvironment& environment, Prompter& prompter, QWidget* parent, TournamentData* data = nullptr);

private:
    static void showSelected(TournamentData& data, Prompter& prompter, const QString& templateFile,
        const CertificateSelection& selection, QWidget* parent);
    static void showSelected(TournamentData& data, Prompter& prompter, const QString& templateFile,
        const QList<CertificateSelection>& selections, QWidget* parent);
};
