#include "TfrmMain.h"

#include "app/KWHelpers.h"
#include "app/Progini.h"
#include "app/TKWProg.h"
#include "app/gui/ShowInfo.h"
#include "app/WindowPlacement.h"
#include "data/TKWDBStatus.h"
#include "data/TdmData.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QFont arial(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(arial(12));
    setMinimumSize(500, 300);
    resize(656, 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildInfoBar();
    layout->addWidget(pnTools);
    layout->addWidget(pnTop);
    // The body keeps its place when the data it shows is hidden without a database.
    auto* body = new QWidget(central);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_dataArea = new QWidget(body);
    m_dataArea->setObjectName(QStringLiteral("dataArea"));
    bodyLayout->addWidget(m_dataArea);
    layout->addWidget(body, 1);
    setCentralWidget(central);

    buildMenu();
    buildStatusBar();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildToolBar()
{
    pnTools = new QFrame(this);
    pnTools->setObjectName(QStringLiteral("pnTools"));
    pnTools->setFixedHeight(52);
    pnTools->setFrameShape(QFrame::Box);
    pnTools->setAutoFillBackground(true);
    QPalette palette = pnTools->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pnTools->setPalette(palette);

    auto* layout = new QHBoxLayout(pnTools);
    layout->setContentsMargins(4, 2, 10, 2);
    for (const QString& caption : {QStringLiteral("Teilnehmer"), QStringLiteral("&Leistungen"),
                                   QStringLiteral("&Suchen"), QStringLiteral("&Drucken...")}) {
        auto* button = new QToolButton(pnTools);
        button->setText(caption);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(70);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    lbRiege = new QLabel(QStringLiteral("Gruppe"), pnTools);
    lbRiege->setObjectName(QStringLiteral("lbRiege"));
    lbRiege->setFont(arial(12, true));
    lbRiege->setCursor(Qt::PointingHandCursor);
    cbFilterRiege = new QComboBox(pnTools);
    cbFilterRiege->setObjectName(QStringLiteral("cbFilterRiege"));
    cbFilterRiege->setFixedWidth(97);
    cbFilterRiege->setMaxVisibleItems(20);
    layout->addWidget(lbRiege);
    layout->addSpacing(5);
    layout->addWidget(cbFilterRiege);
}

void TfrmMain::buildInfoBar()
{
    pnTop = new QFrame(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(40);
    pnTop->setAutoFillBackground(true);
    QPalette palette = pnTop->palette();
    palette.setColor(QPalette::Window, QColor(235, 162, 80));
    palette.setColor(QPalette::WindowText, Qt::white);
    pnTop->setPalette(palette);

    auto* layout = new QHBoxLayout(pnTop);
    layout->setContentsMargins(8, 0, 10, 0);
    lbProgName = new QLabel(QStringLiteral("Pedalo"), pnTop);
    lbProgName->setObjectName(QStringLiteral("lbProgName"));
    lbProgName->setFont(arial(29));
    lbWettkampfName = new QLabel(pnTop);
    lbWettkampfName->setObjectName(QStringLiteral("lbWettkampfName"));
    lbWettkampfName->setFont(arial(19));
    lbWettkampfName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbWettkampfName->setCursor(Qt::PointingHandCursor);
    layout->addWidget(lbProgName);
    layout->addStretch(1);
    layout->addWidget(lbWettkampfName);
}

void TfrmMain::buildMenu()
{
    mnuDatei = menuBar()->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    QAction* end = mnuDatei->addAction(QStringLiteral("&Beenden"));
    end->setObjectName(QStringLiteral("mnuBeenden"));
    connect(end, &QAction::triggered, this, &QWidget::close);

    mnuHilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
    mnuHilfe->setObjectName(QStringLiteral("mnuHilfe"));
    QAction* desktopIcon = mnuHilfe->addAction(QStringLiteral("Programmsymbol auf Desktop"));
    desktopIcon->setObjectName(QStringLiteral("mnuDesktopIcon"));
    connect(desktopIcon, &QAction::triggered, this, [] { ProgEnv().CreateDesktopIcon(); });
    QAction* updates = mnuHilfe->addAction(QStringLiteral("Hilfe und &Updates im Internet..."));
    updates->setObjectName(QStringLiteral("mnuUpdates"));
    connect(updates, &QAction::triggered, this, [] { ProgEnv().ShowUpdates(); });
    mnuHilfe->addSeparator();
    QAction* info = mnuHilfe->addAction(QStringLiteral("&Info..."));
    info->setObjectName(QStringLiteral("mnuInfo"));
    connect(info, &QAction::triggered, this, &TfrmMain::mnuInfoClick);
}

void TfrmMain::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    const int widths[4] = {80, 100, 40, 120};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        m_panels[i]->setFixedWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_panels[i]);
    }
}

bool TfrmMain::FormCreate()
{
    TzOnlyOne1 = new SingleInstance(QStringLiteral("Pedalo"), this);
    if (!TzOnlyOne1->claim())
        return false;
    connect(TzOnlyOne1, &SingleInstance::activationRequested, this, &TfrmMain::activateFromAnotherStart);

    TKWProg& env = ProgEnv();
    setWindowTitle(env.ProgName);
    WindowPlacement::restore(this, objectName());
    Progini::LoadSettings();
    if (!env.CheckProgramPassword()) {
        m_closed = true;
        return false;
    }
    UpdateDisplay();
    return true;
}

void TfrmMain::UpdateDisplay()
{
    const TKWDBStatus& status = DBStatus();
    setWindowTitle(QString());
    lbWettkampfName->clear();
    m_panels[0]->setText(QLatin1Char(' ') + FormatDateOrEmpty(QStringLiteral("d.m.yyy"), Clock::today()));
    const bool open = status.IsOpen;
    if (open) {
        setWindowTitle(status.Title + QStringLiteral(" - [") + ProgEnv().DatabaseName + QLatin1Char(']'));
    } else {
        setWindowTitle(status.Title + QStringLiteral(" [Datenbank auswählen]"));
        for (int i = 1; i < 4; ++i)
            m_panels[i]->clear();
    }
    pnTools->setEnabled(open);
    m_dataArea->setVisible(open);
    cbFilterRiege->setVisible(open);
    lbRiege->setVisible(open);
}

void TfrmMain::activateFromAnotherStart()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::mnuInfoClick()
{
    ShowInfo(this, QString());
}

void TfrmMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    dmData().CloseDatabase();
    QString error;
    const bool settingsSaved = Progini::SaveSettings(&error);
    const bool placementSaved = WindowPlacement::save(this, objectName());
    if (!settingsSaved || !placementSaved)
        prompter().message(QStringLiteral("Fehler"));
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}
