#pragma once

#include <QString>
#include <QStringList>

// What a forms folder offers: its sub-folders and its certificate templates (".fr3"), as the print
// selection and the template chooser list them.
class TemplateFolder
{
public:
    // The names of the templates directly in `folder`, each up to its first dot, sorted without
    // regard to case; hidden files count too. "Urkunde.alt.fr3" is listed as "Urkunde".
    static QStringList templateNames(const QString& folder);
    // The sub-folders of `folder`, hidden ones included, sorted without regard to case.
    static QStringList subFolders(const QString& folder);
    // The file a listed name stands for: the name followed by ".fr3" in the folder.
    static QString fileOf(const QString& folder, const QString& name);
};
