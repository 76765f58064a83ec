#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// Whom the last import left out, one line each, to copy or save and add by hand; hidden while
// nobody was.
class SkippedList : public QWidget
{
    Q_OBJECT

public:
    explicit SkippedList(QWidget* parent = nullptr);

    // Shows the lines, or hides the list when there are none.
    void setLines(const QStringList& lines);
    // Where "Speichern..." proposes the file.
    void setFolder(const QString& folder) { m_folder = folder; }

private:
    void copy();
    void save();

    QPlainTextEdit* m_list = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QStringList m_lines;
    QString m_folder;
};
