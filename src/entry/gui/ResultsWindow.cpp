#include "ResultsWindow.h"

#include "data/ParticipantColumn.h"
#include "data/ParticipantCommands.h"
#include "data/Participants.h"
#include "data/Scoring.h"
#include "data/TournamentData.h"
#include "entry/gui/BoundLabel.h"
#include "entry/gui/BoundLineEdit.h"
#include "entry/gui/DigitAdvance.h"
#include "environment/ProgramSettings.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using SmallWindow::arial;

ResultsWindow::ResultsWindow(TournamentData& data, Prompter& prompter, QWidget* parent)
    : EntryWindow(data, prompter, QStringLiteral(" Leistungen"), parent)
{
    setObjectName(QStringLiteral("resultsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    buildBand();
    layout->addWidget(m_nameBand);
    layout->addWidget(buildEntryPanel());
    layout->addWidget(buildButtons());
    watchPointFields();
    setFixedSize(560, sizeHint().height());
    addCommandKeys({{Qt::Key_F9, [this] { save(); }},
                    {Qt::Key_PageDown, [this] { turnSheet(true); }},
                    {Qt::Key_PageUp, [this] { turnSheet(false); }}});

    connect(&m_participants, &Participants::recordMoved, this, &ResultsWindow::updateBand);
    connect(&m_editor, &ParticipantEditor::fieldChanged, this, &ResultsWindow::updateBand);
    connect(&m_participants, &Participants::dataRefreshed, this, &ResultsWindow::updateBand);
    connect(
        &m_editor, &ParticipantEditor::stateChanged, this, [this] { m_saveButton->setEnabled(m_editor.isEditing()); });
}

// Name, start number and group are bound labels that read the record themselves, which leaves only
// the background colour to updateBand(). The search edit is a plain line edit and is not
// registered as a control, so its text is never committed to the record.
void ResultsWindow::buildBand()
{
    m_nameBand = new QFrame(this);
    m_nameBand->setObjectName(QStringLiteral("nameBand"));
    m_nameBand->setAutoFillBackground(true);
    m_nameBand->setFixedHeight(78);
    auto* band = new QGridLayout(m_nameBand);
    band->setContentsMargins(12, 6, 12, 6);
    m_nameLabel = new BoundLabel(m_participants, ParticipantColumn::fullName, m_nameBand);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(arial(22, true));
    m_startNumberLabel = new BoundLabel(m_participants, ParticipantColumn::startNumber, m_nameBand);
    m_startNumberLabel->setObjectName(QStringLiteral("startNumberLabel"));
    m_startNumberLabel->setToolTip(QStringLiteral("Startnummer"));
    m_startNumberLabel->setFont(arial(18, true));
    m_startNumberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_groupLabel = new BoundLabel(m_participants, ParticipantColumn::group, m_nameBand);
    m_groupLabel->setObjectName(QStringLiteral("groupLabel"));
    m_groupLabel->setToolTip(QStringLiteral("Altersgruppe"));
    m_groupLabel->setFont(arial(14, true));
    m_groupLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* searchLabel = new QLabel(QStringLiteral("Suchen:"), m_nameBand);
    m_searchEdit = new QLineEdit(m_nameBand);
    searchLabel->setBuddy(m_searchEdit);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setToolTip(QStringLiteral("Schüler suchen:\r\n\r\nStartnummer oder Name eingeben"));
    m_searchEdit->setFixedWidth(150);
    QPalette searchPalette = m_searchEdit->palette();
    // The tooltip background sets the search field apart from the fields that hold results.
    searchPalette.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    m_searchEdit->setPalette(searchPalette);
    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(m_searchEdit);
    search->addStretch(1);
    band->addWidget(m_nameLabel, 0, 0);
    band->addWidget(m_startNumberLabel, 0, 1);
    band->addLayout(search, 1, 0);
    band->addWidget(m_groupLabel, 1, 1);
    // The casts give the list a single element type; a mix of BoundLabel and QLabel pointers could
    // not be deduced.
    for (QLabel* label : {static_cast<QLabel*>(m_nameLabel), static_cast<QLabel*>(m_startNumberLabel),
                          static_cast<QLabel*>(m_groupLabel), searchLabel})
        SmallWindow::setTextColour(label, Qt::white);
}

// Lays out the tasks on the left and count, time and bicycle check on the right. The order of the
// addEdit() calls matters: the first edit receives the focus for a new participant, and Enter in
// the last one, the bicycle check, leads back to the search.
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

    // Each field is the buddy of its label, which gives it the label's text as accessible name.
    const auto addEdit = [&](const QString& caption, const QString& field, int row, int column, const QString& hint) {
        // The column given is that of the edit and the caption goes one to its left: column 4 puts
        // the caption in column 3.
        auto* label = new QLabel(caption, panel);
        grid->addWidget(label, row, column - 1);
        auto* edit = new BoundLineEdit(m_participants, m_prompter, field, panel);
        label->setBuddy(edit);
        edit->setToolTip(hint);
        edit->setFixedWidth(60);
        edit->setAlignment(Qt::AlignCenter);
        grid->addWidget(edit, row, column);
        // The edit goes into two lists: m_edits steers the focus, and addControl() lets the base
        // class commit and refresh it.
        m_edits.append(edit);
        addControl(edit);
        return edit;
    };
    const QString pointsHint = QStringLiteral("Eingabe Fehlerpunkte");
    int row = 1;
    for (const Scoring::ScoredField& scored : Scoring::scoredFields()) {
        // Only fields whose name starts with "A" get a row here. The row number advances for these
        // alone, so a skipped field leaves no gap: three matching fields fill rows 1, 2 and 3
        // wherever they stand in the list.
        if (!scored.field.startsWith(QLatin1Char('A')))
            continue;
        BoundLineEdit* task = addEdit(scored.label, scored.field, row++, 1, pointsHint);
        // Two characters allow entries up to 99.
        task->setMaxLength(2);
        // Read out without the task's number.
        task->setAccessibleName(scored.title);
    }
    grid->setColumnMinimumWidth(2, 30);
    // The caption comes from the scoring table, which must have an entry for this column, because
    // the result is used without a test for null.
    addEdit(Scoring::scoredField(ParticipantColumn::zahl)->label, ParticipantColumn::zahl, 1, 4, pointsHint)
        ->setMaxLength(2);
    // The time gets no length limit of two, as it may have decimals. The limit in the hint is
    // written the German way with two places, so 90 would read "90,00".
    addEdit(QStringLiteral("Fahrzeit"), ParticipantColumn::timeSeconds, 2, 4,
        QStringLiteral("Eingabe Fahrzeit in Sek.\r\n(max. %1 Sek.)")
            .arg(QLocale(QLocale::German).toString(Scoring::maxSeconds, 'f', 2)));
    grid->addWidget(new QLabel(QStringLiteral("Sek."), panel), 2, 5);
    // This entry too must exist: its label becomes the heading and its title part of the
    // accessible name.
    const Scoring::ScoredField* check = Scoring::scoredField(ParticipantColumn::bicycleCheckPoints);
    auto* checkHeading = new QLabel(check->label, panel);
    checkHeading->setFont(arial(14, true));
    grid->addWidget(checkHeading, 4, 3, 1, 3);
    // "Fehler" alone does not say of what.
    BoundLineEdit* checkEdit
        = addEdit(QStringLiteral("Fehler"), ParticipantColumn::bicycleCheckPoints, 5, 4, pointsHint);
    checkEdit->setMaxLength(2);
    checkEdit->setAccessibleName(check->title + QStringLiteral(" Fehler"));
    grid->setColumnStretch(6, 1);
    return panel;
}

QWidget* ResultsWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 0);
    QToolButton* prior = navigatorButton(layout, QStyle::SP_ArrowLeft, QStringLiteral("priorButton"),
                                         QStringLiteral("Vorheriger Teilnehmer"));
    connect(prior, &QToolButton::clicked, this, [this] { moveToParticipant(false); });
    QToolButton* next = navigatorButton(layout, QStyle::SP_ArrowRight, QStringLiteral("nextButton"),
                                        QStringLiteral("Nächster Teilnehmer"));
    connect(next, &QToolButton::clicked, this, [this] { moveToParticipant(true); });
    QToolButton* clear = navigatorButton(layout, QStyle::SP_TrashIcon, QStringLiteral("clearResultsButton"),
                                         QStringLiteral("alle eingetragenen Messwerte löschen"));
    connect(clear, &QToolButton::clicked, this, &ResultsWindow::clearResults);
    m_advanceBox = new QCheckBox(QStringLiteral("nach einer &Ziffer weiter"), row);
    m_advanceBox->setObjectName(QStringLiteral("advanceBox"));
    m_advanceBox->setToolTip(QStringLiteral("Nach einer gültigen Ziffer von selbst ins nächste Feld\r\n"
                                            "(S-Gasse nach 10 oder Enter, Fahrzeit nach Enter)"));
    // Switched by its key or a click, as the navigator: the focus stays in the field being typed in.
    m_advanceBox->setFocusPolicy(Qt::NoFocus);
    layout->addSpacing(12);
    layout->addWidget(m_advanceBox);
    // Reachable with Tab after the last result, for a judge who keeps to the keyboard; a click
    // still leaves the focus in the field being typed in.
    for (QToolButton* button : {prior, next, clear})
        button->setFocusPolicy(Qt::TabFocus);
    m_saveButton = new QPushButton(QStringLiteral("Speichern F9"), row);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->hide();
    connect(m_saveButton, &QPushButton::clicked, this, &ResultsWindow::save);
    layout->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), row);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("Fenster schließen"));
    close->setFocusPolicy(Qt::ClickFocus);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);
    return row;
}

