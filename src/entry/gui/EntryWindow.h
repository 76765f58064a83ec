#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QStyle>

#include <functional>
#include <initializer_list>
#include <utility>

class BoundControl;
class ParticipantEditor;
class Participants;
class Prompter;
class QBoxLayout;
class QFrame;
class QToolButton;
class TournamentData;

// The common ground of the entry windows (data sheet, results): a window kept on top of the main
// window and not modal, whose bound controls edit the current participant record of the
// tournament data; closing it asks about pending changes.
class EntryWindow : public QDialog
{
    Q_OBJECT

public:
    EntryWindow(TournamentData& data, Prompter& prompter, const QString& caption, QWidget* parent);

    // Hands every typed value to its field; false when one was refused.
    bool commitPending();

protected:
    void addControl(BoundControl* control) { m_controls.append(control); }
    // For the destructor of a window: the controls outlive it and must not hand typed input over
    // to a window that is half gone.
    void releaseControls();
    // Keys the window answers before its controls do: a combo box would open its list on F4,
    // a line edit would keep Page Down for itself.
    void addCommandKeys(std::initializer_list<std::pair<QKeySequence, std::function<void()>>> keys);
    void showValues();
    void showCentred();
    // A band in the colour of the current participant: red for a girl, navy otherwise.
    void paintBand(QFrame* band);
    QToolButton* navigatorButton(QBoxLayout* row, QStyle::StandardPixmap icon, const QString& name,
                                 const QString& hint);
    // Every way of closing (button, close box, Escape) ends here.
    void reject() override;
    virtual void afterClosing() { }

    TournamentData& m_data;
    Prompter& m_prompter;
    Participants& m_participants;
    ParticipantEditor& m_editor;

private:
    QList<BoundControl*> m_controls;
};
