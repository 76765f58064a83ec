#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// What the variables of a certificate template stand for: the participant being certified, the
// tournament and the program. Texts of a template hold them in square brackets.
class CertificateVariables
{
public:
    // A field of the participant being certified by its column name; a null value for a field
    // the table does not have. Empty when no participants were selected.
    using FieldReader = std::function<QVariant(const QString& field)>;

    struct Sources
    {
        FieldReader participant;
        QDate tournamentDate;
        QString organizer;
        QString street;
        QString postcode;
        QString town;
        QString programName;
        QString version;
        QDate today;
    };

    explicit CertificateVariables(Sources sources);

    // The value of a variable such as "Teilnehmer.Name" or "Datum"; nothing for a name that
    // stands for nothing.
    std::optional<QString> value(const QString& name) const;
    // The text with every [...] replaced: variables, and fields of the participant written as
    // [DataSet."Field"]. What stands for nothing is left empty.
    QString expand(const QString& text) const;
    // The text of a field of the participant, as a text bound to it shows it.
    QString fieldText(const QString& field) const;

private:
    std::optional<QString> participantValue(const QString& member) const;
    std::optional<QString> tournamentValue(const QString& member) const;
    std::optional<QString> programValue(const QString& name) const;

    Sources m_sources;
};
