#include "DataSheetWindow.h"

#include "data/ParticipantColumn.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "entry/gui/BoundComboBox.h"
#include "entry/gui/BoundLabel.h"
#include "entry/gui/BoundLineEdit.h"
#include "entry/gui/ParticipantDeletion.h"
#include "environment/ProgramEnvironment.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using SmallWindow::arial;

DataSheetWindow::DataSheetWindow(TournamentData& data, Prompter& prompter, QWidget* parent)
    : EntryWindow(data, prompter, QStringLiteral(" Teilnehmerdaten"), parent)
{
    setObjectName(QStringLiteral("dataSheetWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    m_titleBand = new QFrame(this);
    m_titleBand->setObjectName(QStringLiteral("titleBand"));
    m_titleBand->setAutoFillBackground(true);
    m_titleBand->setFixedHeight(44);
    auto* band = new QHBoxLayout(m_titleBand);
    m_titleLabel = new QLabel(m_titleBand);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(arial(18, true));
    m_groupLabel = new BoundLabel(m_participants, ParticipantColumn::group, m_titleBand);
    m_groupLabel->setObjectName(QStringLiteral("groupLabel"));
    m_groupLabel->setFont(arial(18, true));
    m_groupLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    band->addWidget(m_titleLabel);
    band->addWidget(m_groupLabel);
    SmallWindow::setTextColour(m_titleLabel, Qt::white);
    SmallWindow::setTextColour(m_groupLabel, Qt::white);
    layout->addWidget(m_titleBand);

    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(10, 4, 10, 0);
    boxes->addWidget(buildPersonBox());
    boxes->addWidget(buildAddressBox());
    layout->addLayout(boxes);
    layout->addWidget(buildButtons());
    // The size hint comes from the layout, so the height can only be fixed once the band, both
    // boxes and the buttons are in it.
    setFixedSize(520, sizeHint().height());
    addCommandKeys({{Qt::Key_F4, [this] { saveAndStartNew(); }},
                    {Qt::Key_F7, [this] { search(); }},
                    {Qt::Key_F9, [this] { save(); }}});

    // The start number and the band's colour are worked out in updateBand(), so the window itself
    // has to listen for moves, edits, refreshes and state changes.
    connect(&m_participants, &Participants::recordMoved, this, &DataSheetWindow::updateBand);
    connect(&m_editor, &ParticipantEditor::fieldChanged, this, &DataSheetWindow::updateBand);
    connect(&m_participants, &Participants::dataRefreshed, this, &DataSheetWindow::updateBand);
    connect(&m_editor, &ParticipantEditor::stateChanged, this, &DataSheetWindow::updateBand);
}

// Builds one captioned row and registers its edit with addControl(). Without that registration
// commitPending() would pass over the typed text and showValues() would not refresh it. The order
// of the calls is also the order in which values are committed.
BoundLineEdit* DataSheetWindow::addEdit(QGridLayout* grid, int row, const QString& label, const QString& field,
                                const QString& hint)
{
    auto* edit = new BoundLineEdit(m_participants, m_prompter, field, this);
    edit->setToolTip(hint);
    // A length of 0 or less means no limit to apply, and the edit keeps Qt's default. Passing 0 on
    // would leave a field that takes no text at all.
    const int length = m_editor.fieldLength(field);
    if (length > 0)
        edit->setMaxLength(length);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    // The edit spans columns 1 and 2, so it lines up with the row where post code and town share
    // these two columns.
    grid->addWidget(edit, row, 1, 1, 2);
    addControl(edit);
    return edit;
}

QWidget* DataSheetWindow::buildPersonBox()
{
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    m_nameEdit
        = addEdit(grid, 0, QStringLiteral("Name"), ParticipantColumn::surname, QStringLiteral("Name des Schülers"));
    addEdit(grid, 1, QStringLiteral("Vorname"), ParticipantColumn::firstName, QStringLiteral("Vorname des Schülers"));
    addEdit(grid, 2, QStringLiteral("Jahrgang"), ParticipantColumn::birthYear,
            QStringLiteral("Geburtsjahrgang\r\n\r\n(4-stellig, z.B. 1998, 2001..)"));
    auto* sex = new BoundComboBox(m_participants, m_prompter, ParticipantColumn::sex, false, this);
    sex->addItems({QStringLiteral("M"), QStringLiteral("W")});
    // Qt selects the first item added to an empty combo box, here "M", so the record's own value
    // has to be shown again after filling the list.
    sex->showValue();
    sex->setToolTip(QStringLiteral("Geschlecht\r\n\r\n (W=weiblich M=männlich)"));
    auto* sexLabel = new QLabel(QStringLiteral("Geschlecht"), this);
    sexLabel->setBuddy(sex);
    grid->addWidget(sexLabel, 3, 0);
    grid->addWidget(sex, 3, 1);
    addControl(sex);
    return box;
}

QWidget* DataSheetWindow::buildAddressBox()
{
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    // Kept as a member because showSheet() replaces its entries on opening; the list is still
    // empty here.
    m_classBox = new BoundComboBox(m_participants, m_prompter, ParticipantColumn::className, true, this);
    m_classBox->setObjectName(QStringLiteral("classBox"));
    m_classBox->setMaxVisibleItems(14);
    m_classBox->setToolTip(QStringLiteral("Klasse\r\n\r\n(aus der Liste auswählen oder von Hand eintragen)"));
    auto* classLabel = new QLabel(QStringLiteral("Klasse"), this);
    classLabel->setBuddy(m_classBox);
    grid->addWidget(classLabel, 0, 0);
    grid->addWidget(m_classBox, 0, 1);
    addControl(m_classBox);
    addEdit(grid, 1, QStringLiteral("Schule/Verein"), ParticipantColumn::school,
            QStringLiteral("Schule oder Verein des Teilnehmers"));
    addEdit(grid, 2, QStringLiteral("Straße"), ParticipantColumn::street, QStringLiteral("Straße"));
    auto* placeLabel = new QLabel(QStringLiteral("Wohnort"), this);
    grid->addWidget(placeLabel, 3, 0);
    // Post code and town are built by hand because addEdit() gives a field the whole row: here the
    // post code takes column 1 at a fixed width and the town column 2.
    auto* plz = new BoundLineEdit(m_participants, m_prompter, ParticipantColumn::postcode, this);
    plz->setToolTip(QStringLiteral("Postleitzahl"));
    plz->setMaxLength(m_editor.fieldLength(ParticipantColumn::postcode));
    plz->setFixedWidth(70);
    auto* ort = new BoundLineEdit(m_participants, m_prompter, ParticipantColumn::town, this);
    ort->setToolTip(QStringLiteral("Wohnort"));
    ort->setMaxLength(m_editor.fieldLength(ParticipantColumn::town));
    // One label for two fields: the town takes it, the post code is named by its hint.
    placeLabel->setBuddy(ort);
    plz->setAccessibleName(plz->toolTip());
    grid->addWidget(plz, 3, 1);
    grid->addWidget(ort, 3, 2);
    // Both edits need registering here, as they do not pass through addEdit().
    addControl(plz);
    addControl(ort);
    addEdit(grid, 4, QStringLiteral("Telefon"), ParticipantColumn::phone, QStringLiteral("Telefonnummer"));
    return box;
}

QWidget* DataSheetWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 0);
    const auto navigatorButton = [&](QStyle::StandardPixmap icon, const char* name, const QString& hint) {
        return EntryWindow::navigatorButton(layout, icon, QLatin1String(name), hint);
    };
    connect(navigatorButton(QStyle::SP_ArrowLeft, "priorButton", QStringLiteral("Vorheriger Teilnehmer")),
            &QToolButton::clicked, this, [this] {
                if (commitPending())
                    m_participants.prior();
            });
    connect(navigatorButton(QStyle::SP_ArrowRight, "nextButton", QStringLiteral("Nächster Teilnehmer")),
            &QToolButton::clicked, this, [this] {
                if (commitPending())
                    m_participants.next();
            });
    connect(navigatorButton(QStyle::SP_FileIcon, "insertButton", QStringLiteral("neuen Teilnehmer einfügen F4")),
            &QToolButton::clicked, this, &DataSheetWindow::insertParticipant);
    connect(navigatorButton(QStyle::SP_TrashIcon, "deleteButton", QStringLiteral("Teilnehmer löschen")),
            &QToolButton::clicked, this, &DataSheetWindow::deleteParticipant);
    connect(navigatorButton(QStyle::SP_DialogSaveButton, "postButton", QStringLiteral("Daten Speichern F9")),
            &QToolButton::clicked, this, [this] {
                if (commitPending())
                    m_editor.post();
            });
    connect(navigatorButton(QStyle::SP_DialogCancelButton, "cancelEditButton", QStringLiteral("Bearbeiten abbrechen")),
        &QToolButton::clicked, this, [this] {
            m_editor.cancel();
            showValues();
        });
    auto* search = new QPushButton(QStringLiteral("Suchen F7"), row);
    search->setObjectName(QStringLiteral("searchButton"));
    search->setToolTip(QStringLiteral("Schüler suchen F7"));
    search->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &DataSheetWindow::search);
    layout->addSpacing(12);
    layout->addWidget(search);
    auto* information = new QPushButton(QStringLiteral("&Auskunft..."), row);
    information->setObjectName(QStringLiteral("informationButton"));
    information->setToolTip(
        QStringLiteral("Alle gespeicherten Daten dieses Schülers als PDF (Auskunft für die Eltern)"));
    information->setAutoDefault(false);
    connect(information, &QPushButton::clicked, this, &DataSheetWindow::requestInformation);
    layout->addWidget(information);
    layout->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), row);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("Eingabe beenden und Fenster schließen"));
    close->setFocusPolicy(Qt::ClickFocus);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);
    return row;
}