void ResultsWindow::watchPointFields()
{
    m_digitAdvance = new DigitAdvance(this);
    for (int i = 0; i < m_edits.size(); ++i) {
        const Scoring::ScoredField* scored = Scoring::scoredField(m_edits.at(i)->field());
        if (!scored)
            continue;
        // The last field waits for Enter or Page Down, which say where the judge goes on.
        m_digitAdvance->watch(m_edits.at(i), scored->limit, i + 1 < m_edits.size() ? m_edits.at(i + 1) : nullptr);
    }
    const bool on = ProgramSettings(m_data.environment()).advanceAfterDigit();
    m_digitAdvance->setEnabled(on);
    m_advanceBox->setChecked(on);
    connect(m_advanceBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_digitAdvance->setEnabled(checked);
        ProgramSettings(m_data.environment()).setAdvanceAfterDigit(checked);
    });
}

bool ResultsWindow::showResults()
{
    m_searchEdit->clear();
    showCentred();
    // Has to follow showCentred(): updateBand() does nothing while the window is hidden, and the
    // band would keep the colour of an earlier participant.
    updateBand();
    focusFirstResult();
    return true;
}

void ResultsWindow::focusFirstResult()
{
    if (m_edits.isEmpty())
        return;
    // Selected, so that the first digit typed replaces a value the rider has, as after Tab.
    m_edits.first()->setFocus();
    m_edits.first()->selectAll();
}

