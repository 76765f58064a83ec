#include "PendingChanges.h"

#include "data/engine/Table.h"
#include "platform/Prompter.h"

bool settlePendingChanges(Table& table)
{
    if (!table.isOpen() || (table.state() != Table::State::Edit && table.state() != Table::State::Insert))
        return true;
    prompter().beep();
    if (prompter().question(QStringLiteral("Möchten Sie die geänderten Daten speichern?"), QStringLiteral("Datenbank"),
                            Prompter::Answer::Yes, false))
        return table.post();
    table.cancel();
    return true;
}
