#include "PrintSelectionDialog.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"
#include "print/certificate/TemplateFolder.h"
#include "print/gui/PreviewParts.h"
#include "print/ListCatalog.h"
#include "print/ResultExport.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

PrintSelectionDialog::PrintSelectionDialog(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("printSelectionDialog"));
    setWindowTitle(QStringLiteral("Drucken"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setAccessibleName(QStringLiteral("Listen"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMinimumSize(300, 260);
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    const auto addNode = [&](QTreeWidgetItem* parentNode, const QString& text, NodeKind kind) {
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_tree);
        node->setText(0, text);
        node->setData(0, Qt::UserRole, kind);
        node->setIcon(0, icon(kind == Heading    ? QStyle::SP_DirOpenIcon
                              : kind == List ? QStyle::SP_FileDialogDetailedView
                                             : QStyle::SP_FileIcon));
        return node;
    };
    QTreeWidgetItem* preparation = addNode(nullptr, QStringLiteral("Turniervorbereitung"), Heading);
    QTreeWidgetItem* evaluation = addNode(nullptr, QStringLiteral("Turnierauswertung"), Heading);
    for (const ListEntry& entry : ListCatalog::entries()) {
        addNode(ListCatalog::isEvaluation(entry.kind) ? evaluation : preparation, entry.title, List);
    }
    QTreeWidgetItem* certificates = addNode(nullptr, QStringLiteral("Urkunden"), Heading);
    for (const QString& name : TemplateFolder::templateNames(m_data.environment().formsFolder()))
        addNode(certificates, name, Template);
    m_tree->expandAll();
    // The tree always shows every entry: collapsing is refused.
    m_tree->setItemsExpandable(false);
    m_tree->setRootIsDecorated(false);

    const auto toolButton
        = [this](const QString& name, const QString& caption, const QString& hint, const QIcon& image) {
              auto* button = new QToolButton(this);
              button->setObjectName(name);
              button->setText(caption);
              button->setToolTip(hint);
              button->setIcon(image);
              button->setIconSize(QSize(32, 32));
              button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
              button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
              button->setEnabled(false);
              return button;
          };
    m_previewButton = toolButton(QStringLiteral("previewButton"), QStringLiteral("&Vorschau"),
        QStringLiteral("Druckvorschau anzeigen"), icon(QStyle::SP_FileDialogContentsView));
    m_printButton = toolButton(QStringLiteral("printButton"), QStringLiteral("&Drucken"), QStringLiteral("Ausdruck starten"),
        PreviewParts::printIcon());
    // The export does not depend on the chosen entry: it always holds the result list by age groups.
    auto* exportButton = toolButton(QStringLiteral("exportButton"), QStringLiteral("&Export als CSV..."),
        QStringLiteral("Auswertung nach Altersgruppen als CSV-Datei speichern"),
        QIcon::fromTheme(QStringLiteral("document-save-as"), icon(QStyle::SP_DialogSaveButton)));
    exportButton->setAccessibleName(QStringLiteral("Export als CSV"));
    exportButton->setEnabled(true);
    auto* closeButton = new QPushButton(QStringLiteral("&Schließen"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("Fenster schließen"));
    closeButton->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_previewButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(
        m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { setSelection(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { closeWith(true); });
    m_tree->installEventFilter(this);
    connect(m_previewButton, &QToolButton::clicked, this, [this] { closeWith(true); });
    connect(m_printButton, &QToolButton::clicked, this, [this] { closeWith(false); });
    connect(exportButton, &QToolButton::clicked, this, &PrintSelectionDialog::exportCsv);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool PrintSelectionDialog::run()
{
    m_selection.clear();
    m_previewWanted = false;
    // The tree keeps its current node from the previous round and sends no change signal for it,
    // so the cleared selection and the button states are worked out from that node again.
    setSelection(m_tree->currentItem());
    // The fixed size is known once the layout has run, the frame once the window exists;
    // centred before either, the dialog sat off the main window's centre.
    adjustSize();
    winId();
    SmallWindow::centre(this, parentWidget());
    // Both conditions are needed by the caller: it prints whatever selection() holds as soon as
    // this is true.
    return exec() == QDialog::Accepted && !m_selection.isEmpty();
}

void PrintSelectionDialog::setSelection(QTreeWidgetItem* item)
{
    const bool printable = item && item != m_tree->topLevelItem(0) && item->childCount() == 0;
    m_selection = printable ? item->text(0) : QString();
    // The suffix is what PrintCommands::printList looks for when the catalogue does not know the
    // title: a template node "Winner" becomes "Winner.fr3" and is sent to the certificates, while
    // a list keeps its bare title.
    if (printable && item->data(0, Qt::UserRole).toInt() == Template)
        m_selection += QStringLiteral(".fr3");
    m_previewButton->setEnabled(!m_selection.isEmpty());
    m_printButton->setEnabled(!m_selection.isEmpty());
}

void PrintSelectionDialog::closeWith(bool preview)
{
    // Double click and Enter get here even while the buttons are disabled, so the empty selection
    // has to be checked again; the dialog then stays open.
    if (m_selection.isEmpty())
        return;
    // Stored before accept, as run's caller reads it once the dialog has closed.
    m_previewWanted = preview;
    accept();
}

void PrintSelectionDialog::exportCsv()
{
    const QString fileName = m_prompter.chooseSaveFileUnconfirmed(QStringLiteral("Export als CSV-Datei speichern"),
        m_data.environment().saveFolder() + ResultExport::list().title + QStringLiteral(".csv"),
        QStringLiteral("CSV-Dateien (*.csv)"));
    if (fileName.isEmpty())
        return;
    ResultExport::Existing existing = ResultExport::Existing::Keep;
    if (QFileInfo::exists(fileName)) {
        if (!m_prompter.question(QStringLiteral("Die Datei \"") + QDir::toNativeSeparators(fileName)
                    + QStringLiteral("\" existiert bereits.\rMöchten Sie sie überschreiben?"),
                QStringLiteral("Export als CSV"), Prompter::Answer::No))
            return;
        existing = ResultExport::Existing::Replace;
    }
    BusyCursor busy(m_prompter);
    const CommandResult result = ResultExport::write(m_data, fileName, existing);
    if (result.succeeded())
        m_data.environment().rememberSaveFolder(fileName);
    m_prompter.show(result);
}

// Enter on a list previews it, as a double click does. On a heading it does nothing rather than
// reach the default button, which would close the dialog.
bool PrintSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad; both must be caught.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            closeWith(true);
            // True ends the handling of the key here even when closeWith did nothing, so it does
            // not travel on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
