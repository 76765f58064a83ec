#pragma once

#include "entry/gui/EntryWindow.h"

class Prompter;
class BoundComboBox;
class BoundLineEdit;
class BoundLabel;
class QFrame;
class QGridLayout;
class QLabel;

// The data sheet: participants added, edited and deleted one at a time, by keyboard.
class DataSheetWindow : public EntryWindow
{
    Q_OBJECT

public:
    DataSheetWindow(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);
    ~DataSheetWindow() override { releaseControls(); }

    // Shows the window with the classes of the open tournament as choices.
    bool showSheet();
    void insertParticipant();
    void deleteParticipant();

signals:
    void searchRequested();
    // "Auskunft": what is stored about the participant of that start number, for his parents.
    void informationRequested(qint64 startNumber);
    // A participant was deleted: the backups that still hold him are the caller's to name.
    void participantDeleted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPersonBox();
    QWidget* buildAddressBox();
    QWidget* buildButtons();
    BoundLineEdit* addEdit(QGridLayout* grid, int row, const QString& label, const QString& field, const QString& hint);
    void updateBand();
    void save();
    // F4: saves the record and starts a new one.
    void saveAndStartNew();
    void search();
    void requestInformation();

    QFrame* m_titleBand = nullptr;
    QLabel* m_titleLabel = nullptr;
    BoundLabel* m_groupLabel = nullptr;
    BoundLineEdit* m_nameEdit = nullptr;
    BoundComboBox* m_classBox = nullptr;
};
