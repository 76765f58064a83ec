#include "SheetImportDialog.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/SheetFile.h"
#include "import/SheetSource.h"
#include "import/gui/ImportParts.h"
#include "import/gui/RowsToCheckTable.h"
#include "import/gui/SkippedList.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

SheetImportDialog::SheetImportDialog(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_data(data)
    , m_prompter(prompter)
    , m_import(data)
{
    setObjectName(QStringLiteral("sheetImportDialog"));
    setWindowTitle(QStringLiteral(" Datenimport"));

    m_source = ImportParts::makeSource(QStringLiteral("Teilnehmer aus Tabelle einlesen"),
        QStringLiteral("Hier können Sie Klassenlisten einlesen, die als CSV-, Excel- oder OpenDocument-Tabelle "
                       "vorliegen.\n\nWählen Sie die Tabelle als \"Quelldatei\" aus, prüfen Sie in der Vorschau, "
                       "welche Spalte welches Feld füllt,\nund klicken Sie auf \"Daten einlesen\"."),
        this);
    // Broken by hand: the grid gives a wrapped text less height than it takes at the window's
    // width, and the tables would be pressed over the counts.
    m_source.explanation->setWordWrap(false);

    // Only for a workbook of several sheets.
    m_sheetLabel = new QLabel(QStringLiteral("&Tabellenblatt"), this);
    m_sheetLabel->setObjectName(QStringLiteral("sheetLabel"));
    m_sheetChooser = new QComboBox(this);
    m_sheetChooser->setObjectName(QStringLiteral("sheetChooser"));
    m_sheetChooser->setToolTip(QStringLiteral("das Tabellenblatt, in dem die Schülerdaten stehen"));
    m_sheetLabel->setBuddy(m_sheetChooser);
    m_sheetLabel->hide();
    m_sheetChooser->hide();

    auto* previewLabel = new QLabel(QStringLiteral("&Vorschau und Zuordnung der Spalten:"), this);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    m_previewTable = new QTableWidget(this);
    m_previewTable->setObjectName(QStringLiteral("previewTable"));
    m_previewTable->setAccessibleName(QStringLiteral("Vorschau und Zuordnung der Spalten"));
    m_previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the field choosers in the first row instead of from cell to cell.
    m_previewTable->setTabKeyNavigation(false);
    m_previewTable->setMinimumHeight(130);
    previewLabel->setBuddy(m_previewTable);
    m_countsLabel = new QLabel(this);
    m_countsLabel->setObjectName(QStringLiteral("countsLabel"));
    // Short lines, not wrapped, for the same reason as the explanation.
    m_countsLabel->setTextFormat(Qt::PlainText);
    m_rowsToCheckLabel = new QLabel(QStringLiteral("Zu &prüfende Zeilen:"), this);
    m_rowsToCheckLabel->setObjectName(QStringLiteral("rowsToCheckLabel"));
    m_rowsToCheck = new RowsToCheckTable(this);
    m_rowsToCheck->setMinimumHeight(90);
    m_rowsToCheck->setMaximumHeight(170);
    m_rowsToCheckLabel->setBuddy(m_rowsToCheck);
    m_rowsToCheckLabel->hide();
    m_rowsToCheck->hide();

    m_reading = ImportParts::makeReading(QStringLiteral("&Klasse"), QStringLiteral(" vorhandene Daten &löschen"),
        QStringLiteral("Daten &einlesen"), m_prompter, this);
    m_reading.readButton->setEnabled(false);

    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(12);
    steps->setVerticalSpacing(8);
    steps->addWidget(ImportParts::stepLabel(QStringLiteral("1."), this), 0, 0, Qt::AlignTop);
    steps->addWidget(m_source.chooseFileButton, 0, 1);
    steps->addWidget(m_source.fileLabel, 0, 2);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(m_sheetLabel);
    sheetRow->addWidget(m_sheetChooser);
    sheetRow->addStretch();
    steps->addLayout(sheetRow, 0, 3);
    steps->addWidget(ImportParts::stepLabel(QStringLiteral("2."), this), 1, 0, Qt::AlignTop);
    steps->addWidget(previewLabel, 1, 1, 1, 3);
    steps->addWidget(m_previewTable, 2, 1, 1, 3);
    steps->addWidget(m_countsLabel, 3, 1, 1, 3);
    steps->addWidget(m_rowsToCheckLabel, 4, 1, 1, 3);
    steps->addWidget(m_rowsToCheck, 5, 1, 1, 3);
    steps->addWidget(ImportParts::stepLabel(QStringLiteral("3."), this), 6, 0, Qt::AlignTop);
    steps->addWidget(m_reading.classLabel, 6, 1);
    steps->addWidget(m_reading.classFilter, 6, 2);
    steps->addWidget(m_reading.deleteExistingCheck, 7, 1, 1, 2);
    steps->addWidget(m_reading.readButton, 8, 1);
    steps->setColumnStretch(3, 1);
    steps->setRowStretch(2, 2);
    steps->setRowStretch(5, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_source.heading);
    layout->addWidget(m_source.explanation);
    layout->addLayout(steps, 1);
    layout->addWidget(m_reading.progressBar);
    layout->addWidget(m_reading.skippedList);
    layout->addWidget(m_reading.closeButton, 0, Qt::AlignRight);
    resize(780, 700);

    setTabOrder(m_source.chooseFileButton, m_sheetChooser);
    setTabOrder(m_sheetChooser, m_previewTable);
    setTabOrder(m_previewTable, m_reading.classFilter);
    ImportParts::orderTabs(m_reading);

    connect(m_source.chooseFileButton, &QPushButton::clicked, this, &SheetImportDialog::chooseFile);
    connect(m_reading.readButton, &QPushButton::clicked, this, &SheetImportDialog::readData);
    connect(m_sheetChooser, &QComboBox::activated, this, [this] { openSheet(m_sheetChooser->currentText()); });
    connect(m_reading.closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_rowsToCheck, &RowsToCheckTable::sexChosen, this, [this](int row, const QString& sex) {
        m_import.chooseSex(row, sex);
        showCounts();
    });
    connect(m_reading.classFilter, &QComboBox::currentTextChanged, this, [this] { m_analysed = false; });
    // Not when the window closes with the focus in the class box: that would read the file again.
    connect(m_reading.classFilter->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            analyse();
    });
    connect(m_reading.classFilter, &QComboBox::activated, this, &SheetImportDialog::analyse);

    m_import.setHooks(ImportParts::importHooks(m_prompter, m_reading.progressBar));
}

