#include "ResultsWindow.h"

#include "data/engine/DataSource.h"
#include "data/engine/EngineError.h"
#include "data/engine/Table.h"
#include "data/Scoring.h"
#include "entry/gui/BoundLabel.h"
#include "entry/gui/BoundLineEdit.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using SmallWindow::arial;

ResultsWindow::ResultsWindow(Table& table, QWidget* parent)
    : EntryWindow(table, QStringLiteral(" Leistungen"), parent)
{
    setObjectName(QStringLiteral("frmLeistungen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    buildBand();
    layout->addWidget(pnName);
    layout->addWidget(buildEntryPanel());
    layout->addWidget(buildButtons());
    setFixedSize(560, sizeHint().height());

    connect(&m_source, &DataSource::recordMoved, this, &ResultsWindow::updateBand);
    connect(&m_source, &DataSource::fieldChanged, this, &ResultsWindow::updateBand);
    connect(&m_source, &DataSource::dataRefreshed, this, &ResultsWindow::updateBand);
    connect(&m_source, &DataSource::stateChanged, this, [this] {
        const Table::State state = m_table.state();
        btSave->setEnabled(state == Table::State::Edit || state == Table::State::Insert);
    });
}

void ResultsWindow::buildBand()
{
    pnName = new QFrame(this);
    pnName->setObjectName(QStringLiteral("pnName"));
    pnName->setAutoFillBackground(true);
    pnName->setFixedHeight(78);
    auto* band = new QGridLayout(pnName);
    band->setContentsMargins(12, 6, 12, 6);
    dbName = new BoundLabel(m_source, QStringLiteral("NameVorname"), pnName);
    dbName->setObjectName(QStringLiteral("dbName"));
    dbName->setFont(arial(22, true));
    dbStartnr = new BoundLabel(m_source, QStringLiteral("Startnummer"), pnName);
    dbStartnr->setObjectName(QStringLiteral("dbStartnr"));
    dbStartnr->setToolTip(QStringLiteral("Startnummer"));
    dbStartnr->setFont(arial(18, true));
    dbStartnr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBAG = new BoundLabel(m_source, QStringLiteral("Gruppe"), pnName);
    DBAG->setObjectName(QStringLiteral("DBAG"));
    DBAG->setToolTip(QStringLiteral("Altersgruppe"));
    DBAG->setFont(arial(14, true));
    DBAG->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* searchLabel = new QLabel(QStringLiteral("Suchen:"), pnName);
    edSuch = new QLineEdit(pnName);
    edSuch->setObjectName(QStringLiteral("edSuch"));
    edSuch->setToolTip(QStringLiteral("Schüler suchen:\r\n\r\nStartnummer oder Name eingeben"));
    edSuch->setFixedWidth(150);
    QPalette searchPalette = edSuch->palette();
    searchPalette.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    edSuch->setPalette(searchPalette);
    connect(edSuch, &QLineEdit::returnPressed, this, &ResultsWindow::edSuchEnter);
    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(edSuch);
    search->addStretch(1);
    band->addWidget(dbName, 0, 0);
    band->addWidget(dbStartnr, 0, 1);
    band->addLayout(search, 1, 0);
    band->addWidget(DBAG, 1, 1);
    for (QLabel* label : {static_cast<QLabel*>(dbName), static_cast<QLabel*>(dbStartnr), static_cast<QLabel*>(DBAG),
                          searchLabel})
        SmallWindow::setTextColour(label, Qt::white);
}

QWidget* ResultsWindow::buildEntryPanel()
{
    auto* panel = new QFrame(this);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Wertungsfahrt (WF)"), panel);
    heading->setFont(arial(14, true));
    grid->addWidget(heading, 0, 0, 1, 2);

    const auto addEdit = [&](const QString& field, int row, int column, const QString& hint) {
        auto* edit = new BoundLineEdit(m_source, field, panel);
        edit->setToolTip(hint);
        edit->setFixedWidth(60);
        edit->setAlignment(Qt::AlignCenter);
        grid->addWidget(edit, row, column);
        m_edits.append(edit);
        addControl(edit);
        return edit;
    };
    const QString pointsHint = QStringLiteral("Eingabe Fehlerpunkte");
    int row = 1;
    for (const Scoring::ScoredField& scored : Scoring::scoredFields()) {
        if (!scored.field.startsWith(QLatin1Char('A')))
            continue;
        grid->addWidget(new QLabel(scored.label, panel), row, 0);
        addEdit(scored.field, row++, 1, pointsHint)->setMaxLength(2);
    }
    grid->setColumnMinimumWidth(2, 30);
    grid->addWidget(new QLabel(Scoring::scoredField(QStringLiteral("Zahl"))->label, panel), 1, 3);
    addEdit(QStringLiteral("Zahl"), 1, 4, pointsHint)->setMaxLength(2);
    grid->addWidget(new QLabel(QStringLiteral("Fahrzeit"), panel), 2, 3);
    addEdit(QStringLiteral("Zeit_S"), 2, 4, QStringLiteral("Eingabe Fahrzeit in Sek.\r\n(max. 20 Sek.)"));
    grid->addWidget(new QLabel(QStringLiteral("Sek."), panel), 2, 5);
    auto* checkHeading = new QLabel(Scoring::scoredField(QStringLiteral("Punkte_FKontrolle"))->label, panel);
    checkHeading->setFont(arial(14, true));
    grid->addWidget(checkHeading, 4, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Fehler"), panel), 5, 3);
    addEdit(QStringLiteral("Punkte_FKontrolle"), 5, 4, pointsHint)->setMaxLength(2);
    m_edits.last()->setObjectName(QStringLiteral("dbFK_Fehler"));
    m_edits.at(m_edits.size() - 2)->setObjectName(QStringLiteral("dbWF_Zeit"));
    grid->setColumnStretch(6, 1);
    return panel;
}

QWidget* ResultsWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 0);
    connect(navigatorButton(layout, QStyle::SP_ArrowLeft, QStringLiteral("btPrior"),
                            QStringLiteral("Vorheriger Teilnehmer")),
            &QToolButton::clicked, this, [this] { moveToParticipant(false); });
    connect(navigatorButton(layout, QStyle::SP_ArrowRight, QStringLiteral("btNext"),
                            QStringLiteral("Nächster Teilnehmer")),
            &QToolButton::clicked, this, [this] { moveToParticipant(true); });
    connect(navigatorButton(layout, QStyle::SP_TrashIcon, QStringLiteral("btDelete"),
                            QStringLiteral("alle eingetragenen Messwerte löschen")),
            &QToolButton::clicked, this, &ResultsWindow::btDeleteClick);
    btSave = new QPushButton(QStringLiteral("Speichern F9"), row);
    btSave->setObjectName(QStringLiteral("btSave"));
    btSave->hide();
    connect(btSave, &QPushButton::clicked, this, &ResultsWindow::save);
    layout->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), row);
    close->setObjectName(QStringLiteral("btClose"));
    close->setToolTip(QStringLiteral("Fenster schließen"));
    close->setFocusPolicy(Qt::ClickFocus);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);
    return row;
}

