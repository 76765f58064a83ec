#pragma once

#include <QDialog>
#include <QList>

class BoundControl;
class DataSource;
class DBComboBox;
class DBEdit;
class DBLabel;
class QFrame;
class QGridLayout;
class QLabel;
class Table;

// The data sheet: participants added, edited and deleted one at a time, by keyboard.
class TfrmDatenblatt : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDatenblatt(Table& table, QWidget* parent = nullptr);

    // Shows the window with the classes of the open tournament as choices.
    bool ShowDatenblatt();
    bool commitPending();
    void insertParticipant();
    void deleteParticipant();

signals:
    void searchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QWidget* buildPersonBox();
    QWidget* buildAddressBox();
    QWidget* buildButtons();
    DBEdit* addEdit(QGridLayout* grid, int row, const QString& label, const QString& field, const QString& hint);
    void updateBand();
    void save();

    Table& m_table;
    DataSource& m_source;
    QFrame* pnTitle = nullptr;
    QLabel* lbTitel = nullptr;
    DBLabel* dbGruppe = nullptr;
    DBEdit* dbName = nullptr;
    DBComboBox* dbKlasse = nullptr;
    QList<BoundControl*> m_controls;
};