// The child widgets are deleted by the base class, after members such as m_import are gone. A late
// editingFinished would then reach a lambda that works on them.
SheetImportDialog::~SheetImportDialog()
{
    // The class box loses the focus while the widgets go, when this window is half gone.
    m_reading.classFilter->lineEdit()->disconnect(this);
}

bool SheetImportDialog::importFromSheet(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    if (!prompter.passes(data.environment().access.checkAdminPassword()))
        return false;
    SheetImportDialog window(data, prompter, parent);
    QString& remembered = data.environment().run.importFile;
    const bool changed = window.run(remembered);
    if (!window.file().isEmpty())
        remembered = window.file();
    data.lists().loadGroups();
    return changed;
}

// Drops the folder, lowers the case and turns each run of digits into one #, so "D:/2025/Liste
// 12.CSV" gives "liste #.csv". The result is the key for stored mappings; changing the rule would
// leave those already stored unfound.
QString SheetImportDialog::namePattern(const QString& file)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return QFileInfo(file).fileName().toLower().replace(digits, QStringLiteral("#"));
}

bool SheetImportDialog::run(const QString& remembered)
{
    Participants& table = m_data.participants();
    m_reading.deleteExistingCheck->setChecked(false);
    m_reading.deleteExistingCheck->setEnabled(table.isOpen() && !table.isEmpty());
    const QFileInfo file(remembered);
    if (m_folder.isEmpty() && !remembered.isEmpty())
        m_folder = file.absolutePath();
    // The list read last is shown again, so that a second class from it is one click away.
    if (!m_opened && file.isFile() && SheetFile::isSheetFile(remembered))
        openFile(remembered);
    exec();
    m_data.moveToFirstParticipant();
    return m_changed;
}

void SheetImportDialog::chooseFile()
{
    const QString file = m_prompter.chooseOpenFile(
        QStringLiteral("Datenimport Tabelle"), m_folder, QStringLiteral("Tabellen (*.csv *.xlsx *.ods *.txt)"));
    // Cancelling keeps the file already open, with its preview and mapping; the dBase window
    // clears its choice instead.
    if (!file.isEmpty())
        openFile(file);
}

bool SheetImportDialog::openFile(const QString& file)
{
    m_folder = QFileInfo(file).absolutePath();
    m_file = file;
    // Whom another file left out is no longer the question.
    m_reading.skippedList->setLines({});
    const QStringList sheets = SheetFile::sheetNames(file);
    m_sheetChooser->clear();
    m_sheetChooser->addItems(sheets);
    m_sheetLabel->setVisible(sheets.size() > 1);
    m_sheetChooser->setVisible(sheets.size() > 1);
    return openSheet(sheets.value(0));
}

bool SheetImportDialog::openSheet(const QString& sheetName)
{
    const QString& file = m_file;
    // Must be set before fillPreview and analyse, which both decide by m_opened what to show.
    m_opened = m_import.open(file, sheetName);
    m_source.fileLabel->setText(m_opened ? QFileInfo(file).fileName() : QString());
    m_source.fileLabel->setToolTip(m_opened ? QDir::toNativeSeparators(file) : QString());
    // Preview, counts and read button are reset before the message appears, so nothing of the
    // previous sheet stands behind it.
    if (!m_opened) {
        fillPreview();
        analyse();
        m_prompter.message(SheetImport::unreadableMessage(file, m_import.errorString()));
        return false;
    }
    // A list named like one read before is read the way the teacher chose then.
    const QString remembered = ProgramSettings(m_data.environment()).columnMapping(namePattern(file));
    // Applied before fillPreview, which sets the choosers from the mapping, and before analyse,
    // which counts with it.
    if (!remembered.isEmpty())
        m_import.mapping().applyOverrides(remembered, m_import.header(), nullptr);
    fillPreview();
    analyse();
    return true;
}

