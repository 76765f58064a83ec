#include "ImportDialog.h"

#include "data/ManagedFiles.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/gui/CharsetDialog.h"
#include "import/gui/SkippedList.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QLabel* stepLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    label->setFont(bold);
    return label;
}

// Pending paint and layout work between records, so that the bar moves; no user input meanwhile.
constexpr int eventsEvery = 50;
} // namespace

ImportDialog::ImportDialog(TournamentData& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_data(data)
    , m_import(data)
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral(" Datenimport"));

    auto* heading = new QLabel(QStringLiteral("Teilnehmer aus dBase-Datei einlesen"), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    auto* explanation = new QLabel(hint(QStringLiteral(
        "Hier können Sie Teilnehmerdaten aus dBase-Dateien, die mit anderen Programmen erstellt wurden einlesen. "
        "\r\n\r\nWählen Sie die dBase-Datei als \"Quelldatei\" aus und klicken Sie auf \"Daten einlesen\".")), this);
    explanation->setObjectName(QStringLiteral("explanationLabel"));
    explanation->setWordWrap(true);

    m_chooseFileButton = new QPushButton(QStringLiteral("Quelldatei auswählen"), this);
    m_chooseFileButton->setObjectName(QStringLiteral("chooseFileButton"));
    m_chooseFileButton->setToolTip(QStringLiteral("in der Quelldatei befinden sich die Schülerdaten"));
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));
    m_fileLabel->setTextFormat(Qt::PlainText);

    auto* classLabel = new QLabel(QStringLiteral("Klasse"), this);
    classLabel->setObjectName(QStringLiteral("classLabel"));
    m_classFilter = new QComboBox(this);
    m_classFilter->setObjectName(QStringLiteral("classFilter"));
    m_classFilter->setEditable(true);
    m_classFilter->addItem(DBaseImport::allClasses());
    m_classFilter->setToolTip(QStringLiteral("nur Schüler der angegebenen Klasse einlesen, oder <alle> für alle Klassen"));
    m_classFilter->setMinimumWidth(120);
    classLabel->setBuddy(m_classFilter);
    m_deleteExistingCheck = new QCheckBox(QStringLiteral(" vorhandene Daten löschen"), this);
    m_deleteExistingCheck->setObjectName(QStringLiteral("deleteExistingCheck"));
    m_deleteExistingCheck->setToolTip(QStringLiteral("alle bereits vorhandenen Daten vor dem Einlesen löschen"));
    m_readButton = new QPushButton(QStringLiteral("Daten einlesen"), this);
    m_readButton->setObjectName(QStringLiteral("readButton"));
    m_readButton->setToolTip(QStringLiteral("Datenimport starten"));

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    // Hidden while idle, its place kept so that the window does not jump.
    QSizePolicy keepPlace = m_progressBar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progressBar->setSizePolicy(keepPlace);
    m_progressBar->hide();

    m_skippedList = new SkippedList(this);

    m_closeButton = new QPushButton(QStringLiteral("&Schließen"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setToolTip(QStringLiteral("Fenster schließen"));
    m_closeButton->setDefault(true);

    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(12);
    steps->setVerticalSpacing(10);
    steps->addWidget(stepLabel(QStringLiteral("1."), this), 0, 0, Qt::AlignTop);
    steps->addWidget(m_chooseFileButton, 0, 1);
    steps->addWidget(m_fileLabel, 0, 2, 1, 2);
    steps->addWidget(stepLabel(QStringLiteral("2."), this), 1, 0, Qt::AlignTop);
    steps->addWidget(classLabel, 1, 1);
    steps->addWidget(m_classFilter, 1, 2);
    steps->addWidget(m_deleteExistingCheck, 2, 1, 1, 2);
    steps->addWidget(m_readButton, 3, 1);
    steps->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addSpacing(8);
    layout->addLayout(steps);
    layout->addSpacing(8);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_skippedList, 1);
    layout->addWidget(m_closeButton, 0, Qt::AlignRight);
    resize(480, 360);

    setTabOrder(m_chooseFileButton, m_classFilter);
    setTabOrder(m_classFilter, m_deleteExistingCheck);
    setTabOrder(m_deleteExistingCheck, m_readButton);
    setTabOrder(m_readButton, m_skippedList);
    setTabOrder(m_skippedList, m_closeButton);

    connect(m_chooseFileButton, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    connect(m_readButton, &QPushButton::clicked, this, &ImportDialog::readData);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    m_import.setHooks({
        [this] { return CharsetDialog::run(this); },
        [this](int maximum) {
            m_progressBar->setRange(0, maximum);
            m_progressBar->setValue(0);
            m_progressBar->show();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this](int value) {
            m_progressBar->setValue(value);
            if (value % eventsEvery == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this] { m_progressBar->hide(); },
    });
}

bool ImportDialog::importFromDBase(TournamentData& data, QWidget* parent)
{
    if (!programEnvironment().checkAdminPassword())
        return false;
    ImportDialog window(data, parent);
    const bool changed = window.run(ProgramSettings::importFile);
    ProgramSettings::importFile = window.importFile();
    data.loadGroups();
    return changed;
}

bool ImportDialog::run(const QString& importFile)
{
    Table& table = m_data.participants();
    m_deleteExistingCheck->setChecked(false);
    m_deleteExistingCheck->setEnabled(table.isOpen() && !table.isEmpty());

    const bool exists = !importFile.isEmpty() && QFileInfo(importFile).isFile();
    setImportFile(exists ? importFile : QString());
    m_readButton->setEnabled(exists);
    m_folder = exists ? QFileInfo(importFile).absolutePath() : QString();
    if (m_folder.isEmpty())
        m_folder = DBaseImport::defaultFolder([](const QString& folder) { return QFileInfo(folder).isDir(); });

    exec();
    m_data.moveToFirstParticipant();
    return m_changed;
}

void ImportDialog::setImportFile(const QString& file)
{
    m_importFile = file;
    m_fileLabel->setText(QFileInfo(file).fileName());
    m_fileLabel->setToolTip(QDir::toNativeSeparators(file));
}

void ImportDialog::chooseFile()
{
    m_readButton->setEnabled(false);
    const QString file
        = prompter().chooseOpenFile(QStringLiteral("Datenimport dBase-IV-Datei"), m_folder, QStringLiteral("dBase IV (*.dbf)"));
    setImportFile(file);
    if (!file.isEmpty()) {
        m_folder = QFileInfo(file).absolutePath();
        m_readButton->setEnabled(true);
    }
}

void ImportDialog::readData()
{
    if (m_import.readData(m_importFile, m_classFilter->currentText(), m_deleteExistingCheck->isChecked()))
        m_changed = true;
    m_deleteExistingCheck->setEnabled(true);
    showSkipped();
}

void ImportDialog::showSkipped()
{
    const QStringList lines = m_import.skippedLines();
    m_skippedList->setFolder(m_folder);
    m_skippedList->setLines(lines);
    if (!lines.isEmpty())
        resize(width(), std::max(height(), 520));
}
