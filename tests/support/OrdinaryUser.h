#pragma once

#include <QString>

// Folder permissions do not stop root, and CI runs the tests as root. On Linux, while this lives,
// the calling thread reaches files as an ordinary user (nobody) to whom `folder` and everything in
// it then belong, so a folder without write permission refuses it as it refuses any user. For
// other users, and elsewhere, it changes nothing.
class OrdinaryUser
{
public:
    explicit OrdinaryUser(const QString& folder);
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    bool m_switched = false;
};
