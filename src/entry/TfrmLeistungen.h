#pragma once

#include "entry/gui/EntryWindow.h"

class DBEdit;
class DBLabel;
class QFrame;
class QLineEdit;
class QPushButton;

// The results window: the judges' sheets of one participant after another, typed by keyboard.
// It edits the current record of the participant table; limits, derivations and error messages
// of every save apply.
class TfrmLeistungen : public EntryWindow
{
    Q_OBJECT

public:
    explicit TfrmLeistungen(Table& table, QWidget* parent = nullptr);

    bool ShowLeistungen();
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
    DBLabel* dbName = nullptr;
    DBLabel* dbStartnr = nullptr;
    DBLabel* DBAG = nullptr;
    QLineEdit* edSuch = nullptr;
    QList<DBEdit*> m_edits;
    QPushButton* btSave = nullptr;
};
