#pragma once

#include <QString>

// Who may reach the files with pupil data that the program makes: their owner alone, or, in a data
// folder that a school shares on purpose, also the group that folder grants access to; never
// everyone, whatever the umask would give. `path` is a folder or a file the program has just made;
// `sharedFolder` (empty: none) is the shared folder whose group access it takes over: a folder
// takes the group's read, write and search bits, a file its read and write bits. A folder keeps
// its set-group-ID bit, so that what other members of the group save in it stays theirs to read.
// Where the file system knows no such permissions (Windows: the folder's inherited access rules
// decide) nothing is changed. False when the permissions could not be set.
bool restrictAccess(const QString& path, const QString& sharedFolder = {});
