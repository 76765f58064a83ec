#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The small search dialog: asks for a start number or the first letters of a name.
class TDBSuchenFRM : public QDialog
{
    Q_OBJECT

public:
    explicit TDBSuchenFRM(QWidget* parent = nullptr);

    void SetTitle(const QString& text);
    // True when the user confirmed; SearchText then holds the typed text, otherwise it is empty.
    bool Execute();

    QString SearchText;

private:
    QLabel* lbTitle = nullptr;
    QLineEdit* edSuch = nullptr;
};
