#include "DataFolderPage.h"

#include "dbadmin/BackupArchive.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// For display only. Paths in the environment keep forward slashes, so a result of this function
// must not be stored back there.
QString shown(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}
} // namespace

DataFolderPage::DataFolderPage(ProgramEnvironment& environment, Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("dataFolderPage"));
    auto* explanation = new QLabel(
        QStringLiteral("Hier können Sie festlegen, in welchem Ordner auf Festplatte oder USB-Stick das Programm die "
                       "eigenen Daten speichert. Eine Änderung des Datenordners muss vor dem Anlegen der Datenbank "
                       "erfolgen. Anderenfalls müssen Sie bereits vorhandene Dateien aus dem alten in den neuen "
                       "Ordner übertragen."),
        this);
    explanation->setWordWrap(true);

    m_otherMode = modeButton(DataFolderMode::Other, "modeA", QStringLiteral(" anderer Ordner:"));
    m_portableMode = modeButton(DataFolderMode::Program, "modeP",
        QStringLiteral(" ") + shown(QStringLiteral("<Programmordner>/Daten")) + QStringLiteral("   (bei USB-Stick-Version)"));
    m_standardMode = modeButton(DataFolderMode::Standard, "modeS", QStringLiteral(" <Standardordner>"));
    m_documentsMode = modeButton(DataFolderMode::Documents, "modeE", QStringLiteral(" <Eigene Dateien>"));
    m_dataFolderField = folderField("dataFolderField", QStringLiteral("anderer Ordner"));
    m_dataFolderButton = new QPushButton(QStringLiteral("..."), this);
    m_dataFolderButton->setObjectName(QStringLiteral("chooseDataFolderButton"));
    m_dataFolderButton->setFixedWidth(32);
    m_dataFolderButton->setAccessibleName(QStringLiteral("Datenordner auswählen"));
    m_dataFolderButton->setToolTip(
        QStringLiteral("Datenordner auswählen\n\n(in diesem Ordner werden die Daten gespeichert)"));
    m_backupFolderField = folderField("backupFolderField", QStringLiteral("Sicherungsordner"));
    m_backupFolderButton = new QPushButton(QStringLiteral("..."), this);
    m_backupFolderButton->setObjectName(QStringLiteral("chooseBackupFolderButton"));
    m_backupFolderButton->setFixedWidth(32);
    m_backupFolderButton->setAccessibleName(QStringLiteral("Sicherungsordner auswählen"));
    m_backupFolderButton->setToolTip(
        QStringLiteral("Sicherungsordner auswählen\n\n(in diesem Ordner werden die Sicherungsdateien gespeichert)"));

    auto* dataFolderLabel = new QLabel(QStringLiteral("<b>Datenordner</b>"), this);
    dataFolderLabel->setBuddy(m_otherMode);
    auto* backupLabel = new QLabel(QStringLiteral("<b>Sicherungsordner</b>"), this);
    backupLabel->setBuddy(m_backupFolderField);
    auto* grid = new QGridLayout;
    grid->addWidget(dataFolderLabel, 0, 0, 1, 3);
    grid->addWidget(m_otherMode, 1, 0);
    grid->addWidget(m_dataFolderField, 1, 1);
    grid->addWidget(m_dataFolderButton, 1, 2);
    grid->addWidget(m_portableMode, 2, 0, 1, 3);
    grid->addWidget(m_standardMode, 3, 0, 1, 3);
    grid->addWidget(m_documentsMode, 4, 0, 1, 3);
    grid->addWidget(backupLabel, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("In diesem Ordner werden die Datensicherungen gespeichert."), this), 6, 0, 1, 3);
    grid->addWidget(m_backupFolderField, 7, 0, 1, 2);
    grid->addWidget(m_backupFolderButton, 7, 2);
    grid->setColumnStretch(1, 1);

    auto* helpButton = new QPushButton(QStringLiteral("Hilfe"), this);
    helpButton->setObjectName(QStringLiteral("dataFolderHelpButton"));
    auto* openDataButton = new QPushButton(QStringLiteral("Datenordner öffnen"), this);
    openDataButton->setObjectName(QStringLiteral("openDataFolderButton"));
    openDataButton->setToolTip(
        QStringLiteral("Datenordner im Windows-Explorer öffnen\n\n(nur für erfahrene Anwender sinnvoll)"));
    auto* openBackupButton = new QPushButton(QStringLiteral("Sicherungsordner öffnen"), this);
    openBackupButton->setObjectName(QStringLiteral("openBackupFolderButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    buttons->addWidget(openDataButton);
    buttons->addWidget(openBackupButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_dataFolderButton, &QPushButton::clicked, this, &DataFolderPage::chooseDataFolder);
    connect(m_backupFolderButton, &QPushButton::clicked, this, &DataFolderPage::chooseBackupFolder);
    connect(helpButton, &QPushButton::clicked, this, &DataFolderPage::showHelp);
    connect(openDataButton, &QPushButton::clicked, this, &DataFolderPage::openDataFolder);
    connect(openBackupButton, &QPushButton::clicked, this, &DataFolderPage::openBackupFolder);
    auto* clearData = new QAction(QStringLiteral("Eintrag löschen"), m_dataFolderField);
    clearData->setObjectName(QStringLiteral("clearDataFolderAction"));
    m_dataFolderField->addAction(clearData);
    connect(clearData, &QAction::triggered, this, &DataFolderPage::clearDataFolder);
    auto* clearBackup = new QAction(QStringLiteral("Eintrag löschen"), m_backupFolderField);
    clearBackup->setObjectName(QStringLiteral("clearBackupFolderAction"));
    m_backupFolderField->addAction(clearBackup);
    connect(clearBackup, &QAction::triggered, this, &DataFolderPage::clearBackupFolder);
    prepareModes();
    refreshFields();
}

// The buttons share this page as their parent, which makes Qt treat them as one exclusive group:
// checking one unchecks the others. The mode is stored as an int and cast back in applyChoice().
QRadioButton* DataFolderPage::modeButton(DataFolderMode mode, const char* name, const QString& caption)
{
    auto* button = new QRadioButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("mode", int(mode));
    m_modes << button;
    return button;
}

QLineEdit* DataFolderPage::folderField(const char* name, const QString& accessibleName)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessibleName);
    // Read-only because the text may be a shortened path, which could not be edited into a valid
    // one. The folder changes only through the chooser button or the menu action.
    field->setReadOnly(true);
    // "Eintrag löschen" is the field's menu (right click, or the menu key).
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    return field;
}

