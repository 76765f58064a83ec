/*
 * Shows a forms folder as a tree that is read one level at a time and returns the path of the
 * chosen template. setRootFolder must come before run, which fills the top level, preselects a
 * node and waits for the user. Opening a folder node makes readFolder replace its children from
 * the disk, and each change of the current node makes choose update m_fileName and the OK button.
 * Paths are not stored in the nodes: folderOf rebuilds them from the node texts, so those texts
 * must remain the plain names.
 */
#include "TemplateChooserDialog.h"

#include "platform/Prompter.h"
#include "platform/gui/SmallWindow.h"
#include "print/certificate/TemplateFolder.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

TemplateChooserDialog::TemplateChooserDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("templateChooserDialog"));
    setWindowTitle(QStringLiteral("Formular auswählen"));
    setFixedWidth(500);
    setMinimumHeight(400);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setAccessibleName(QStringLiteral("Formulare"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The node under the mouse is highlighted.
    m_tree->setMouseTracking(true);
    m_tree->setAttribute(Qt::WA_Hover);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setToolTip(QStringLiteral("Zeugnisformular auswählen"));
    m_okButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal also comes when code expands a node, so the preselected folder in run is read the
    // same way as one opened by hand.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TemplateChooserDialog::readFolder);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { choose(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A double click on a folder is left to the tree, which opens or closes it.
        if (item->data(0, Qt::UserRole).toInt() == Template)
            accept();
    });
}

void TemplateChooserDialog::setRootFolder(const QString& folder)
{
    // The closing slash is required, because names are appended directly to this path: "C:/Forms"
    // is stored as "C:/Forms/".
    m_rootFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool TemplateChooserDialog::run(const QString& preselect)
{
    m_okButton->setEnabled(false);
    m_fileName.clear();
    // A missing folder is reported, but the run goes on and the dialog still opens.
    if (!QFileInfo(m_rootFolder).isDir()) {
        m_prompter.beep();
        m_prompter.message(QStringLiteral(
            "Fehler 202:\rDer ausgewählte Formularordner wurde nicht gefunden.\rBitte kontrollieren Sie die "
            "Eintragungen unter \"Programmeinstellungen\" oder die Netzwerkverbindung."));
    }
    m_tree->clear();
    fill(nullptr, m_rootFolder);
    if (!preselect.isEmpty()) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_tree->topLevelItem(i);
            // Only the top level is searched, and the first match wins. As fill puts folders
            // before templates, a folder is chosen over a template with the same text.
            if (item->text(0) == preselect) {
                // Making the node current triggers choose, so a preselected template already has
                // its file name and an enabled OK button when the dialog appears.
                m_tree->setCurrentItem(item);
                // Folders pass this test through their placeholder child; a template has no
                // children.
                if (item->childCount() > 0)
                    item->setExpanded(true);
                break;
            }
        }
    }
    // Done after the preselection, which can scroll the tree by itself.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->scrollToItem(m_tree->topLevelItem(0), QAbstractItemView::PositionAtTop);
    m_tree->setFocus();
    SmallWindow::centre(this, parentWidget());
    if (exec() == QDialog::Accepted && !m_fileName.isEmpty())
        return true;
    // Moving through the tree may have set a name before the user cancelled; it is cleared so that
    // fileName() is empty whenever run returns false.
    m_fileName.clear();
    return false;
}

// Folders first, each with a placeholder so that it can be opened, then the templates; a
// sub-folder that holds neither shows the placeholder alone.
void TemplateChooserDialog::fill(QTreeWidgetItem* parent, const QString& folder)
{
    const auto add = [this](QTreeWidgetItem* under, const QString& text, NodeKind kind) {
        auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, kind);
        const QStyle::StandardPixmap icon = kind == Folder     ? QStyle::SP_DirIcon
                                            : kind == Template ? QStyle::SP_FileIcon
                                                               : QStyle::SP_FileDialogInfoView;
        item->setIcon(0, style()->standardIcon(icon));
        return item;
    };
    const QStringList folders = TemplateFolder::subFolders(folder);
    const QStringList templates = TemplateFolder::templateNames(folder);
    // The inner call adds the folder, the outer one its placeholder. Without a child the node
    // could not be opened, and readFolder would not be called for it.
    for (const QString& name : folders)
        add(add(parent, name, Folder), placeholderText(), Placeholder);
    for (const QString& name : templates)
        add(parent, name, Template);
    // Applies to sub-folders only; an empty root folder leaves the tree empty.
    if (parent && folders.isEmpty() && templates.isEmpty())
        add(parent, placeholderText(), Placeholder);
}

// Opening a folder reads it from the disk again.
void TemplateChooserDialog::readFolder(QTreeWidgetItem* item)
{
    if (item->data(0, Qt::UserRole).toInt() != Folder)
        return;
    // Keeps the tree from painting the moment between the removed and the new children.
    m_tree->setUpdatesEnabled(false);
    // takeChildren only detaches the nodes and hands them to the caller, so they have to be
    // deleted here.
    qDeleteAll(item->takeChildren());
    // With the root "C:/Forms/", a node "Final" below "Sport" gives "C:/Forms/Sport/" from
    // folderOf, and "C:/Forms/Sport/Final/" is read.
    fill(item, folderOf(item) + item->text(0) + QLatin1Char('/'));
    m_tree->setUpdatesEnabled(true);
}

// The folder a node lies in: the root and the folder nodes above it.
QString TemplateChooserDialog::folderOf(QTreeWidgetItem* item) const
{
    QStringList path;
    // The walk goes upwards from the node, so each name is put in front of the ones found before.
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        path.prepend(parent->text(0));
    // A top-level node has an empty path and gets the root alone, without a second slash.
    return m_rootFolder + (path.isEmpty() ? QString() : path.join(QLatin1Char('/')) + QLatin1Char('/'));
}

void TemplateChooserDialog::choose(QTreeWidgetItem* item)
{
    // Folders, placeholders and a null node clear the file name and disable OK, so an earlier
    // template does not stay chosen.
    const bool isTemplate = item && item->data(0, Qt::UserRole).toInt() == Template;
    m_fileName = isTemplate ? TemplateFolder::fileOf(folderOf(item), item->text(0)) : QString();
    m_okButton->setEnabled(isTemplate);
}
