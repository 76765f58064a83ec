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
    // True when the user confirmed; searchText then holds the typed text, otherwise it is empty.
    bool run();

    QString searchText;

private:
    QLabel* lbTitle = nullptr;
    QLineEdit* edSuch = nullptr;
};
