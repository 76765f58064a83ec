#include "PrintSelectionDialog.h"

#include "print/ListCatalog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

PrintSelectionDialog::PrintSelectionDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("printSelectionDialog"));
    setWindowTitle(QStringLiteral("Drucken"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvPrint"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMinimumSize(300, 260);
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    const auto addNode = [&](QTreeWidgetItem* parentNode, const QString& text, NodeKind kind) {
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_tree);
        node->setText(0, text);
        node->setData(0, Qt::UserRole, kind);
        node->setIcon(0, icon(kind == Heading ? QStyle::SP_DirOpenIcon : QStyle::SP_FileDialogDetailedView));
        return node;
    };
    QTreeWidgetItem* preparation = addNode(nullptr, QStringLiteral("Turniervorbereitung"), Heading);
    QTreeWidgetItem* evaluation = addNode(nullptr, QStringLiteral("Turnierauswertung"), Heading);
    for (const ListEntry& entry : ListCatalog::entries()) {
        const bool result = entry.kind == ListKind::Ergebnisliste || entry.kind == ListKind::ErgebnisseKlassen;
        addNode(result ? evaluation : preparation, entry.title, List);
    }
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
    m_btPreview = toolButton(QStringLiteral("btPreview"), QStringLiteral("&Vorschau"),
        QStringLiteral("Druckvorschau anzeigen"), icon(QStyle::SP_FileDialogContentsView));
    m_btPrint = toolButton(QStringLiteral("btPrint"), QStringLiteral("&Drucken"), QStringLiteral("Ausdruck starten"),
        QIcon::fromTheme(QStringLiteral("document-print"), icon(QStyle::SP_DialogSaveButton)));
    auto* btClose = new QPushButton(QStringLiteral("&Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setToolTip(QStringLiteral("Fenster schließen"));
    btClose->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btPreview);
    buttons->addWidget(m_btPrint);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(
        m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { setSelection(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { closeWith(true); });
    connect(m_btPreview, &QToolButton::clicked, this, [this] { closeWith(true); });
    connect(m_btPrint, &QToolButton::clicked, this, [this] { closeWith(false); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool PrintSelectionDialog::run()
{
    selection.clear();
    previewWanted = false;
    setSelection(m_tree->currentItem());
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return exec() == QDialog::Accepted && !selection.isEmpty();
}

void PrintSelectionDialog::setSelection(QTreeWidgetItem* item)
{
    const bool printable = item && item != m_tree->topLevelItem(0) && item->childCount() == 0;
    selection = printable ? item->text(0) : QString();
    if (printable && item->data(0, Qt::UserRole).toInt() == Template)
        selection += QStringLiteral(".fr3");
    m_btPreview->setEnabled(!selection.isEmpty());
    m_btPrint->setEnabled(!selection.isEmpty());
}

void PrintSelectionDialog::closeWith(bool preview)
{
    if (selection.isEmpty())
        return;
    previewWanted = preview;
    accept();
}
