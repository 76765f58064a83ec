/*
 * Builds the controls and the import callbacks that the two import windows share. makeSource and
 * makeReading create widgets as children of the given window, which therefore owns them, and
 * return structs of plain pointers for the caller to lay out and connect. importHooks wraps the
 * prompter and the progress bar in callbacks that the import calls while it runs. The callbacks
 * hold a reference and a pointer, so prompter and bar must outlive them.
 */
#include "ImportParts.h"

#include "import/gui/SkippedList.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Pending paint and layout work between records, so that the bar moves; no user input meanwhile.
constexpr int eventsEvery = 50;

// Scales relative to the label's current font, so headings follow the system setting: 10 points
// times 1.4 gives 14. The font must be sized in points, because pointSizeF returns -1 for one
// sized in pixels.
void enlargeBold(QLabel* label, qreal factor)
{
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * factor);
    label->setFont(bold);
}
} // namespace

namespace ImportParts {

Source makeSource(const QString& heading, const QString& explanation, QWidget* parent)
{
    Source parts;
    parts.heading = new QLabel(heading, parent);
    parts.heading->setObjectName(QStringLiteral("headingLabel"));
    enlargeBold(parts.heading, 1.4);

    parts.explanation = new QLabel(explanation, parent);
    parts.explanation->setObjectName(QStringLiteral("explanationLabel"));
    parts.explanation->setWordWrap(true);

    parts.chooseFileButton = new QPushButton(QStringLiteral("Quelldatei auswählen"), parent);
    parts.chooseFileButton->setObjectName(QStringLiteral("chooseFileButton"));
    parts.chooseFileButton->setToolTip(QStringLiteral("in der Quelldatei befinden sich die Schülerdaten"));
    parts.fileLabel = new QLabel(parent);
    parts.fileLabel->setObjectName(QStringLiteral("fileLabel"));
    // A file name may contain characters such as < or &, which Qt's automatic format detection
    // could take for markup.
    parts.fileLabel->setTextFormat(Qt::PlainText);
    return parts;
}

Reading makeReading(const QString& classCaption, const QString& deleteCaption, const QString& readCaption,
    Prompter& prompter, QWidget* parent)
{
    Reading parts;
    parts.classLabel = new QLabel(classCaption, parent);
    parts.classLabel->setObjectName(QStringLiteral("classLabel"));
    parts.classFilter = new QComboBox(parent);
    parts.classFilter->setObjectName(QStringLiteral("classFilter"));
    // The list offers just the entry for all classes; any other class is typed. Both windows pass
    // currentText to the import, so typed and picked values take the same way.
    parts.classFilter->setEditable(true);
    parts.classFilter->addItem(PupilImport::allClasses());
    parts.classFilter->setToolTip(
        QStringLiteral("nur Schüler der angegebenen Klasse einlesen, oder <alle> für alle Klassen"));
    parts.classFilter->setMinimumWidth(120);
    // The buddy makes an accelerator in the caption, as in "&Klasse", move the focus to the class
    // box.
    parts.classLabel->setBuddy(parts.classFilter);
    parts.deleteExistingCheck = new QCheckBox(deleteCaption, parent);
    parts.deleteExistingCheck->setObjectName(QStringLiteral("deleteExistingCheck"));
    parts.deleteExistingCheck->setToolTip(QStringLiteral("alle bereits vorhandenen Daten vor dem Einlesen löschen"));
    parts.readButton = new QPushButton(readCaption, parent);
    parts.readButton->setObjectName(QStringLiteral("readButton"));
    parts.readButton->setToolTip(QStringLiteral("Datenimport starten"));

    parts.progressBar = new QProgressBar(parent);
    parts.progressBar->setObjectName(QStringLiteral("progressBar"));
    parts.progressBar->setTextVisible(false);
    // Hidden while idle, its place kept so that the window does not jump.
    QSizePolicy keepPlace = parts.progressBar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    parts.progressBar->setSizePolicy(keepPlace);
    parts.progressBar->hide();

    // Hides itself until it is given lines, so it needs no hide() here.
    parts.skippedList = new SkippedList(prompter, parent);

    parts.closeButton = new QPushButton(QStringLiteral("&Schließen"), parent);
    parts.closeButton->setObjectName(QStringLiteral("closeButton"));
    parts.closeButton->setToolTip(QStringLiteral("Fenster schließen"));
    // Enter presses this button unless the control with the focus uses the key itself or is
    // another push button.
    parts.closeButton->setDefault(true);
    return parts;
}

// The caller links its own controls to the class box. All widgets must already belong to the same
// window, or Qt cannot chain them.
void orderTabs(const Reading& parts)
{
    QWidget::setTabOrder(parts.classFilter, parts.deleteExistingCheck);
    QWidget::setTabOrder(parts.deleteExistingCheck, parts.readButton);
    QWidget::setTabOrder(parts.readButton, parts.skippedList);
    QWidget::setTabOrder(parts.skippedList, parts.closeButton);
}

QLabel* stepLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    enlargeBold(label, 1.3);
    return label;
}

// The callbacks for start, step and end fill PupilImport::Progress by position, so they must stay
// in the order of its members.
PupilImport::Progress barProgress(QProgressBar* bar)
{
    return {
        [bar](int maximum) {
            // With a maximum of 0 the range is 0 to 0, which Qt draws as a busy indicator instead
            // of a filling bar.
            bar->setRange(0, maximum);
            bar->setValue(0);
            bar->show();
            // Paints the bar before the first record is handled. Holding user input back keeps a
            // click on the read button from starting a second import inside the running one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [bar](int value) {
            bar->setValue(value);
            // Handling events for every record would slow a long import. With 120 records they are
            // handled at 50 and 100.
            if (value % eventsEvery == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [bar] { bar->hide(); },
    };
}

// Also filled by position: the question before deleting, the busy switch, then the progress
// callbacks. The dBase window nests the result in its own hooks, next to the one for the code
// page.
PupilImport::Hooks importHooks(Prompter& prompter, QProgressBar* bar)
{
    return {
        [&prompter] {
            return prompter.question(QStringLiteral("Möchten Sie alle bereits in Kartothek vorhandenen Daten vor "
                                                    "dem Einlesen wirklich löschen?"),
                QStringLiteral("Kartothek"), Prompter::Answer::No, true, Prompter::Icon::Question);
        },
        [&prompter](bool working) { prompter.setBusy(working); },
        barProgress(bar),
    };
}

} // namespace ImportParts
