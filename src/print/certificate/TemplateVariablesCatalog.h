#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a text of a certificate template can show, for the designer's picker: every variable that
// gives a value when certificates are printed, and the fields of the participant.
struct TemplateVariable
{
    QString group; // "Teilnehmer", "Turnier", "Allgemein" or "Datenfeld"
    QString caption; // German, for the list
    QString text; // what is inserted into the text, such as "[Teilnehmer.Vorname]"
};

class TemplateVariablesCatalog
{
public:
    // The name the participants' data set has in templates.
    static QString dataSetName() { return QStringLiteral("frxDBDataset1"); }

    // By group, in the order the groups are listed.
    static const QList<TemplateVariable>& all();
    static QStringList groups();
    // The entries of one group.
    static QList<TemplateVariable> inGroup(const QString& group);
};