bool DataSheetWindow::showSheet()
{
    // Classes are loaded only while the box holds fewer than two entries: with 0 or 1 they are
    // fetched, with 12 from an earlier opening the list already held by the data is used again.
    if (m_data.isOpen() && m_classBox->count() < 2)
        m_data.lists().loadClasses();
    // Clearing an editable combo box empties its text as well, and refilling can select an entry,
    // so showValue() has to come last to bring back the class of the record.
    m_classBox->clear();
    m_classBox->addItems(m_data.lists().classes());
    m_classBox->showValue();
    showCentred();
    // Opening the window does not depend on a record signal, so the band is brought up to date by
    // hand.
    updateBand();
    m_nameEdit->setFocus();
    return true;
}

void DataSheetWindow::updateBand()
{
    if (!m_participants.isOpen())
        return;
    // A record without a start number leaves the title empty; number 17 reads "Start-Nr. 17".
    const QVariant number = m_participants.value(ParticipantColumn::startNumber);
    m_titleLabel->setText(number.isNull() ? QString() : QStringLiteral("Start-Nr. ") + number.toString());
    paintBand(m_titleBand);
}

void DataSheetWindow::insertParticipant()
{
    // Write access is checked first, so on a refusal the typed text is not handed over. A refused
    // value also stops the insert, leaving the user on the record to be corrected.
    if (!m_prompter.passes(m_data.checkWritable()) || !commitPending())
        return;
    m_editor.insert();
    m_nameEdit->setFocus();
}