void SheetImportDialog::fillPreview()
{
    m_previewTable->clear();
    const int columns = m_opened ? m_import.columns() : 0;
    const QList<QStringList>& sample = m_import.sample();
    m_previewTable->setColumnCount(columns);
    m_previewTable->setRowCount(m_opened ? int(sample.size()) + 1 : 0);
    QStringList names;
    for (int column = 0; column < columns; ++column) {
        const QString header = m_import.header().value(column);
        names << (header.isEmpty() ? SheetSource::columnName(column) : header);
    }
    m_previewTable->setHorizontalHeaderLabels(names);
    QStringList rowNames = {QStringLiteral("Feld")};
    // The lines of the file, as the rows to check below name them.
    for (const int row : m_import.sampleRows())
        rowNames << QString::number(row);
    m_previewTable->setVerticalHeaderLabels(rowNames);
    for (int column = 0; column < columns; ++column) {
        auto* chooser = new QComboBox(m_previewTable);
        chooser->setObjectName(QStringLiteral("fieldChooser%1").arg(column));
        chooser->setAccessibleName(QStringLiteral("Feld für Spalte %1").arg(names.at(column)));
        for (const ColumnMapping::Field field : ColumnMapping::fields())
            chooser->addItem(ColumnMapping::fieldName(field));
        chooser->setCurrentIndex(int(ColumnMapping::fields().indexOf(m_import.mapping().field(column))));
        connect(chooser, &QComboBox::activated, this, [this, column](int index) { chooseField(column, index); });
        m_previewTable->setCellWidget(0, column, chooser);
        for (int row = 0; row < sample.size(); ++row)
            m_previewTable->setItem(row + 1, column, new QTableWidgetItem(sample.at(row).value(column)));
    }
    // Tab walks from the table through the choosers from left to right, then on to the rows to
    // check and the class.
    QWidget* before = m_previewTable;
    for (int column = 0; column < columns; ++column) {
        QWidget* chooser = m_previewTable->cellWidget(0, column);
        setTabOrder(before, chooser);
        before = chooser;
    }
    setTabOrder(before, m_rowsToCheck);
    m_previewTable->resizeColumnsToContents();
}

// Writes the choice to the mapping first and then sets every chooser from it, so the mapping alone
// decides what the row shows.
void SheetImportDialog::chooseField(int column, int index)
{
    m_import.mapping().setField(column, ColumnMapping::fields().value(index));
    // The column that had the field before shows that it gave it up.
    for (int other = 0; other < m_previewTable->columnCount(); ++other) {
        // setCurrentIndex does not emit activated, so this update does not call chooseField again.
        if (auto* chooser = qobject_cast<QComboBox*>(m_previewTable->cellWidget(0, other)))
            chooser->setCurrentIndex(int(ColumnMapping::fields().indexOf(m_import.mapping().field(other))));
    }
    analyse();
}

void SheetImportDialog::analyse()
{
    m_analysed = false;
    m_reading.readButton->setEnabled(false);
    if (!m_opened) {
        m_countsLabel->clear();
    } else if (!m_import.mapping().canStart()) {
        m_countsLabel->setText(m_import.mapping().missingFields());
    } else {
        BusyCursor busy(m_prompter);
        if (m_import.analyse(m_reading.classFilter->currentText())) {
            m_analysed = true;
            showCounts();
            m_reading.readButton->setEnabled(true);
        } else {
            m_countsLabel->setText(QStringLiteral("Die Datei kann nicht eingelesen werden: ") + m_import.errorString());
        }
    }
    showRowsToCheck();
}

void SheetImportDialog::showCounts()
{
    m_countsLabel->setText(SheetImport::previewLines(m_import.preview()).join(QLatin1Char('\n')));
}

void SheetImportDialog::showRowsToCheck()
{
    const QList<PupilImport::ReportedRow> rows
        = m_analysed ? m_import.rowsToCheck() : QList<PupilImport::ReportedRow>();
    QWidget* last = m_rowsToCheck->setRows(rows, [this](int row) { return m_import.chosenSex(row); });
    m_rowsToCheckLabel->setVisible(!rows.isEmpty());
    m_rowsToCheck->setVisible(!rows.isEmpty());
    setTabOrder(last, m_reading.classFilter);
}

void SheetImportDialog::readData()
{
    // The counts shown are those of the class typed last.
    if (!m_analysed)
        analyse();
    if (!m_reading.readButton->isEnabled())
        return;
    ProgramSettings(m_data.environment())
        .rememberColumnMapping(namePattern(m_import.file()), m_import.mapping().describe(m_import.header(), true));
    const PupilImport::ReadResult read
        = m_import.readData(m_reading.classFilter->currentText(), m_reading.deleteExistingCheck->isChecked());
    m_prompter.show(read.report);
    if (read.changed)
        m_changed = true;
    m_reading.deleteExistingCheck->setEnabled(true);
    m_reading.skippedList->setFolders(m_folder, m_data.environment().dataFolder());
    m_reading.skippedList->setLines(m_import.reportedLines());
    analyse();
}