// Sets the buttons from the environment and locks what a portable installation may not change. It
// must run only once, as it appends to the caption of the standard mode.
void DataFolderPage::prepareModes()
{
    // Disabling the fields also disables their context menus, so a portable installation cannot
    // clear an entry either. The portable button is not in the list and stays enabled.
    const ProgramEnvironment& env = m_environment;
    // A portable installation keeps its data beside the program, on the stick it runs from.
    for (QWidget* widget : {static_cast<QWidget*>(m_otherMode), static_cast<QWidget*>(m_standardMode),
             static_cast<QWidget*>(m_documentsMode), static_cast<QWidget*>(m_dataFolderButton),
             static_cast<QWidget*>(m_dataFolderField), static_cast<QWidget*>(m_backupFolderField),
             static_cast<QWidget*>(m_backupFolderButton)})
        widget->setEnabled(!env.portable);
    // The return keeps the stored mode out of it: a portable installation shows the program folder
    // whatever dataFolderMode says.
    if (env.portable) {
        m_portableMode->setChecked(true);
        return;
    }
    m_standardMode->setText(m_standardMode->text() + QStringLiteral("   (empfohlen)"));
    for (QRadioButton* button : std::as_const(m_modes))
        button->setChecked(button->property("mode").toInt() == int(env.dataFolderMode));
    // A result of fewer than two characters, such as an empty string or a lone slash, is not
    // offered as a place for data. If this mode is the stored one, its button stays checked but
    // disabled.
    if (documentsFolder().size() < 2)
        m_documentsMode->setEnabled(false);
}

// Hands the mode of the checked button to the settings. With no button checked nothing is applied
// and the previous mode stays.
void DataFolderPage::applyChoice()
{
    for (QRadioButton* button : std::as_const(m_modes)) {
        if (button->isChecked()) {
            ProgramSettings(m_environment).applyDataFolderMode(DataFolderMode(button->property("mode").toInt()));
            return;
        }
    }
}

// Shows text shortened in the middle, so that the start and the end of a path stay readable, with
// the full hint as tooltip. The cut fits the width the field has at the time of the call.
void DataFolderPage::setElided(QLineEdit* field, const QString& text, const QString& hint)
{
    // Takes off the frame on both sides and 8 pixels more: with a frame of 1, a field 300 wide
    // leaves 290. One 30 wide would leave 20, which the minimum below raises to 40.
    const int width = field->width() - 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 8;
    field->setText(field->fontMetrics().elidedText(shown(text), Qt::ElideMiddle, qMax(width, 40)));
    field->setToolTip(shown(hint));
}

void DataFolderPage::refreshFields()
{
    const ProgramEnvironment& env = m_environment;
    // Text and tooltip differ here: the field shows the folder entered for the other mode, which
    // may be empty, and the tooltip the data folder in effect.
    setElided(m_dataFolderField, env.otherFolder, env.dataFolder());
    setElided(m_backupFolderField, env.run.backupFolder, env.run.backupFolder);
}

