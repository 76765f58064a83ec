#pragma once

#include "print/certificate/CertificateRenderer.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

class TournamentData;

// Which participants get a certificate; empty texts and bounds of 0 or less select everyone.
// Participants who have not ridden are left out unless asked for.
struct CertificateSelection
{
    QString group;
    QString sex; // "M", "W" or empty
    QString className;
    QString school;
    int fromNumber = -1;
    int toNumber = -1;
    bool withoutResult = false;
};

// The certificate run: the template found, the participants selected, the pages prepared.
class CertificatePrint
{
public:
    struct Batch
    {
        QString sql;
        QVariantList params;
    };

    // A template of that file name in the database folder, else in the forms folder; empty when neither has one.
    static QString findTemplate(const QString& fileName, const QString& databaseFolder, const QString& formsFolder);
    // The participants with a surname, by class, points and time; the chosen values are bound, never pasted.
    static Batch batchQuery(const CertificateSelection& selection);
    static QString nothingSelected() { return QStringLiteral("Keine zur Auswahl passenden Daten vorhanden."); }

    // The certificate pages of the selection, or nothing with the German reason in *error (the
    // template unreadable, no participant selected, the database failing). Notes about parts left
    // out (a picture that cannot be read) go to *notes.
    static std::optional<std::vector<CertificatePage>> prepare(TournamentData& data, const QString& templateFile,
        const CertificateSelection& selection, QString* error, QStringList* notes = nullptr);
};
