#pragma once

#include "entry/gui/EntryWindow.h"

class BoundLineEdit;
class BoundLabel;
class QFrame;
class QLineEdit;
class QPushButton;

// The results window: the judges' sheets of one participant after another, typed by keyboard.
// It edits the current record of the participant table; limits, derivations and error messages
// of every save apply.
class ResultsWindow : public EntryWindow
{
    Q_OBJECT

public:
    explicit ResultsWindow(Table& table, QWidget* parent = nullptr);

    bool showResults();
    void btDeleteClick();
    void edSuchEnter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void afterClosing() override;

private:
    void buildBand();
    QWidget* buildEntryPanel();
    QWidget* buildButtons();
    void updateBand();
    void save();
    void moveToParticipant(bool forward);

    QFrame* pnName = nullptr;
    BoundLabel* dbName = nullptr;
    BoundLabel* dbStartnr = nullptr;
    BoundLabel* DBAG = nullptr;
    QLineEdit* edSuch = nullptr;
    QList<BoundLineEdit*> m_edits;
    QPushButton* btSave = nullptr;
};
