#pragma once

#include "import/PupilImport.h"

#include <QString>

class Prompter;
class SkippedList;

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The controls both " Datenimport" windows are built of, with the same names, tips and looks;
// each window lays them out and wires them itself.
namespace ImportParts {

// The heading, the explanation under it, "Quelldatei auswählen" and the file name beside it.
struct Source
{
    QLabel* heading = nullptr;
    QLabel* explanation = nullptr;
    QPushButton* chooseFileButton = nullptr;
    QLabel* fileLabel = nullptr;
};
Source makeSource(const QString& heading, const QString& explanation, QWidget* parent);

// The class filter with its label, "vorhandene Daten löschen", "Daten einlesen", the progress
// bar, the list of those left out and "Schließen". The captions carry each window's accelerators.
struct Reading
{
    QLabel* classLabel = nullptr;
    QComboBox* classFilter = nullptr;
    QCheckBox* deleteExistingCheck = nullptr;
    QPushButton* readButton = nullptr;
    QProgressBar* progressBar = nullptr;
    SkippedList* skippedList = nullptr;
    QPushButton* closeButton = nullptr;
};
Reading makeReading(const QString& classCaption, const QString& deleteCaption, const QString& readCaption,
    Prompter& prompter, QWidget* parent);

// Tab from the class filter through these controls to "Schließen".
void orderTabs(const Reading& parts);

// The bold number in front of a step.
QLabel* stepLabel(const QString& text, QWidget* parent);

// Moves `bar` while an import runs, shown only meanwhile.
PupilImport::Progress barProgress(QProgressBar* bar);

// What both windows do for "Daten einlesen": ask before the participants there are deleted,
// show the hourglass while the import runs, and move `bar`.
PupilImport::Hooks importHooks(Prompter& prompter, QProgressBar* bar);

} // namespace ImportParts
