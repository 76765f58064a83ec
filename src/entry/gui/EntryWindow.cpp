/*
 * Holds what the entry windows share: a list of bound controls, through which typed values are
 * committed, re-read or released together, and the way a window closes. The derived window
 * registers its controls, calls commitPending() before it acts on the record, and calls
 * releaseControls() in its destructor.
 */
#include "EntryWindow.h"

#include "data/ParticipantColumn.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "entry/gui/BoundControl.h"
#include "entry/gui/PendingChanges.h"
#include "platform/gui/SmallWindow.h"

#include <QBoxLayout>
#include <QFrame>
#include <QShortcut>
#include <QToolButton>

EntryWindow::EntryWindow(TournamentData& data, Prompter& prompter, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    , m_data(data)
    , m_prompter(prompter)
    , m_participants(data.participants())
    , m_editor(m_participants.editor())
{
    setWindowTitle(caption);
    setModal(false);
    setFont(SmallWindow::arial(13));
}

// Goes through the controls in the order they were registered and stops at the first refusal, so
// later ones are not asked and keep their typed text.
bool EntryWindow::commitPending()
{
    for (BoundControl* control : std::as_const(m_controls)) {
        if (!control->commit())
            return false;
    }
    return true;
}

void EntryWindow::addCommandKeys(std::initializer_list<std::pair<QKeySequence, std::function<void()>>> keys)
{
    for (const auto& [key, command] : keys)
        connect(new QShortcut(key, this), &QShortcut::activated, this, command);
}

void EntryWindow::releaseControls()
{
    for (BoundControl* control : std::as_const(m_controls))
        control->release();
}

void EntryWindow::showValues()
{
    for (BoundControl* control : std::as_const(m_controls))
        control->showValue();
}

void EntryWindow::showCentred()
{
    if (parentWidget())
        SmallWindow::centre(this, parentWidget());
    show();
    raise();
    activateWindow();
}

void EntryWindow::paintBand(QFrame* band)
{
    // Without an open table there is no participant to read, and the band keeps its last colour.
    if (!m_participants.isOpen())
        return;
    const bool girl = m_participants.value(ParticipantColumn::sex).toString() == QLatin1String("W");
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, girl ? QColor(Qt::red) : QColor(0, 0, 128));
    band->setPalette(palette);
}

QToolButton* EntryWindow::navigatorButton(QBoxLayout* row, QStyle::StandardPixmap icon, const QString& name,
                                          const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // The navigator never takes the focus from the field being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
    return button;
}

void EntryWindow::reject()
{
    // Text still in a control is handed over first, so that the question about unsaved changes
    // covers it as well.
    commitPending();
    // A cancelled question or a failed save leaves the window open, and afterClosing() does not
    // run.
    if (!settlePendingChanges(m_participants, m_prompter))
        return;
    afterClosing();
    QDialog::reject();
}
