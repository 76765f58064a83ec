#pragma once

#include <QDialog>
#include <QStringList>

class QMenu;
class QPushButton;
class QTreeWidget;

// Lists the tournament databases of the data folder and lets the user pick one or create a new one.
class SelectDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SelectDatabaseDialog(const QString& dataFolder, QWidget* parent = nullptr);

    // True when the user confirmed a database; SelectedName then holds it.
    bool run();
    QString SelectedName;

    // The whole command: choose, close the open database, remember the name and open it.
    static void selectDatabase(QWidget* parent);

private:
    void fillList();
    void selectionChanged();
    void confirmIfEnabled();
    void newDatabase();
    void showDeleteHint();

    QString m_dataFolder;
    QStringList m_names;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_ok = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_selectAction = nullptr;
    QAction* m_deleteAction = nullptr;
};
