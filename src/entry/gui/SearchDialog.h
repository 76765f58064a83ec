#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The small search dialog: asks for a start number or the first letters of a name.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SearchDialog(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    // The text the dialog starts with.
    void setSearchText(const QString& text) { m_searchText = text; }
    // True when the user confirmed; searchText() then holds the typed text, otherwise it is empty.
    bool run();
    QString searchText() const { return m_searchText; }

private:
    QLabel* m_titleLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QString m_searchText;
};
