#include "ImportDialog.h"

#include "data/ManagedFiles.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/gui/CharsetDialog.h"
#include "import/SheetFile.h"
#include "import/gui/ImportParts.h"
#include "import/gui/SkippedList.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Hints come with Windows line breaks.
QString hint(QString text)
{
    // The parameter is a copy, so replacing in place leaves the caller's string alone.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

ImportDialog::ImportDialog(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_data(data)
    , m_prompter(prompter)
    , m_import(data)
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral(" Datenimport"));

    m_source = ImportParts::makeSource(QStringLiteral("Teilnehmer aus dBase-Datei einlesen"),
        hint(QStringLiteral(
            "Hier können Sie Teilnehmerdaten aus dBase-Dateien, die mit anderen Programmen erstellt wurden einlesen. "
            "\r\n\r\nWählen Sie die dBase-Datei als \"Quelldatei\" aus und klicken Sie auf \"Daten einlesen\".")),
        this);

    m_reading = ImportParts::makeReading(QStringLiteral("Klasse"), QStringLiteral(" vorhandene Daten löschen"),
        QStringLiteral("Daten einlesen"), m_prompter, this);

    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(12);
    steps->setVerticalSpacing(10);
    steps->addWidget(ImportParts::stepLabel(QStringLiteral("1."), this), 0, 0, Qt::AlignTop);
    steps->addWidget(m_source.chooseFileButton, 0, 1);
    steps->addWidget(m_source.fileLabel, 0, 2, 1, 2);
    steps->addWidget(ImportParts::stepLabel(QStringLiteral("2."), this), 1, 0, Qt::AlignTop);
    steps->addWidget(m_reading.classLabel, 1, 1);
    steps->addWidget(m_reading.classFilter, 1, 2);
    steps->addWidget(m_reading.deleteExistingCheck, 2, 1, 1, 2);
    steps->addWidget(m_reading.readButton, 3, 1);
    // Column 3 holds just the far part of the file label and takes the spare width, so the button
    // and the class box do not widen with the window.
    steps->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_source.heading);
    layout->addWidget(m_source.explanation);
    layout->addSpacing(8);
    layout->addLayout(steps);
    layout->addSpacing(8);
    layout->addWidget(m_reading.progressBar);
    layout->addWidget(m_reading.skippedList, 1);
    layout->addWidget(m_reading.closeButton, 0, Qt::AlignRight);
    resize(480, 360);

    // Joins the file button to the class box; orderTabs chains the rest from there to the close
    // button.
    setTabOrder(m_source.chooseFileButton, m_reading.classFilter);
    ImportParts::orderTabs(m_reading);

    connect(m_source.chooseFileButton, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    connect(m_reading.readButton, &QPushButton::clicked, this, &ImportDialog::readData);
    connect(m_reading.closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Set after makeReading, because the hooks capture the progress bar it creates.
    m_import.setHooks({
        .askCodePage = [this] { return CharsetDialog::run(this); },
        .import = ImportParts::importHooks(m_prompter, m_reading.progressBar),
    });
}

bool ImportDialog::importFromDBase(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    if (!prompter.passes(data.environment().access.checkAdminPassword()))
        return false;
    ImportDialog window(data, prompter, parent);
    QString& remembered = data.environment().run.importFile;
    const bool changed = window.run(remembered);
    // A class list the other import window read last stays remembered, unless a dBase file
    // takes its place.
    if (!window.importFile().isEmpty() || !SheetFile::isSheetFile(remembered))
        remembered = window.importFile();
    data.lists().loadGroups();
    return changed;
}

bool ImportDialog::run(const QString& importFile)
{
    Participants& table = m_data.participants();
    m_reading.deleteExistingCheck->setChecked(false);
    m_reading.deleteExistingCheck->setEnabled(table.isOpen() && !table.isEmpty());

    const QFileInfo remembered(importFile);
    const bool exists = !importFile.isEmpty() && remembered.isFile() && !SheetFile::isSheetFile(importFile);
    setImportFile(exists ? importFile : QString());
    m_reading.readButton->setEnabled(exists);
    // A class list remembered from the other import window still tells where the school's files are.
    const bool list = SheetFile::isSheetFile(importFile) && remembered.absoluteDir().exists();
    m_folder = exists || list ? remembered.absolutePath() : QString();
    if (m_folder.isEmpty())
        m_folder = DBaseImport::defaultFolder([](const QString& folder) { return QFileInfo(folder).isDir(); });

    exec();
    m_data.moveToFirstParticipant();
    return m_changed;
}

// The label shows the bare name and the tooltip the full path; an empty path clears both. The read
// button is left to the callers, which must keep it in step with the path.
void ImportDialog::setImportFile(const QString& file)
{
    m_importFile = file;
    m_source.fileLabel->setText(QFileInfo(file).fileName());
    m_source.fileLabel->setToolTip(QDir::toNativeSeparators(file));
}

void ImportDialog::chooseFile()
{
    // Disabled first and enabled again only for a chosen file. An empty answer also clears the
    // path chosen earlier, while m_folder stays as the start for the next attempt.
    m_reading.readButton->setEnabled(false);
    const QString file = m_prompter.chooseOpenFile(
        QStringLiteral("Datenimport dBase-IV-Datei"), m_folder, QStringLiteral("dBase IV (*.dbf)"));
    setImportFile(file);
    if (!file.isEmpty()) {
        m_folder = QFileInfo(file).absolutePath();
        m_reading.readButton->setEnabled(true);
    }
}

void ImportDialog::readData()
{
    const PupilImport::ReadResult read = m_import.readData(
        m_importFile, m_reading.classFilter->currentText(), m_reading.deleteExistingCheck->isChecked());
    m_prompter.show(read.report);
    // Only ever set, so a later read that changes nothing cannot hide an earlier one that did.
    if (read.changed)
        m_changed = true;
    m_reading.deleteExistingCheck->setEnabled(true);
    showSkipped();
}

void ImportDialog::showSkipped()
{
    const QStringList lines = m_import.reportedLines();
    m_reading.skippedList->setFolders(m_folder, m_data.environment().dataFolder());
    m_reading.skippedList->setLines(lines);
    if (!lines.isEmpty())
        resize(width(), std::max(height(), 520));
}
