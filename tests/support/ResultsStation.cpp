#include "ResultsStation.h"

#include "data/FailureText.h"
#include "data/engine/Table.h"
#include "platform/Paths.h"

ResultsStation::ResultsStation(const QString& dataFolder, const QString& database)
{
    m_env.build();
    m_env.setDataFolder(withTrailingSlash(dataFolder));
    m_env.run.databaseName = database;
}

ResultsStation::~ResultsStation()
{
    close();
}

bool ResultsStation::useServer(const QString& connection, QString* refusal)
{
    const std::optional<ServerAddress> server = ServerAddress::fromConnectionString(connection, refusal);
    if (!server)
        return false;
    m_env.server = *server;
    m_env.run.onServer = true;
    return true;
}

bool ResultsStation::open()
{
    m_data = std::make_unique<TournamentData>(m_env);
    TournamentData::Hooks hooks;
    hooks.retryOnLock = [](bool) { return true; };
    hooks.report = [this](const CommandResult& result) { m_prompter.show(result); };
    m_data->setHooks(std::move(hooks));
    if (!m_data->openDatabase(false).succeeded())
        return false;
    m_riders = m_data->table().keys();
    return !m_riders.empty();
}

void ResultsStation::close()
{
    if (m_data)
        m_data->closeDatabase();
    m_data.reset();
}

bool ResultsStation::save(qint64 rider, const QString& field, int value)
{
    Table& table = m_data->table();
    m_prompter.said.clear();
    QString refusal;
    bool saved = false;
    try {
        saved = table.moveToKey(rider) && table.edit() && table.assign(field, value, &refusal) && table.post();
    } catch (...) {
        // What the program's event loop does with a failure no command caught.
        m_prompter.error(FailureText::command(std::current_exception()));
    }
    if (!saved && table.state() != Table::State::Browse)
        table.cancel();
    return saved;
}

void ResultsStation::readAgain()
{
    m_data->table().refresh();
}
