#include "ImportDialog.h"

#include "data/engine/EngineError.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/gui/CharsetDialog.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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

ImportDialog::ImportDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral(" Datenimport"));

    auto* heading = new QLabel(QStringLiteral("Teilnehmer aus dBase-Datei einlesen"), this);
    heading->setObjectName(QStringLiteral("lbUeberschrift"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    auto* explanation = new QLabel(hint(QStringLiteral(
        "Hier können Sie Teilnehmerdaten aus dBase-Dateien, die mit anderen Programmen erstellt wurden einlesen. "
        "\r\n\r\nWählen Sie die dBase-Datei als \"Quelldatei\" aus und klicken Sie auf \"Daten einlesen\".")), this);
    explanation->setObjectName(QStringLiteral("lbErklaerung"));
    explanation->setWordWrap(true);

    m_btQuelldatei = new QPushButton(QStringLiteral("Quelldatei auswählen"), this);
    m_btQuelldatei->setObjectName(QStringLiteral("btQuelldatei"));
    m_btQuelldatei->setToolTip(QStringLiteral("in der Quelldatei befinden sich die Schülerdaten"));
    m_lbQuelldatei = new QLabel(this);
    m_lbQuelldatei->setObjectName(QStringLiteral("lbQuelldatei"));
    m_lbQuelldatei->setTextFormat(Qt::PlainText);

    auto* classLabel = new QLabel(QStringLiteral("Klasse"), this);
    classLabel->setObjectName(QStringLiteral("lbKlasse"));
    m_cbKlasse = new QComboBox(this);
    m_cbKlasse->setObjectName(QStringLiteral("cbKlasse"));
    m_cbKlasse->setEditable(true);
    m_cbKlasse->addItem(DBaseImport::allClasses());
    m_cbKlasse->setToolTip(QStringLiteral("nur Schüler der angegebenen Klasse einlesen, oder <alle> für alle Klassen"));
    m_cbKlasse->setMinimumWidth(120);
    classLabel->setBuddy(m_cbKlasse);
    m_chkDatenLoeschen = new QCheckBox(QStringLiteral(" vorhandene Daten löschen"), this);
    m_chkDatenLoeschen->setObjectName(QStringLiteral("chkDatenLoeschen"));
    m_chkDatenLoeschen->setToolTip(QStringLiteral("alle bereits vorhandenen Daten vor dem Einlesen löschen"));
    m_btEinlesen = new QPushButton(QStringLiteral("Daten einlesen"), this);
    m_btEinlesen->setObjectName(QStringLiteral("btEinlesen"));
    m_btEinlesen->setToolTip(QStringLiteral("Datenimport starten"));

    m_pbFortschritt = new QProgressBar(this);
    m_pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    m_pbFortschritt->setTextVisible(false);
    // Hidden while idle, its place kept so that the window does not jump.
    QSizePolicy keepPlace = m_pbFortschritt->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_pbFortschritt->setSizePolicy(keepPlace);
    m_pbFortschritt->hide();

    m_btSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    m_btSchliessen->setObjectName(QStringLiteral("btSchliessen"));
    m_btSchliessen->setToolTip(QStringLiteral("Fenster schließen"));
    m_btSchliessen->setDefault(true);

    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(12);
    steps->setVerticalSpacing(10);
    steps->addWidget(stepLabel(QStringLiteral("1."), this), 0, 0, Qt::AlignTop);
    steps->addWidget(m_btQuelldatei, 0, 1);
    steps->addWidget(m_lbQuelldatei, 0, 2, 1, 2);
    steps->addWidget(stepLabel(QStringLiteral("2."), this), 1, 0, Qt::AlignTop);
    steps->addWidget(classLabel, 1, 1);
    steps->addWidget(m_cbKlasse, 1, 2);
    steps->addWidget(m_chkDatenLoeschen, 2, 1, 1, 2);
    steps->addWidget(m_btEinlesen, 3, 1);
    steps->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addSpacing(8);
    layout->addLayout(steps);
    layout->addSpacing(8);
    layout->addWidget(m_pbFortschritt);
    layout->addWidget(m_btSchliessen, 0, Qt::AlignRight);
    resize(480, 360);

    setTabOrder(m_btQuelldatei, m_cbKlasse);
    setTabOrder(m_cbKlasse, m_chkDatenLoeschen);
    setTabOrder(m_chkDatenLoeschen, m_btEinlesen);
    setTabOrder(m_btEinlesen, m_btSchliessen);

    connect(m_btQuelldatei, &QPushButton::clicked, this, &ImportDialog::btQuelldateiClick);
    connect(m_btEinlesen, &QPushButton::clicked, this, &ImportDialog::btEinlesenClick);
    connect(m_btSchliessen, &QPushButton::clicked, this, &QDialog::accept);

    m_import.setHooks({
        [this] { return CharsetDialog::run(this); },
        [this](int maximum) {
            m_pbFortschritt->setRange(0, maximum);
            m_pbFortschritt->setValue(0);
            m_pbFortschritt->show();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this](int value) {
            m_pbFortschritt->setValue(value);
            if (value % eventsEvery == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this] { m_pbFortschritt->hide(); },
    });
}

bool ImportDialog::importFromDBase(QWidget* parent)
{
    if (!programEnvironment().checkAdminPassword())
        return false;
    ImportDialog window(parent);
    const bool changed = window.run(ProgramSettings::importFile);
    ProgramSettings::importFile = window.importFile();
    tournamentData().loadGroups();
    return changed;
}

bool ImportDialog::run(const QString& importFile)
{
    Table& table = tournamentData().participants();
    m_chkDatenLoeschen->setChecked(false);
    m_chkDatenLoeschen->setEnabled(table.isOpen() && !table.isEmpty());

    const bool exists = !importFile.isEmpty() && QFileInfo(importFile).isFile();
    setImportFile(exists ? importFile : QString());
    m_btEinlesen->setEnabled(exists);
    m_folder = exists ? QFileInfo(importFile).absolutePath() : QString();
    if (m_folder.isEmpty())
        m_folder = DBaseImport::defaultFolder([](const QString& folder) { return QFileInfo(folder).isDir(); });

    exec();
    try {
        if (table.isOpen())
            table.first();
    } catch (const EngineError&) {
        // The window is closed; the grid shows the table as it is.
    }
    return m_changed;
}

void ImportDialog::setImportFile(const QString& file)
{
    m_importFile = file;
    m_lbQuelldatei->setText(QFileInfo(file).fileName());
    m_lbQuelldatei->setToolTip(QDir::toNativeSeparators(file));
}

void ImportDialog::btQuelldateiClick()
{
    m_btEinlesen->setEnabled(false);
    const QString file
        = prompter().chooseOpenFile(QStringLiteral("Datenimport dBase-IV-Datei"), m_folder, QStringLiteral("dBase IV (*.dbf)"));
    setImportFile(file);
    if (!file.isEmpty()) {
        m_folder = QFileInfo(file).absolutePath();
        m_btEinlesen->setEnabled(true);
    }
}

void ImportDialog::btEinlesenClick()
{
    if (m_import.readData(m_importFile, m_cbKlasse->currentText(), m_chkDatenLoeschen->isChecked()))
        m_changed = true;
    m_chkDatenLoeschen->setEnabled(true);
}
