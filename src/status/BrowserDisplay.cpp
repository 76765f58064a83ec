#include "BrowserDisplay.h"

#include "data/ParticipantTable.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "data/TournamentLists.h"
#include "data/TournamentSettings.h"

#include <QFileInfo>

namespace {
// A look at two files' time stamps each second costs next to nothing.
constexpr int filePollMs = 1000;
// Saves arrive one by one while a list is imported or recalculated: they are read together once
// the burst has passed, as the display window does.
constexpr int refreshDelayMs = 300;
} // namespace

BrowserDisplay::BrowserDisplay(TournamentData& data, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_server(this)
{
    m_filePoll.setInterval(filePollMs);
    connect(&m_filePoll, &QTimer::timeout, this, &BrowserDisplay::checkFiles);
    m_refreshDelay.setSingleShot(true);
    m_refreshDelay.setInterval(refreshDelayMs);
    connect(&m_refreshDelay, &QTimer::timeout, this, &BrowserDisplay::refresh);
    connect(&m_data.participants(), &Participants::dataRefreshed, this, &BrowserDisplay::scheduleRefresh);
}

bool BrowserDisplay::start(quint16 port, const QStringList& groups, QString* error)
{
    m_groups = groups;
    if (!m_server.start(port, error))
        return false;
    refresh();
    // On a server the tournament data hears of other stations' saves (and reads the shared
    // settings again first); only a folder's files need looking at.
    if (!m_data.location().isServer())
        m_filePoll.start();
    return true;
}

void BrowserDisplay::stop()
{
    m_filePoll.stop();
    m_refreshDelay.stop();
    m_server.stop();
}

void BrowserDisplay::setGroups(const QStringList& groups)
{
    m_groups = groups;
    if (isListening())
        refresh();
}

void BrowserDisplay::scheduleRefresh()
{
    // Not restarted by every save: a steady stream of saves still shows within the delay.
    if (isListening() && !m_refreshDelay.isActive())
        m_refreshDelay.start();
}

QList<BrowserDisplay::Stamp> BrowserDisplay::stamps() const
{
    QList<Stamp> result;
    for (const QString& name : {ParticipantTable::fileName(), TournamentSettings::fileName()}) {
        const QFileInfo file(m_data.databaseFolder() + QLatin1Char('/') + name);
        result.append({file.lastModified(), file.exists() ? file.size() : -1});
    }
    return result;
}

void BrowserDisplay::checkFiles()
{
    if (m_data.isOpen() && stamps() != m_stamps)
        refresh();
}

void BrowserDisplay::refresh()
{
    m_refreshDelay.stop();
    if (!m_data.isOpen()) {
        m_server.setContent({});
        return;
    }
    m_stamps = stamps();
    TournamentSettings stored;
    stored.iniFileName = m_data.settings().iniFileName;
    stored.load();
    const bool fullNames = m_data.settings().publicFullNames && stored.publicFullNames;
    // Groups come and go with the riders saved meanwhile.
    if (m_groups.isEmpty())
        m_data.lists().loadGroups();
    const std::optional<LiveDisplayContent> content
        = LiveDisplayContent::generate(m_data.lists(), m_groups.isEmpty() ? m_data.lists().groups() : m_groups,
            fullNames ? PublicName::Names::Full : PublicName::Names::Abbreviated);
    if (content)
        m_server.setContent(*content);
}
