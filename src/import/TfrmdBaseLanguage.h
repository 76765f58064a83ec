#pragma once

#include "import/DBaseReader.h"

#include <QDialog>

class QComboBox;

// Asks for the character set of a dBase file before it is read.
class TfrmdBaseLanguage : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmdBaseLanguage(QWidget* parent = nullptr);

    // The entry chosen; closing the window in any other way than "OK" gives the entry shown, too.
    static DBaseReader::CodePage Execute(QWidget* parent);
    DBaseReader::CodePage codePage() const;

private:
    QComboBox* m_codePage = nullptr;
};