void DataFolderPage::chooseDataFolder()
{
    const QString folder = m_prompter.chooseFolder(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QStringLiteral("Datenordner auswählen"));
    // Cancelling leaves the mode, the folder and the saved settings untouched.
    if (folder.isEmpty())
        return;
    ProgramEnvironment& env = m_environment;
    // Checked first because applyChoice() reads the mode from the buttons; without this it would
    // apply the mode selected before.
    m_otherMode->setChecked(true);
    env.otherFolder = withTrailingSlash(QDir::fromNativeSeparators(folder));
    // The settings store the data folder itself for this mode, so it must be the new one first.
    applyChoice();
    // Directly connected slots run here, when the environment already has the new folder but the
    // settings are not yet saved.
    emit dataFolderChosen();
    refreshFields();
    ProgramSettings settings(m_environment);
    settings.save();
    settings.load();
}

void DataFolderPage::chooseBackupFolder()
{
    const QString folder = m_prompter.chooseFolder(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStringLiteral("Standard-Sicherungsordner festlegen"));
    // A cancelled dialog keeps the old folder. Unlike chooseDataFolder(), this neither applies a
    // mode nor saves the settings.
    if (!folder.isEmpty())
        m_environment.run.backupFolder = withTrailingSlash(QDir::fromNativeSeparators(folder));
    refreshFields();
}

// Goes back to the standard mode along with emptying the entry, since the other mode would have no
// folder left. Only the button changes here; the mode reaches the settings with the next
// applyChoice().
void DataFolderPage::clearDataFolder()
{
    m_standardMode->setChecked(true);
    m_environment.otherFolder.clear();
    refreshFields();
}

void DataFolderPage::clearBackupFolder()
{
    m_environment.run.backupFolder.clear();
    refreshFields();
}

void DataFolderPage::openDataFolder()
{
    if (!m_prompter.passes(m_environment.access.checkAdminPassword()))
        return;
    // Applies the selected button first, so that the folder opened is the one the page shows as
    // chosen. Opening therefore also changes the mode in effect, but only once the password check
    // has passed.
    applyChoice();
    Shell::openFolder(m_environment.dataFolder());
}

void DataFolderPage::openBackupFolder()
{
    const ProgramEnvironment& env = m_environment;
    // No applyChoice() here: the data folder passed along is that of the mode last applied, not of
    // a button just clicked.
    if (m_prompter.passes(m_environment.access.checkAdminPassword()))
        Shell::openFolder(BackupArchive::backupFolder(env.run.backupFolder, env.dataFolder()));
}

// Asks the environment for the folder of each fixed mode, so the real paths of this computer are
// shown without switching modes. The other mode has no fixed path and gets a general text.
void DataFolderPage::showHelp()
{
    const ProgramEnvironment& env = m_environment;
    Prompter::TaskDialog dialog;
    dialog.title = env.programName;
    dialog.instruction = QStringLiteral("Datenordner auswählen");
    dialog.content
        = QStringLiteral("Hier können Sie festlegen in welchem Ordner die Datenbankdateien gespeichert werden.<BR><BR>"
                         "<B>Standardordner (empfohlen)</B><BR>")
        + shown(env.dataFolderOf(DataFolderMode::Standard)) + QStringLiteral("<BR><BR>")
        + QStringLiteral("<B>Progammordner (bei USB-Stick-Version)</B><BR>")
        + shown(env.dataFolderOf(DataFolderMode::Program)) + QStringLiteral("<BR><BR>")
        + QStringLiteral(" (nicht bei Festplatteninstallation verwenden)<BR><BR>") + QStringLiteral("<B>Eigene Dateien</B><BR>")
        + shown(env.dataFolderOf(DataFolderMode::Documents)) + QStringLiteral("<BR><BR>")
        + QStringLiteral("<B>anderer Ordner</B><BR>") + QStringLiteral("ein beliebiger anderer Ordner<BR><BR>")
        + QStringLiteral("Normalerweise sollten Sie den vom Programm vorgegebenen persönlichen Standardordner "
                         "verwenden.<BR><BR>")
        + QStringLiteral("<B>Wichtig</B><BR>")
        + QStringLiteral("Alle Benutzer benötigen Zugriffsrechte für den ausgwählten Ordner, um Daten speichern zu "
                         "können.")
        + QStringLiteral(" Wenn Sie unter Windows mit eingschränkten Benutzerrechten arbeiten, sollten Sie den "
                         "Standardordner verwenden")
        + QStringLiteral(" oder vom Administrator entsprechende Berechtigungen einrichten lassen.");
    m_prompter.taskDialog(dialog);
}
