#pragma once

#include "import/DBaseReader.h"

#include <QDialog>

class QComboBox;

// Asks for the character set of a dBase file before it is read.
class CharsetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CharsetDialog(QWidget* parent = nullptr);

    // The entry chosen; closing the window in any other way than "OK" gives the entry shown, too.
    static DBaseReader::CodePage run(QWidget* parent);
    DBaseReader::CodePage codePage() const;

private:
    QComboBox* m_codePage = nullptr;
};
