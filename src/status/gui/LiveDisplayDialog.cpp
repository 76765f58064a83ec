#include "LiveDisplayDialog.h"

#include "data/TournamentData.h"
#include "platform/Prompter.h"
#include "status/BrowserDisplay.h"
#include "status/QrCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

LiveDisplayDialog::LiveDisplayDialog(
    TournamentData& data, Prompter& prompter, bool shown, BrowserDisplay& browser, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_settings(LiveDisplaySettings::load(data.environment()))
    , m_browser(browser)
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

    m_browserBox = new QCheckBox(QStringLiteral("Auch im B&rowser zeigen"), this);
    m_browserBox->setObjectName(QStringLiteral("browserBox"));
    m_browserBox->setToolTip(QStringLiteral("Zeigt dieselben Listen auf jedem Handy oder Rechner im Netz der Schule, "
                                            "solange das Häkchen gesetzt ist"));
    auto* portLabel = new QLabel(QStringLiteral("P&ort:"), this);
    m_portBox = new QSpinBox(this);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setAccessibleName(QStringLiteral("Port für den Browser"));
    m_portBox->setRange(LiveDisplaySettings::minimumPort, LiveDisplaySettings::maximumPort);
    // A port is a name, not an amount: no thousands separator.
    m_portBox->setGroupSeparatorShown(false);
    m_portBox->setValue(m_browser.isListening() ? m_browser.server().port() : m_settings.port);
    portLabel->setBuddy(m_portBox);
    auto* browserRow = new QHBoxLayout;
    browserRow->addWidget(m_browserBox);
    browserRow->addSpacing(12);
    browserRow->addWidget(portLabel);
    browserRow->addWidget(m_portBox);
    browserRow->addStretch();
    m_addressLabel = new QLabel(this);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_addressLabel->setWordWrap(true);
    m_qrCodeLabel = new QLabel(this);
    m_qrCodeLabel->setObjectName(QStringLiteral("qrCodeLabel"));
    m_qrCodeLabel->setAccessibleName(QStringLiteral("QR-Code der Adresse"));
    auto* browserInfo = new QHBoxLayout;
    browserInfo->addWidget(m_qrCodeLabel, 0, Qt::AlignTop);
    browserInfo->addWidget(m_addressLabel, 1, Qt::AlignTop);

    auto* form = new QFormLayout;
    form->addRow(groupsLabel, m_groupList);
    form->addRow(screenLabel, m_screenBox);
    form->addRow(secondsLabel, m_secondsBox);
    form->addRow(QString(), m_fullNamesBox);
    form->addRow(QString(), browserRow);
    form->addRow(QString(), browserInfo);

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
    m_browserBox->setChecked(m_browser.isListening());
    connect(m_browserBox, &QCheckBox::toggled, this, &LiveDisplayDialog::switchBrowser);
    // The browsers follow the groups as they are ticked.
    connect(m_groupList, &QListWidget::itemChanged, this, [this] {
        if (m_browser.isListening())
            m_browser.setGroups(checkedGroups());
    });
    // Cancelled, the browsers show the groups remembered again.
    connect(this, &QDialog::rejected, this, [this] {
        if (m_browser.isListening())
            m_browser.setGroups(m_settings.groups);
    });
    showBrowserState();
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

QStringList LiveDisplayDialog::checkedGroups() const
{
    QStringList groups;
    for (int row = 0; row < m_groupList->count(); ++row) {
        const QListWidgetItem* item = m_groupList->item(row);
        if (item->checkState() == Qt::Checked)
            groups << item->text();
    }
    return groups;
}

void LiveDisplayDialog::switchBrowser(bool on)
{
    if (!on) {
        m_browser.stop();
    } else {
        QString error;
        if (m_browser.start(quint16(m_portBox->value()), checkedGroups(), &error)) {
            m_settings.port = m_portBox->value();
            m_settings.save(m_data.environment());
        } else {
            m_prompter.message(QStringLiteral("Die Anzeige im Browser kann nicht gestartet werden.\r") + error);
            const QSignalBlocker blocker(m_browserBox);
            m_browserBox->setChecked(false);
        }
    }
    showBrowserState();
}

void LiveDisplayDialog::showBrowserState()
{
    const bool listening = m_browser.isListening();
    // The port is changed while switched off.
    m_portBox->setEnabled(!listening);
    m_addressLabel->setVisible(listening);
    m_qrCodeLabel->setVisible(listening);
    if (!listening)
        return;
    const QStringList urls = LiveDisplayServer::urls(m_browser.server().port());
    m_addressLabel->setText(QStringLiteral("Im Browser zu sehen unter:\n") + urls.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nHandy und dieser Rechner müssen im selben Netz sein."));
    const std::optional<QrCode> code = QrCode::encode(urls.first().toUtf8());
    m_qrCodeLabel->setPixmap(code ? QPixmap::fromImage(code->image(4)) : QPixmap());
    m_qrCodeLabel->setToolTip(urls.first());
    // The list keeps its height: the dialog grows by the code.
    if (isVisible())
        adjustSize();
}

void LiveDisplayDialog::store()
{
    m_settings.groups = checkedGroups();
    if (m_browser.isListening())
        m_browser.setGroups(m_settings.groups);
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
