#include "LiveDisplayDialog.h"

#include "data/TournamentData.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

LiveDisplayDialog::LiveDisplayDialog(TournamentData& data, Prompter& prompter, bool shown, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_settings(LiveDisplaySettings::load(data.environment()))
{
    setObjectName(QStringLiteral("liveDisplayDialog"));
    setWindowTitle(QStringLiteral("Anzeige"));

    auto* groupsLabel = new QLabel(QStringLiteral("&Gruppen:"), this);
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("groupList"));
    m_groupList->setAccessibleName(QStringLiteral("Gruppen"));
    groupsLabel->setBuddy(m_groupList);
    // None remembered, or none of them in this tournament: all groups.
    const QStringList groups = m_data.lists().groups();
    bool anyRemembered = false;
    for (const QString& group : groups)
        anyRemembered = anyRemembered || m_settings.groups.contains(group);
    for (const QString& group : groups) {
        auto* item = new QListWidgetItem(group, m_groupList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(!anyRemembered || m_settings.groups.contains(group) ? Qt::Checked : Qt::Unchecked);
    }
    m_groupList->setCurrentRow(0);

    auto* screenLabel = new QLabel(QStringLiteral("&Bildschirm:"), this);
    m_screenBox = new QComboBox(this);
    m_screenBox->setObjectName(QStringLiteral("screenBox"));
    m_screenBox->setAccessibleName(QStringLiteral("Bildschirm"));
    screenLabel->setBuddy(m_screenBox);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList screenNames;
    for (const QScreen* screen : screens)
        screenNames << screen->name();
    const int remembered = m_settings.screenIndex(screenNames);
    QScreen* preset = remembered >= 0 ? screens[remembered] : secondScreen(parent);
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen* screen = screens[i];
        const QSize size = screen->size();
        QString text = QStringLiteral("%1: %2 (%3 × %4)")
                           .arg(i + 1)
                           .arg(screen->name().isEmpty() ? QStringLiteral("Bildschirm") : screen->name())
                           .arg(size.width())
                           .arg(size.height());
        if (parent && screen == parent->screen())
            text += QStringLiteral(", mit dem Hauptfenster");
        m_screenBox->addItem(text, screen->name());
        if (screen == preset)
            m_screenBox->setCurrentIndex(i);
    }

    auto* secondsLabel = new QLabel(QStringLiteral("&Seitenwechsel nach:"), this);
    m_secondsBox = new QSpinBox(this);
    m_secondsBox->setObjectName(QStringLiteral("secondsBox"));
    m_secondsBox->setAccessibleName(QStringLiteral("Seitenwechsel nach Sekunden"));
    m_secondsBox->setRange(LiveDisplaySettings::minimumSeconds, LiveDisplaySettings::maximumSeconds);
    m_secondsBox->setSuffix(QStringLiteral(" Sekunden"));
    m_secondsBox->setValue(m_settings.seconds);
    secondsLabel->setBuddy(m_secondsBox);

    m_fullNamesBox = new QCheckBox(QStringLiteral("volle &Namen (Einverständnis liegt vor)"), this);
    m_fullNamesBox->setObjectName(QStringLiteral("fullNamesBox"));
    m_fullNamesBox->setToolTip(QStringLiteral("Ohne Einverständnis zeigt die Anzeige Vorname, Anfangsbuchstabe des "
                                              "Nachnamens und Klasse, wie \"Anna W., 4b\""));
    m_fullNamesBox->setChecked(m_data.settings().publicFullNames);

    auto* form = new QFormLayout;
    form->addRow(groupsLabel, m_groupList);
    form->addRow(screenLabel, m_screenBox);
    form->addRow(secondsLabel, m_secondsBox);
    form->addRow(QString(), m_fullNamesBox);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (screens.size() < 2) {
        auto* note = new QLabel(
            QStringLiteral("Es ist nur ein Bildschirm angeschlossen: Die Anzeige verdeckt die anderen Fenster, bis "
                           "sie mit Esc oder einem Doppelklick geschlossen wird."),
            this);
        note->setObjectName(QStringLiteral("singleScreenNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    auto* buttons = new QDialogButtonBox(this);
    m_showButton = buttons->addButton(QStringLiteral("&Anzeigen"), QDialogButtonBox::AcceptRole);
    m_showButton->setObjectName(QStringLiteral("showButton"));
    if (shown) {
        QPushButton* stop = buttons->addButton(QStringLiteral("Anzeige b&eenden"), QDialogButtonBox::ActionRole);
        stop->setObjectName(QStringLiteral("stopButton"));
        connect(stop, &QPushButton::clicked, this, [this] {
            m_choice = Choice::Stop;
            accept();
        });
    }
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);

    connect(m_showButton, &QPushButton::clicked, this, [this] {
        store();
        m_choice = Choice::Show;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_groupList, &QListWidget::itemChanged, this, &LiveDisplayDialog::updateButtons);
    updateButtons();
    m_showButton->setDefault(true);
}

LiveDisplayDialog::Choice LiveDisplayDialog::execute()
{
    m_choice = Choice::Cancel;
    exec();
    return m_choice;
}

QScreen* LiveDisplayDialog::chosenScreen() const
{
    return QGuiApplication::screens().value(m_screenBox->currentIndex(), QGuiApplication::primaryScreen());
}

QScreen* LiveDisplayDialog::secondScreen(const QWidget* window)
{
    const QScreen* used = window ? window->screen() : QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != used)
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

void LiveDisplayDialog::store()
{
    m_settings.groups.clear();
    for (int row = 0; row < m_groupList->count(); ++row) {
        const QListWidgetItem* item = m_groupList->item(row);
        if (item->checkState() == Qt::Checked)
            m_settings.groups << item->text();
    }
    m_settings.screen = m_screenBox->currentData().toString();
    m_settings.screenNumber = m_screenBox->currentIndex() + 1;
    m_settings.seconds = m_secondsBox->value();
    m_settings.save(m_data.environment());

    TournamentSettings& tournament = m_data.settings();
    if (tournament.publicFullNames == m_fullNamesBox->isChecked())
        return;
    // A tournament opened read-only keeps the choice for this run.
    tournament.publicFullNames = m_fullNamesBox->isChecked();
    QString error;
    if (m_data.checkWritable().succeeded() && !tournament.save(&error))
        m_prompter.message(QStringLiteral("Die Einstellung der Namen konnte nicht gespeichert werden.\r") + error);
}

void LiveDisplayDialog::updateButtons()
{
    bool any = false;
    for (int row = 0; row < m_groupList->count(); ++row)
        any = any || m_groupList->item(row)->checkState() == Qt::Checked;
    m_showButton->setEnabled(any);
}
