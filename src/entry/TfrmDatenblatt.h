#pragma once

#include "entry/gui/EntryWindow.h"

class DBComboBox;
class DBEdit;
class DBLabel;
class QFrame;
class QGridLayout;
class QLabel;

// The data sheet: participants added, edited and deleted one at a time, by keyboard.
class TfrmDatenblatt : public EntryWindow
{
    Q_OBJECT

public:
    explicit TfrmDatenblatt(Table& table, QWidget* parent = nullptr);

    // Shows the window with the classes of the open tournament as choices.
    bool ShowDatenblatt();
    void insertParticipant();
    void deleteParticipant();

signals:
    void searchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPersonBox();
    QWidget* buildAddressBox();
    QWidget* buildButtons();
    DBEdit* addEdit(QGridLayout* grid, int row, const QString& label, const QString& field, const QString& hint);
    void updateBand();
    void save();

    QFrame* pnTitle = nullptr;
    QLabel* lbTitel = nullptr;
    DBLabel* dbGruppe = nullptr;
    DBEdit* dbName = nullptr;
    DBComboBox* dbKlasse = nullptr;
};
