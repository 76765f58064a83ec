#pragma once

#include "entry/gui/EntryWindow.h"

class Prompter;
class BoundLineEdit;
class BoundLabel;
class DigitAdvance;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

// The results window: the judges' sheets of one participant after another, typed by keyboard.
// It edits the current participant record; limits, derivations and error messages of every
// save apply.
class ResultsWindow : public EntryWindow
{
    Q_OBJECT

public:
    ResultsWindow(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);
    ~ResultsWindow() override { releaseControls(); }

    bool showResults();
    // Asks, then clears every result of the current participant.
    void clearResults();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void afterClosing() override;

private:
    void buildBand();
    QWidget* buildEntryPanel();
    QWidget* buildButtons();
    // The point fields move on by themselves while the box is checked.
    void watchPointFields();
    void updateBand();
    void save();
    // False when a typed value was refused: the window stays on the participant.
    bool moveToParticipant(bool forward);
    // Page Down and Page Up: the next sheet is typed from its first field.
    void turnSheet(bool forward);
    void focusFirstResult();
    // Moves to the participant whose name or start number is typed into the search field.
    void searchTypedParticipant();

    QFrame* m_nameBand = nullptr;
    BoundLabel* m_nameLabel = nullptr;
    BoundLabel* m_startNumberLabel = nullptr;
    BoundLabel* m_groupLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QList<BoundLineEdit*> m_edits;
    DigitAdvance* m_digitAdvance = nullptr;
    QCheckBox* m_advanceBox = nullptr;
    QPushButton* m_saveButton = nullptr;
};