void ResultsWindow::updateBand()
{
    // A hidden window skips the repainting as records change; showResults() makes up for it on the
    // next opening.
    if (isVisible())
        paintBand(m_nameBand);
}

void ResultsWindow::save()
{
    if (!commitPending())
        return;
    // Asked after the commit, because handing over a typed value can itself put the record into
    // edit state. With nothing changed there is nothing to post.
    if (m_editor.isEditing())
        m_editor.post();
}

// Returns false when a refused value keeps the current participant on screen, so that turnSheet()
// leaves the focus alone and the user can correct it. True means the move was requested, not that
// another record was reached: the ends of the list are not reported.
bool ResultsWindow::moveToParticipant(bool forward)
{
    if (!commitPending())
        return false;
    if (forward)
        m_participants.next();
    else
        m_participants.prior();
    return true;
}

void ResultsWindow::turnSheet(bool forward)
{
    if (moveToParticipant(forward))
        focusFirstResult();
}

// Commits the results of the current participant, then looks for the one typed. The field is
// emptied after a hit and after a miss, ready for the next entry; only an invalid value keeps its
// text.
void ResultsWindow::searchTypedParticipant()
{
    const QString text = m_searchEdit->text().trimmed();
    // Blank input does nothing at all, not even a commit.
    if (text.isEmpty() || !commitPending())
        return;
    QString error;
    switch (ParticipantCommands(m_data).findParticipant(text, false, &error)) {
    case ParticipantCommands::SearchResult::Found:
        focusFirstResult();
        break;
    case ParticipantCommands::SearchResult::NotFound:
        m_prompter.message(QStringLiteral("Schüler ") + m_searchEdit->text() + QStringLiteral(" nicht gefunden"));
        // Set after the message has closed, so the next name or number can be typed at once.
        m_searchEdit->setFocus();
        break;
    case ParticipantCommands::SearchResult::InvalidValue:
        // Neither a name nor a number: the text stays for correcting.
        m_prompter.error(error);
        return;
    }
    m_searchEdit->clear();
}

// The clearing acts on the record as it stands: pending input of the current participant is
// part of the results being cleared, so nothing the user still wants is lost without asking.
void ResultsWindow::clearResults()
{
    if (!m_prompter.passes(m_data.checkWritable()))
        return;
    // The question names the participant and is asked with No as its default answer, so a hasty
    // Enter does not clear the results.
    m_prompter.beep();
    if (!m_prompter.question(QStringLiteral("Möchten Sie alle eingetragenen Messwerte von \"")
                + m_participants.value(ParticipantColumn::fullName).toString()
                + QStringLiteral("\" wirklich löschen?") + QStringLiteral("\r\n\r\n")
                + QStringLiteral("(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)"),
            QStringLiteral("Pedalo"), Prompter::Answer::No, false))
        return;
    // Reading the record again replaces text typed but not yet handed over. If it stayed in the
    // controls, a later commit would write it on top of the cleared results.
    showValues();
    QString error;
    // A failure that comes without a text is passed over in silence, so no empty message appears.
    if (!ParticipantCommands(m_data).clearCurrentResults(&error) && !error.isEmpty())
        m_prompter.message(error);
}

// Enter drives the whole round: from the search to the first result once a participant is found,
// from there field by field, and from the last result back to the search.
void ResultsWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter is told apart by the field it was typed in, before the search moves the focus on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == m_searchEdit)
            searchTypedParticipant();
        // After the last result Enter skips the navigator: back to the search for the next rider.
        else if (!m_edits.isEmpty() && focusWidget() == m_edits.last())
            m_searchEdit->setFocus();
        else
            focusNextChild();
        // Enter ends here in every case, so QDialog cannot press a default button with it.
        return;
    }
    // Other keys keep their usual meaning; Escape thus reaches reject() and the question about
    // unsaved changes.
    QDialog::keyPressEvent(event);
}

// The main window shows the records as they now are.
void ResultsWindow::afterClosing()
{
    // Called by reject() after pending changes have been saved or dropped, so the refresh does not
    // meet a record still being edited.
    if (m_participants.isOpen())
        m_participants.refresh();
}
