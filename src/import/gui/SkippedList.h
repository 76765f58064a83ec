#pragma once

#include <QWidget>

class Prompter;
class QPlainTextEdit;
class QPushButton;

// Whom the last import left out, or took in with something missing or cut, one line each, to
// copy or save and see to by hand; hidden while there is nobody.
class SkippedList : public QWidget
{
    Q_OBJECT

public:
    explicit SkippedList(Prompter& prompter, QWidget* parent = nullptr);

    // Shows the lines, or hides the list when there are none.
    void setLines(const QStringList& lines);
    // Where "Speichern..." proposes the file, and the data folder whose tournament files it
    // never overwrites.
    void setFolders(const QString& folder, const QString& dataFolder)
    {
        m_folder = folder;
        m_dataFolder = dataFolder;
    }

private:
    void copy();
    void save();

    QPlainTextEdit* m_list = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    Prompter& m_prompter;
    QStringList m_lines;
    QString m_folder;
    QString m_dataFolder;
};
