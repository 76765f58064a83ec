#pragma once

#include <QString>

// The files the program keeps for itself: inside a tournament folder the table file with its
// journals, the tournament settings, kept copies of damaged tables and engine backups; in the data
// folder's backup folder the backup archives. Output the user aims at one of them (a CSV export,
// a PDF, a saved list) is refused before anything is written, since the next open would find a
// list where the tournament was.
class ManagedFiles
{
public:
    // Whether `path` is one of those files, for the tournaments of `dataFolder` and any copied elsewhere.
    static bool isManaged(const QString& path, const QString& dataFolder);
    // The German refusal for output aimed at `path`; empty when the path may be written.
    static QString outputRefusal(const QString& path, const QString& dataFolder);
    // The same refusal for a backup archive aimed at `path`, except in the data folder's backup
    // folder, where new archives belong.
    static QString archiveRefusal(const QString& path, const QString& dataFolder);
};
