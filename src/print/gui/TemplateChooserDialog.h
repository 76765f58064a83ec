#pragma once

#include <QDialog>

class Prompter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Lets the user pick a certificate template from a forms folder and its sub-folders. A folder is
// read when it is opened, every time anew.
class TemplateChooserDialog : public QDialog
{
    Q_OBJECT

public:
    enum NodeKind
    {
        Folder,
        Template,
        Placeholder
    };

    explicit TemplateChooserDialog(Prompter& prompter, QWidget* parent = nullptr);

    void setRootFolder(const QString& folder);
    // Shows the dialog with the template or folder named `preselect` chosen, if there is one;
    // true when closed with "OK". fileName() then holds the template's full path.
    bool run(const QString& preselect = {});
    QString fileName() const { return m_fileName; }

    QTreeWidget* tree() const { return m_tree; }
    static QString placeholderText() { return QStringLiteral("kein Formular installiert"); }

private:
    void fill(QTreeWidgetItem* parent, const QString& folder);
    void readFolder(QTreeWidgetItem* item);
    QString folderOf(QTreeWidgetItem* item) const;
    void choose(QTreeWidgetItem* item);

    Prompter& m_prompter;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_okButton = nullptr;
    QString m_rootFolder;
    QString m_fileName;
};
