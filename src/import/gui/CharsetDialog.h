#pragma once

#include "import/DBaseReader.h"

#include <QDialog>

#include <optional>

class QComboBox;

// Asks for the character set of a dBase file before it is read.
class CharsetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CharsetDialog(QWidget* parent = nullptr);

    // The entry chosen with "OK"; nothing when the window was closed otherwise (Escape, close box).
    static std::optional<DBaseReader::CodePage> run(QWidget* parent);
    DBaseReader::CodePage codePage() const;

private:
    QComboBox* m_codePage = nullptr;
};
