#pragma once

#include <QDialog>

class ProgramEnvironment;
class QLabel;

// The about window: maker, program title, version, the maker's web address as a link, copyright.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    AboutWindow(const QString& title, const QString& versionLine, const QString& webAddress,
        const QString& copyright, QWidget* parent = nullptr);

    // The version line as the window shows it; a portable installation is marked " (P)".
    static QString versionLine(const QString& version, bool portable);
    // Shows the window for this program run, modally; an empty title means the program name.
    static void showForProgram(const ProgramEnvironment& environment, QWidget* parent, const QString& title = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openWebAddress();

    QString m_webAddress;
    QLabel* m_link = nullptr;
};