void DataSheetWindow::deleteParticipant()
{
    if (deleteCurrentParticipant(m_data, m_prompter))
        emit participantDeleted();
}

void DataSheetWindow::requestInformation()
{
    // The page tells what is stored: a change still being typed is saved first.
    if (!commitPending() || !m_participants.isOpen() || m_participants.isEmpty())
        return;
    if (m_editor.isEditing() && !m_editor.post())
        return;
    emit informationRequested(m_participants.value(ParticipantColumn::startNumber).toLongLong());
}

void DataSheetWindow::save()
{
    if (commitPending() && m_editor.state() == ParticipantEditor::State::Edit)
        m_editor.post();
}

// Runs commit, post and insert in that order, each depending on the one before. A record being
// edited is posted, comes back to Browse and is followed by a new one; a record merely being
// viewed skips the post and goes straight to the insert.
void DataSheetWindow::saveAndStartNew()
{
    // Moving the focus makes the field being typed in lose it before anything is checked.
    m_nameEdit->setFocus();
    if (!m_prompter.passes(m_data.checkWritable()) || !commitPending())
        return;
    if (m_editor.isEditing())
        m_editor.post();
    // The state tells whether the post went through. If the record is still being edited, no new
    // one is started and the entries stay on screen.
    if (m_editor.state() == ParticipantEditor::State::Browse)
        m_editor.insert();
    m_nameEdit->setFocus();
}

void DataSheetWindow::search()
{
    // The search may lead to another record, so it is requested only once the typed values have
    // been accepted.
    if (commitPending())
        emit searchRequested();
}

void DataSheetWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter acts like Tab, for filling in the sheet field by field. Returning here keeps the key
    // from QDialog, which would use it to press a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
