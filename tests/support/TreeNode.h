#pragma once

#include <QTreeWidget>

// The first node anywhere in the tree whose text is exactly `text`, or null.
inline QTreeWidgetItem* treeNode(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}
