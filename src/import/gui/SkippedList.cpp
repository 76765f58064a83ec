#include "SkippedList.h"

#include "data/ManagedFiles.h"
#include "platform/OutputFile.h"
#include "platform/Prompter.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

SkippedList::SkippedList(Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("skippedArea"));
    auto* label = new QLabel(QStringLiteral("&Ausgelassene und zu prüfende Datensätze:"), this);
    label->setObjectName(QStringLiteral("skippedLabel"));
    m_list = new QPlainTextEdit(this);
    m_list->setObjectName(QStringLiteral("skippedList"));
    m_list->setReadOnly(true);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_list->setTabChangesFocus(true);
    m_list->setAccessibleName(QStringLiteral("Ausgelassene und zu prüfende Datensätze"));
    label->setBuddy(m_list);
    m_copyButton = new QPushButton(QStringLiteral("&Kopieren"), this);
    m_copyButton->setObjectName(QStringLiteral("copySkippedButton"));
    m_copyButton->setToolTip(
        QStringLiteral("Liste der ausgelassenen und zu prüfenden Datensätze in die Zwischenablage kopieren"));
    m_saveButton = new QPushButton(QStringLiteral("S&peichern..."), this);
    m_saveButton->setObjectName(QStringLiteral("saveSkippedButton"));
    m_saveButton->setToolTip(
        QStringLiteral("Liste der ausgelassenen und zu prüfenden Datensätze als Textdatei speichern"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setTabOrder(m_list, m_copyButton);
    setTabOrder(m_copyButton, m_saveButton);
    connect(m_copyButton, &QPushButton::clicked, this, &SkippedList::copy);
    connect(m_saveButton, &QPushButton::clicked, this, &SkippedList::save);
    hide();
}

void SkippedList::setLines(const QStringList& lines)
{
    m_lines = lines;
    m_list->setPlainText(lines.join(QLatin1Char('\n')));
    // An empty list also hides what an earlier read had shown.
    setVisible(!lines.isEmpty());
}

void SkippedList::copy()
{
    QGuiApplication::clipboard()->setText(m_list->toPlainText());
}

void SkippedList::save()
{
    const QString fileName
        = m_prompter.chooseSaveFile(QStringLiteral("Ausgelassene und zu prüfende Datensätze speichern"),
            QDir(m_folder).filePath(QStringLiteral("Ausgelassene und zu prüfende Datensätze.txt")),
            QStringLiteral("Textdateien (*.txt)"));
    if (fileName.isEmpty())
        return;
    // Windows line breaks, so that every editor a school has shows one line per record.
    const QByteArray text = (m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    QString error = ManagedFiles::outputRefusal(fileName, m_dataFolder);
    if (!error.isEmpty() || !OutputFile::write(fileName, text, &error, OutputFile::Readers::OwnerOnly))
        m_prompter.error(error);
}
