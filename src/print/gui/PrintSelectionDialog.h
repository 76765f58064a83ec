#pragma once

#include <QDialog>

class Prompter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TournamentData;

// The print selection: a tree of the printable lists under their headings, the buttons for a
// preview or a printout of the chosen one, and the export of the results as a CSV file.
class PrintSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    enum NodeKind
    {
        Heading,
        List,
        Template
    };

    PrintSelectionDialog(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    // True when closed with "Drucken", "Vorschau", a double click or Enter while something is chosen.
    bool run();
    // The title of the chosen list, empty while a heading or nothing is chosen.
    QString selection() const { return m_selection; }
    // Whether the dialog was closed for a preview rather than a printout.
    bool previewWanted() const { return m_previewWanted; }

    QTreeWidget* tree() const { return m_tree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSelection(QTreeWidgetItem* item);
    void closeWith(bool preview);
    // Asks for a file name and writes the results there; the dialog stays open.
    void exportCsv();

    TournamentData& m_data;
    Prompter& m_prompter;
    QTreeWidget* m_tree = nullptr;
    QToolButton* m_previewButton = nullptr;
    QToolButton* m_printButton = nullptr;
    QString m_selection;
    bool m_previewWanted = false;
};
