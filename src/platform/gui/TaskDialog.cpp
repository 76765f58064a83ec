#include "TaskDialog.h"

#include "platform/Shell.h"
#include "platform/gui/SmallWindow.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The styles draw command links flat, with no sign of the keyboard focus: the teacher could not see
// which choice Enter or Space takes. The focused link gets a frame in the highlight colour.
class CommandLink : public QCommandLinkButton
{
public:
    using QCommandLinkButton::QCommandLinkButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QCommandLinkButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

QIcon standardIcon(Prompter::Icon icon, const QStyle* style)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case Prompter::Icon::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case Prompter::Icon::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Prompter::Icon::Question:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case Prompter::Icon::Shield: {
        // Only the Windows style draws a shield; elsewhere the warning sign says the same.
        const QIcon shield = style->standardIcon(QStyle::SP_VistaShield);
        return shield.isNull() ? style->standardIcon(QStyle::SP_MessageBoxWarning) : shield;
    }
    case Prompter::Icon::None:
        // A null icon tells the constructor to leave out the icon label, so the texts start at the
        // left margin.
        break;
    }
    return {};
}

// The mnemonic mark is ignored, so "&Abbrechen" counts as well. The text is copied because
// remove() changes the string it is called on.
bool isCancel(const QString& text)
{
    return QString(text).remove(QLatin1Char('&')) == TaskDialog::cancelText();
}
} // namespace

TaskDialog::TaskDialog(const Prompter::TaskDialog& task, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("taskDialog"));
    setWindowTitle(task.title);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    body->setAutoFillBackground(true);
    body->setBackgroundRole(QPalette::Base);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    bodyLayout->setSpacing(12);

    const QIcon icon = standardIcon(task.icon, style());
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(body);
        iconLabel->setObjectName(QStringLiteral("icon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(icon.pixmap(size, size));
        bodyLayout->addWidget(iconLabel, 0, Qt::AlignTop);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    bodyLayout->addLayout(texts, 1);

    auto* instruction = new QLabel(task.instruction, body);
    instruction->setObjectName(QStringLiteral("instruction"));
    instruction->setTextFormat(Qt::PlainText);
    instruction->setWordWrap(true);
    QFont instructionFont = instruction->font();
    // Scales with the user's font: 9 points become 12.15.
    instructionFont.setPointSizeF(instructionFont.pointSizeF() * 1.35);
    instructionFont.setBold(true);
    instruction->setFont(instructionFont);
    SmallWindow::setTextColour(instruction, QColor(0, 51, 153));
    // A hidden label takes no room in the layout, so an empty text leaves no gap.
    instruction->setVisible(!task.instruction.isEmpty());
    texts->addWidget(instruction);

    auto* content = new QLabel(task.content, body);
    content->setObjectName(QStringLiteral("content"));
    // Unlike the instruction, the content is read as HTML so that it can hold links. A caller must
    // escape a literal "<" or "&", and a bare line break shows as a space.
    content->setTextFormat(Qt::RichText);
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextBrowserInteraction);
    content->setVisible(!task.content.isEmpty());
    content->setMinimumWidth(340);
    // The label only reports a clicked link; the shell object opens it.
    connect(content, &QLabel::linkActivated, this, [](const QString& link) { Shell::instance().openUrl(QUrl(link)); });
    texts->addWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Like the native task dialog the window fits its texts; a free size would leave gaps,
    // because wrapped labels are measured at a narrower width than they finally get.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(body, 1);

    // Command links answer from the body, like the native dialog; plain buttons sit in a row below.
    const bool commandLinks = task.commandLinks && !task.buttons.isEmpty();
    if (commandLinks) {
        texts->addWidget(createButtons(task, body, true));
    } else {
        layout->addWidget(createButtons(task, this, false));
    }
}

QWidget* TaskDialog::createButtons(const Prompter::TaskDialog& task, QWidget* parent, bool commandLinks)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("buttons"));
    QBoxLayout* rowLayout = commandLinks ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    if (commandLinks) {
        rowLayout->setContentsMargins(0, 4, 0, 0);
    } else {
        rowLayout->setContentsMargins(16, 10, 16, 10);
        rowLayout->addStretch();
    }

    QList<Prompter::TaskButton> buttons = task.buttons;
    if (buttons.isEmpty())
        buttons.append({QStringLiteral("OK"), {}, 1});
    const int defaultResult = task.defaultButton ? task.defaultButton : buttons.first().result;
    m_cancelResult = defaultResult;

    for (const Prompter::TaskButton& entry : std::as_const(buttons)) {
        QPushButton* button
            = commandLinks ? new CommandLink(entry.text, entry.hint, row) : new QPushButton(entry.text, row);
        button->setObjectName(QStringLiteral("taskButton%1").arg(entry.result));
        button->setAutoDefault(true);
        const int result = entry.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        rowLayout->addWidget(button);
        if (entry.result == defaultResult) {
            button->setDefault(true);
            button->setFocus();
        }
        if (isCancel(entry.text))
            m_cancelResult = entry.result;
    }
    return row;
}

QString TaskDialog::cancelText()
{
    return QStringLiteral("Abbrechen");
}

// Escape and the close box both arrive here. The base version would return 0, which need not be
// the result of any button.
void TaskDialog::reject()
{
    done(m_cancelResult);
}
