#pragma once

#include <QString>

// The user the process acts as, for commands that administer a service of the system (the
// PostgreSQL server) and must act as its owner: root may take on that user's identity. On systems
// without user ids (Windows) every user counts as the administrator and nothing is switched.
class ProcessUser
{
public:
    static bool isRoot();
    // The effective user id; -1 where there is none.
    static int id();
    // The id of the user `name`; -1 when there is none.
    static int idOf(const QString& name);
    static QString nameOf(int id);
    // Root acts from now on as the user `id` (its groups included), so that what it writes
    // belongs to that user and a server that identifies local users by their id sees that user.
    // False with the reason in `error`.
    static bool actAs(int id, QString* error);
    // Back to the user who started the process, once the work as another is done: root gets its
    // rights again, which the tools that look at the process at its end (and its children) need.
    static void actAsStarter();
};
