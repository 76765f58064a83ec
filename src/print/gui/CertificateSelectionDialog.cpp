#include "CertificateSelectionDialog.h"

#include "data/ParticipantColumn.h"
#include "data/TournamentData.h"
#include "data/Participants.h"
#include "platform/gui/SmallWindow.h"
#include "print/gui/CertificateCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The first entry of the lists. selection goes by the index, so this text can change without
// effect on the result.
const QString everyone = QStringLiteral("<Alle>");
}

CertificateSelectionDialog::CertificateSelectionDialog(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("certificateSelectionDialog"));
    setWindowTitle(QStringLiteral(" Drucken"));

    auto* titlePanel = new QWidget(this);
    titlePanel->setAutoFillBackground(true);
    QPalette navy = titlePanel->palette();
    navy.setColor(QPalette::Window, SmallWindow::navy);
    titlePanel->setPalette(navy);
    m_heading = new QLabel(titlePanel);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    m_heading->setFont(SmallWindow::arial(18, true));
    SmallWindow::setTextColour(m_heading, Qt::white);
    auto* titleLayout = new QHBoxLayout(titlePanel);
    titleLayout->setContentsMargins(12, 10, 12, 10);
    titleLayout->addWidget(m_heading);

    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    const auto addRow = [&](int row, const QString& caption, QWidget* field) {
        if (!caption.isEmpty()) {
            auto* label = new QLabel(caption, box);
            label->setBuddy(field);
            grid->addWidget(label, row, 0);
        }
        grid->addWidget(field, row, 1, 1, 3);
    };
    m_groupList = addList("groupList", QStringLiteral("Gruppe"));
    addRow(0, QStringLiteral("&Gruppe"), m_groupList);
    m_sexList = addList("sexList", QStringLiteral("Geschlecht"));
    m_sexList->addItems({everyone, QStringLiteral("Jungen"), QStringLiteral("Mädchen")});
    addRow(1, QStringLiteral("Ges&chlecht"), m_sexList);
    m_classList = addList("classList", QStringLiteral("Klasse"));
    addRow(2, QStringLiteral("&Klasse"), m_classList);

    m_fromEdit = new QLineEdit(box);
    m_fromEdit->setObjectName(QStringLiteral("fromEdit"));
    m_toEdit = new QLineEdit(box);
    m_toEdit->setObjectName(QStringLiteral("toEdit"));
    auto* fromLabel = new QLabel(QStringLiteral("&Startnummer"), box);
    fromLabel->setBuddy(m_fromEdit);
    auto* toLabel = new QLabel(QStringLiteral("&bis"), box);
    toLabel->setBuddy(m_toEdit);
    grid->addWidget(fromLabel, 3, 0);
    grid->addWidget(m_fromEdit, 3, 1);
    grid->addWidget(toLabel, 3, 2);
    grid->addWidget(m_toEdit, 3, 3);
    m_fromEdit->installEventFilter(this);

    m_schoolList = addList("schoolList", QStringLiteral("Schule / Verein"));
    addRow(4, QStringLiteral("Sc&hule / Verein"), m_schoolList);

    // Who has not ridden has nothing to be certified for, unless the teacher wants it so.
    m_withoutResultBox = new QCheckBox(QStringLiteral("auch Teilnehmer ohne &Ergebnis"), box);
    m_withoutResultBox->setObjectName(QStringLiteral("withoutResultBox"));
    m_withoutResultBox->setAccessibleName(QStringLiteral("auch Teilnehmer ohne Ergebnis"));
    grid->addWidget(m_withoutResultBox, 5, 1, 1, 3);

    QPushButton* ok = SmallWindow::okButton(this);
    auto* editTemplates = new QPushButton(QStringLiteral(" Formulare anpassen..."), this);
    editTemplates->setObjectName(QStringLiteral("editTemplatesButton"));
    editTemplates->setToolTip(QStringLiteral("Formulare mit Formulareditor bearbeiten"));
    editTemplates->setAutoDefault(false);
    connect(editTemplates, &QPushButton::clicked, this,
        [this] { CertificateCommands::editTemplates(m_data.environment(), m_prompter, this, &m_data); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(editTemplates);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(titlePanel);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(10, 4, 10, 0);
    inner->addWidget(box);
    inner->addLayout(buttons);
    layout->addLayout(inner);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QList<QWidget*> order = {
        m_groupList, m_sexList, m_classList, m_fromEdit, m_toEdit, m_schoolList, m_withoutResultBox, ok, editTemplates};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QComboBox* CertificateSelectionDialog::addList(const char* name, const QString& accessibleName)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(accessibleName);
    list->setEditable(false);
    list->setMinimumWidth(220);
    list->setMaxVisibleItems(20);
    return list;
}

void CertificateSelectionDialog::setHeading(const QString& heading)
{
    m_heading->setText(heading);
}

void CertificateSelectionDialog::fillList(QComboBox* list, const QStringList& values)
{
    // Emptied first, so a second run does not add the entries twice.
    list->clear();
    list->addItem(everyone);
    for (const QString& value : values) {
        // An empty value would be a blank entry, and choosing it would give the same empty string
        // as no restriction.
        if (!value.isEmpty())
            list->addItem(value);
    }
}

bool CertificateSelectionDialog::run()
{
    // The lists are loaded anew on every run and have to be loaded before fillList reads them.
    m_data.lists().loadClasses();
    m_data.lists().loadSchools();
    m_data.lists().loadGroups();
    fillList(m_classList, m_data.lists().classes());
    fillList(m_schoolList, m_data.lists().schools());
    fillList(m_groupList, m_data.lists().groups());
    // m_sexList is not refilled above, so this is what takes it back to the first entry on a
    // repeated run.
    for (QComboBox* list : {m_groupList, m_sexList, m_classList, m_schoolList})
        list->setCurrentIndex(0);
    m_classList->setFocus();
    adjustSize();
    // Makes the native window exist before it is centred.
    winId();
    SmallWindow::centre(this, parentWidget());
    return exec() == QDialog::Accepted;
}

CertificateSelection CertificateSelectionDialog::selection() const
{
    const auto chosen = [](QComboBox* list) { return list->currentIndex() > 0 ? list->currentText() : QString(); };
    const auto number = [](QLineEdit* edit) {
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        return ok ? value : -1;
    };
    CertificateSelection selection;
    selection.group = chosen(m_groupList);
    selection.className = chosen(m_classList);
    selection.school = chosen(m_schoolList);
    selection.sex = m_sexList->currentIndex() == 1   ? QStringLiteral("M")
                    : m_sexList->currentIndex() == 2 ? QStringLiteral("W")
                                                     : QString();
    selection.fromNumber = number(m_fromEdit);
    selection.toNumber = number(m_toEdit);
    selection.withoutResult = m_withoutResultBox->isChecked();
    return selection;
}

// A click into the empty "from" field offers the start number of the participant chosen in the
// main window, for the "to" field as well when that is empty too.
void CertificateSelectionDialog::proposeStartNumber()
{
    if (!m_fromEdit->text().isEmpty())
        return;
    Participants& participants = m_data.participants();
    // The value read below is that of the current participant, so the data must be open and hold
    // at least one.
    if (!participants.isOpen() || participants.isEmpty())
        return;
    const QVariant number = participants.value(ParticipantColumn::startNumber);
    // A participant without a start number leaves both fields empty.
    if (number.isNull())
        return;
    m_fromEdit->setText(number.toString());
    if (m_toEdit->text().isEmpty())
        m_toEdit->setText(number.toString());
}

bool CertificateSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not used up: the field still gets it and places its cursor, now in the proposed
    // number.
    if (watched == m_fromEdit && event->type() == QEvent::MouseButtonPress)
        proposeStartNumber();
    return QDialog::eventFilter(watched, event);
}
