#pragma once

#include <QDialog>
#include <QList>

class DataSource;
class DBEdit;
class DBLabel;
class QFrame;
class QLineEdit;
class QPushButton;
class Table;

// The results window: the judges' sheets of one participant after another, typed by keyboard.
// It edits the current record of the participant table; limits, derivations and error messages
// of every save apply.
class TfrmLeistungen : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLeistungen(Table& table, QWidget* parent = nullptr);

    bool ShowLeistungen();
    // Hands every typed value to its field; false when one was refused.
    bool commitPending();
    void btDeleteClick();
    void edSuchEnter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildBand();
    QWidget* buildEntryPanel();
    QWidget* buildButtons();
    void updateBand();
    void save();
    void moveToParticipant(bool forward);

    Table& m_table;
    DataSource& m_source;
    QFrame* pnName = nullptr;
    DBLabel* dbName = nullptr;
    DBLabel* dbStartnr = nullptr;
    DBLabel* DBAG = nullptr;
    QLineEdit* edSuch = nullptr;
    QList<DBEdit*> m_edits;
    QPushButton* btSave = nullptr;
};
