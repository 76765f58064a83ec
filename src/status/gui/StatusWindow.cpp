#include "StatusWindow.h"

#include "data/ParticipantColumn.h"
#include "data/TournamentData.h"
#include "platform/Prompter.h"
#include "status/ResultPrintMarks.h"
#include "status/StatusCounter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
enum Column
{
    NameColumn,
    RidersColumn,
    RiddenColumn,
    WaitingColumn,
    StateColumn
};

const QString noGroup = QStringLiteral("ohne Gruppe");
const QString noClass = QStringLiteral("ohne Klasse");
} // namespace

StatusWindow::StatusWindow(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("statusWindow"));
    setWindowTitle(QStringLiteral("Turnierstand"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Turnierstand nach"));
    m_groupTable = addTable("groupTable", QStringLiteral("Gruppe"));
    m_groupTable->setAccessibleName(QStringLiteral("Altersgruppen"));
    m_classTable = addTable("classTable", QStringLiteral("Klasse"));
    m_classTable->setAccessibleName(QStringLiteral("Klassen"));
    m_tabs->addTab(m_groupTable, QStringLiteral("&Altersgruppen"));
    m_tabs->addTab(m_classTable, QStringLiteral("&Klassen"));

    m_waitingLabel = new QLabel(QStringLiteral("Noch nicht gefahren:"), this);
    m_waitingLabel->setObjectName(QStringLiteral("waitingLabel"));
    m_waitingList = new QListWidget(this);
    m_waitingList->setObjectName(QStringLiteral("waitingList"));
    m_waitingList->setAccessibleName(QStringLiteral("Noch nicht gefahren"));
    m_waitingLabel->setBuddy(m_waitingList);

    const auto button = [this](const char* name, const QString& caption, const QString& hint) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::fromLatin1(name));
        pushButton->setToolTip(hint);
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    m_namesButton = button("namesButton", QStringLiteral("&Namen zeigen"),
        QStringLiteral("Wer in der gewählten Gruppe oder Klasse noch nicht gefahren ist"));

    auto* results = new QGroupBox(QStringLiteral("Ergebnisliste nach Altersgruppen"), this);
    results->setObjectName(QStringLiteral("resultsBox"));
    m_chosenButton = button("chosenButton", QStringLiteral("ge&wählte Gruppen"),
        QStringLiteral("Ergebnisliste der gewählten Altersgruppen drucken"));
    m_completeButton = button("completeButton", QStringLiteral("&fertige Gruppen"),
        QStringLiteral("Ergebnisliste der Altersgruppen drucken, in denen alle gefahren sind"));
    m_changedButton = button("changedButton", QStringLiteral("seit dem Druck &geänderte"),
        QStringLiteral("Ergebnisliste der Altersgruppen drucken, die sich seit ihrem letzten Ausdruck geändert haben"));
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->addWidget(m_chosenButton);
    resultsLayout->addWidget(m_completeButton);
    resultsLayout->addWidget(m_changedButton);
    // Certificates only once a group is complete: a place printed on one cannot change afterwards.
    m_certificatesButton = button("certificatesButton", QStringLiteral("&Urkunden der Gruppe..."),
        QStringLiteral("Urkunden der gewählten Altersgruppe, wenn alle gefahren sind"));
    m_allCertificatesButton = button("allCertificatesButton", QStringLiteral("Urkunden aller fe&rtigen Gruppen..."),
        QStringLiteral("Urkunden aller Altersgruppen, in denen alle gefahren sind, Gruppe für Gruppe"));

    auto* winners = new QGroupBox(QStringLiteral("Siegerliste"), this);
    winners->setObjectName(QStringLiteral("winnersBox"));
    auto* placesLabel = new QLabel(QStringLiteral("&Plätze je Gruppe:"), winners);
    m_placesBox = new QSpinBox(winners);
    m_placesBox->setObjectName(QStringLiteral("placesBox"));
    m_placesBox->setRange(1, TournamentSettings::maximumWinnerPlaces);
    placesLabel->setBuddy(m_placesBox);
    m_placesBox->setAccessibleName(QStringLiteral("Plätze je Gruppe"));
    m_publicBox = new QCheckBox(QStringLiteral("zum Aus&hang (Namen gekürzt)"), winners);
    m_publicBox->setObjectName(QStringLiteral("publicBox"));
    m_publicBox->setToolTip(QStringLiteral("Vorname, Anfangsbuchstabe des Nachnamens und Klasse, wie \"Anna W., 4b\""));
    // Public views shorten names unless the school has the parents' consent to show them in full.
    m_fullNamesBox = new QCheckBox(QStringLiteral("vo&lle Namen (Einverständnis liegt vor)"), winners);
    m_fullNamesBox->setObjectName(QStringLiteral("fullNamesBox"));
    m_fullNamesBox->setToolTip(QStringLiteral("Auch im Aushang Vor- und Nachname, wenn die Eltern zugestimmt haben"));
    m_winnersButton = button("winnersButton", QStringLiteral("Siegerliste &drucken"),
        QStringLiteral("Die ersten Plätze jeder Altersgruppe drucken"));
    auto* placesRow = new QHBoxLayout;
    placesRow->addWidget(placesLabel);
    placesRow->addWidget(m_placesBox);
    auto* winnersLayout = new QVBoxLayout(winners);
    winnersLayout->addLayout(placesRow);
    winnersLayout->addWidget(m_publicBox);
    winnersLayout->addWidget(m_fullNamesBox);
    winnersLayout->addWidget(m_winnersButton);

    m_previewBox = new QCheckBox(QStringLiteral("nur &Vorschau"), this);
    m_previewBox->setObjectName(QStringLiteral("previewBox"));
    m_previewBox->setToolTip(QStringLiteral("Listen erst in der Druckvorschau zeigen"));
    m_displayButton = button("displayButton", QStringLiteral("An&zeige..."),
        QStringLiteral("Die Ergebnislisten groß auf einem zweiten Bildschirm oder Beamer zeigen"));
    auto* closeButton = button("closeButton", QStringLiteral("&Schließen"), QStringLiteral("Fenster schließen"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_namesButton);
    side->addWidget(results);
    side->addWidget(m_certificatesButton);
    side->addWidget(m_allCertificatesButton);
    side->addWidget(winners);
    side->addWidget(m_previewBox);
    side->addWidget(m_displayButton);
    side->addStretch();
    side->addWidget(closeButton);
    auto* main = new QVBoxLayout;
    main->addWidget(m_summary);
    main->addWidget(m_tabs, 3);
    main->addWidget(m_waitingLabel);
    main->addWidget(m_waitingList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addLayout(side);
    resize(820, 540);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        m_waitingList->clear();
        updateButtons();
    });
    for (QTreeWidget* table : {m_groupTable, m_classTable}) {
        connect(table, &QTreeWidget::itemSelectionChanged, this, &StatusWindow::updateButtons);
        connect(table, &QTreeWidget::currentItemChanged, this, &StatusWindow::updateButtons);
        connect(table, &QTreeWidget::itemActivated, this, &StatusWindow::showWaiting);
    }
    connect(m_namesButton, &QPushButton::clicked, this, &StatusWindow::showWaiting);
    connect(m_chosenButton, &QPushButton::clicked, this, &StatusWindow::printChosen);
    connect(m_completeButton, &QPushButton::clicked, this, &StatusWindow::printComplete);
    connect(m_changedButton, &QPushButton::clicked, this, &StatusWindow::printChanged);
    connect(m_winnersButton, &QPushButton::clicked, this, &StatusWindow::printWinners);
    connect(m_certificatesButton, &QPushButton::clicked, this, &StatusWindow::printCertificates);
    connect(m_allCertificatesButton, &QPushButton::clicked, this, &StatusWindow::printAllCertificates);
    connect(m_placesBox, &QSpinBox::valueChanged, this, &StatusWindow::saveWinnerChoices);
    connect(m_publicBox, &QCheckBox::toggled, this, &StatusWindow::saveWinnerChoices);
    connect(m_publicBox, &QCheckBox::toggled, this, &StatusWindow::updateButtons);
    connect(m_fullNamesBox, &QCheckBox::toggled, this, &StatusWindow::saveWinnerChoices);
    connect(m_displayButton, &QPushButton::clicked, this, [this] {
        if (!m_displayHandler)
            return;
        m_displayHandler();
        // The display's dialog may have changed the consent to full names, which this window
        // would otherwise write back as it was.
        const QSignalBlocker blocker(m_fullNamesBox);
        m_fullNamesBox->setChecked(m_data.settings().publicFullNames);
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // This station's saves at once; the grid model follows the same signal.
    connect(&m_data.participants(), &Participants::dataRefreshed, this, [this] {
        if (isVisible())
            refresh();
    });
}

QTreeWidget* StatusWindow::addTable(const char* name, const QString& firstColumn)
{
    auto* table = new QTreeWidget(this);
    table->setObjectName(QString::fromLatin1(name));
    table->setRootIsDecorated(false);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setHeaderLabels({firstColumn, QStringLiteral("Teilnehmer"), QStringLiteral("gefahren"),
        QStringLiteral("noch nicht gefahren"), QStringLiteral("Stand")});
    table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->header()->setStretchLastSection(true);
    return table;
}

void StatusWindow::showStatus()
{
    {
        const QSignalBlocker placesBlocker(m_placesBox);
        const QSignalBlocker publicBlocker(m_publicBox);
        const QSignalBlocker fullNamesBlocker(m_fullNamesBox);
        m_placesBox->setValue(m_data.settings().winnerPlaces);
        m_publicBox->setChecked(m_data.settings().winnersPublic);
        m_fullNamesBox->setChecked(m_data.settings().publicFullNames);
    }
    // Names are asked for anew each time the window opens, perhaps on another tournament.
    if (!isVisible()) {
        m_waitingLine.reset();
        m_waitingList->clear();
        m_waitingLabel->setText(QStringLiteral("Noch nicht gefahren:"));
    }
    refresh();
    show();
    raise();
    activateWindow();
    m_groupTable->setFocus();
}

void StatusWindow::refresh()
{
    QString error;
    std::optional<TournamentStatus> counted = StatusCounter::count(m_data.lists(), &error);
    if (!counted) {
        m_summary->setText(QStringLiteral("Der Turnierstand konnte nicht gelesen werden: ") + error);
        return;
    }
    m_status = std::move(*counted);
    m_summary->setText(QStringLiteral("%1 Teilnehmer, %2 gefahren, %3 noch nicht gefahren")
                           .arg(m_status.riders)
                           .arg(m_status.ridden)
                           .arg(m_status.riders - m_status.ridden));
    fillTable(m_groupTable, m_status.groups, noGroup);
    fillTable(m_classTable, m_status.classes, noClass);
    // The names asked for follow the save as the counts do; a failure stays in the list rather
    // than asking at every save.
    QString waitingError;
    if (m_waitingLine && !fillWaiting(&waitingError))
        m_waitingList->addItem(QStringLiteral("Die Teilnehmer konnten nicht gelesen werden: ") + waitingError);
    updateButtons();
}

void StatusWindow::fillTable(QTreeWidget* table, const QList<TournamentStatus::Line>& lines, const QString& emptyName)
{
    // The rows chosen before a save stay chosen after it.
    QStringList chosen;
    for (const QTreeWidgetItem* item : table->selectedItems())
        chosen << item->data(NameColumn, Qt::UserRole).toString();
    const QString current
        = table->currentItem() ? table->currentItem()->data(NameColumn, Qt::UserRole).toString() : QString();
    const QSignalBlocker blocker(table);
    table->clear();
    for (const TournamentStatus::Line& line : lines) {
        auto* item = new QTreeWidgetItem(table);
        item->setText(NameColumn, line.name.trimmed().isEmpty() ? emptyName : line.name);
        item->setData(NameColumn, Qt::UserRole, line.name);
        item->setText(RidersColumn, QString::number(line.riders));
        item->setText(RiddenColumn, QString::number(line.ridden));
        item->setText(WaitingColumn, QString::number(line.waiting()));
        item->setText(StateColumn, line.isComplete() ? QStringLiteral("fertig") : QString());
        for (int column = RidersColumn; column <= WaitingColumn; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        if (line.isComplete()) {
            QFont font = item->font(StateColumn);
            font.setBold(true);
            item->setFont(StateColumn, font);
        }
        if (line.name == current)
            table->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(chosen.contains(line.name));
    }
    // A line is always current, so that its names can be asked for at once.
    if (!table->currentItem() && table->topLevelItemCount() > 0)
        table->setCurrentItem(table->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void StatusWindow::showWaiting()
{
    auto* table = static_cast<QTreeWidget*>(m_tabs->currentWidget());
    QTreeWidgetItem* item = table->currentItem();
    m_waitingList->clear();
    m_waitingLine.reset();
    if (!item)
        return;
    m_waitingLine
        = WaitingLine {table == m_groupTable ? StatusCounter::Grouping::AgeGroup : StatusCounter::Grouping::Class,
            item->data(NameColumn, Qt::UserRole).toString(), item->text(NameColumn)};
    QString error;
    if (!fillWaiting(&error))
        m_prompter.message(QStringLiteral("Die Teilnehmer konnten nicht gelesen werden.\r") + error);
}

bool StatusWindow::fillWaiting(QString* error)
{
    m_waitingList->clear();
    const std::optional<ListRows> waiting
        = StatusCounter::waiting(m_data.lists(), m_waitingLine->grouping, m_waitingLine->name, error);
    if (!waiting)
        return false;
    m_waitingLabel->setText(QStringLiteral("Noch nicht gefahren in ") + m_waitingLine->caption + QLatin1Char(':'));
    const bool byGroup = m_waitingLine->grouping == StatusCounter::Grouping::AgeGroup;
    for (int row = 0; row < waiting->rows.size(); ++row) {
        const auto value = [&](const QString& column) { return waiting->value(row, column).toString(); };
        m_waitingList->addItem(value(ParticipantColumn::startNumber) + QStringLiteral("  ")
            + value(ParticipantColumn::surname) + QStringLiteral(", ") + value(ParticipantColumn::firstName)
            + QStringLiteral("  (") + (byGroup ? value(ParticipantColumn::className) : value(ParticipantColumn::group))
            + QLatin1Char(')'));
    }
    if (waiting->rows.isEmpty())
        m_waitingList->addItem(QStringLiteral("Alle sind gefahren."));
    return true;
}

QStringList StatusWindow::chosenGroups() const
{
    QStringList groups;
    for (int row = 0; row < m_groupTable->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_groupTable->topLevelItem(row);
        if (item->isSelected())
            groups << item->data(NameColumn, Qt::UserRole).toString();
    }
    return groups;
}

void StatusWindow::printResults(const QStringList& groups)
{
    if (!m_printHandler || groups.isEmpty())
        return;
    // The marks are taken before printing: what goes to paper is what they describe.
    QString error;
    const std::optional<ResultPrintMarks::Fingerprints> now = ResultPrintMarks::current(m_data.lists(), &error);
    const bool printed = m_printHandler({PrintRequest::List::ResultsByGroup, groups, m_previewBox->isChecked()});
    // A tournament opened read-only keeps its marks as they were.
    if (!printed || !now || !m_data.checkWritable().succeeded())
        return;
    if (!ResultPrintMarks::store(m_data.settings().iniFileName, groups, *now, &error))
        m_prompter.message(
            QStringLiteral("Die Liste wurde gedruckt, aber nicht vermerkt, dass sie gedruckt ist.\r") + error);
}

void StatusWindow::printChosen()
{
    printResults(chosenGroups());
}

void StatusWindow::printComplete()
{
    const QStringList complete = m_status.completeGroups();
    if (complete.isEmpty()) {
        m_prompter.message(QStringLiteral("Noch ist keine Altersgruppe fertig."));
        return;
    }
    printResults(complete);
}

void StatusWindow::printChanged()
{
    QString error;
    const std::optional<ResultPrintMarks::Fingerprints> now = ResultPrintMarks::current(m_data.lists(), &error);
    if (!now) {
        m_prompter.message(QStringLiteral("Die Teilnehmer konnten nicht gelesen werden.\r") + error);
        return;
    }
    QStringList order;
    for (const TournamentStatus::Line& line : m_status.groups)
        order << line.name;
    const QStringList changed
        = ResultPrintMarks::changed(*now, ResultPrintMarks::stored(m_data.settings().iniFileName), order);
    if (changed.isEmpty()) {
        m_prompter.message(QStringLiteral("Seit dem letzten Druck hat sich in keiner Altersgruppe etwas geändert."));
        return;
    }
    printResults(changed);
}

void StatusWindow::printWinners()
{
    if (m_printHandler)
        m_printHandler({PrintRequest::List::Winners, {}, m_previewBox->isChecked()});
}

void StatusWindow::printCertificates()
{
    const QTreeWidgetItem* item = m_groupTable->currentItem();
    if (!m_printHandler || !item || m_tabs->currentWidget() != m_groupTable)
        return;
    const QString group = item->data(NameColumn, Qt::UserRole).toString();
    if (!m_status.completeGroups().contains(group))
        return;
    m_printHandler({PrintRequest::List::Certificates, {group}, true});
}

void StatusWindow::printAllCertificates()
{
    const QStringList complete = m_status.completeGroups();
    if (!m_printHandler || complete.isEmpty())
        return;
    m_printHandler({PrintRequest::List::Certificates, complete, true});
}

void StatusWindow::saveWinnerChoices()
{
    // A tournament opened read-only keeps the choice for this run.
    TournamentSettings& settings = m_data.settings();
    settings.winnerPlaces = m_placesBox->value();
    settings.winnersPublic = m_publicBox->isChecked();
    settings.publicFullNames = m_fullNamesBox->isChecked();
    QString error;
    if (m_data.checkWritable().succeeded() && !settings.save(&error))
        m_prompter.message(
            QStringLiteral("Die Einstellung der Siegerliste konnte nicht gespeichert werden.\r") + error);
}

void StatusWindow::updateButtons()
{
    const bool groupsShown = m_tabs->currentWidget() == m_groupTable;
    auto* table = static_cast<QTreeWidget*>(m_tabs->currentWidget());
    m_namesButton->setEnabled(table->currentItem() != nullptr);
    const QTreeWidgetItem* group = m_groupTable->currentItem();
    m_certificatesButton->setEnabled(
        groupsShown && group && m_status.completeGroups().contains(group->data(NameColumn, Qt::UserRole).toString()));
    m_chosenButton->setEnabled(groupsShown && !chosenGroups().isEmpty());
    m_completeButton->setEnabled(!m_status.completeGroups().isEmpty());
    m_allCertificatesButton->setEnabled(!m_status.completeGroups().isEmpty());
    m_changedButton->setEnabled(!m_status.groups.isEmpty());
    m_winnersButton->setEnabled(m_status.ridden > 0);
    m_fullNamesBox->setEnabled(m_publicBox->isChecked());
}