bool ResultsWindow::showResults()
{
    edSuch->clear();
    showCentred();
    updateBand();
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus();
    return true;
}

void ResultsWindow::updateBand()
{
    if (isVisible())
        paintBand(pnName);
}

void ResultsWindow::save()
{
    if (!commitPending())
        return;
    if (m_table.state() == Table::State::Edit || m_table.state() == Table::State::Insert)
        m_table.post();
}

void ResultsWindow::moveToParticipant(bool forward)
{
    if (!commitPending())
        return;
    if (forward)
        m_table.next();
    else
        m_table.prior();
}

void ResultsWindow::edSuchEnter()
{
    const QString text = edSuch->text().trimmed();
    if (text.isEmpty() || !commitPending())
        return;
    try {
        if (!m_table.locate(QStringLiteral("Name"), {text}, Table::CaseInsensitive | Table::PartialKey)
            && !m_table.locate(QStringLiteral("Startnummer"), {text})) {
            prompter().message(QStringLiteral("Schüler ") + edSuch->text() + QStringLiteral(" nicht gefunden"));
            edSuch->setFocus();
        }
    } catch (const EngineError& error) {
        // Neither a name nor a number: the text stays for correcting.
        prompter().error(error.message());
        return;
    }
    edSuch->clear();
}

// The clearing acts on the record as it stands: pending input of the current participant is
// part of the results being cleared, so nothing the user still wants is lost without asking.
void ResultsWindow::btDeleteClick()
{
    prompter().beep();
    if (!prompter().question(QStringLiteral("Möchten Sie alle eingetragenen Messwerte von \"")
                                 + m_table.value(QStringLiteral("NameVorname")).toString()
                                 + QStringLiteral("\" wirklich löschen?") + QStringLiteral("\r\n\r\n")
                                 + QStringLiteral("(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)"),
                             QStringLiteral("Pedalo"), false))
        return;
    showValues();
    bool cleared = false;
    try {
        if (m_table.state() == Table::State::Browse && !m_table.edit())
            return;
        for (const char* field : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "Zahl", "Punkte_FKontrolle",
                                  "Punkte_Aufgaben", "Zeit_Min", "Zeit_S"})
            m_table.setValue(QLatin1String(field), QVariant());
        cleared = m_table.post();
    } catch (const EngineError&) {
        cleared = false;
    }
    if (!cleared)
        prompter().message(QStringLiteral("Datenbankfehler: Die Daten konnten nicht richtig gelöscht werden."));
}

void ResultsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9) {
        save();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != edSuch) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The main window shows the records as they now are.
void ResultsWindow::afterClosing()
{
    if (m_table.isOpen())
        m_table.refresh();
}
