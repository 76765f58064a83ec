#pragma once

#include <QDialog>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The print selection: a tree of the printable lists under their headings, and the buttons for
// a preview or a printout of the chosen one.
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

    explicit PrintSelectionDialog(QWidget* parent = nullptr);

    // True when closed with "Drucken", "Vorschau" or a double click while something is chosen.
    bool run();

    QString selection;
    bool previewWanted = false;

    QTreeWidget* tree() const { return m_tree; }

private:
    void setSelection(QTreeWidgetItem* item);
    void closeWith(bool preview);

    QTreeWidget* m_tree = nullptr;
    QToolButton* m_btPreview = nullptr;
    QToolButton* m_btPrint = nullptr;
};
