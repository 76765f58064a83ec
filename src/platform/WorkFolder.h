#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QFile;

// A folder for one process's unfinished work, created beside what the work will replace (so the
// last step is a rename on one volume) under a hidden name ".<kind>-XXXXXX", readable by its owner
// only. It holds an owner file (process and host), so that a later run can tell a folder whose
// process was killed from one another station is still at work in, and, once the work has reached
// the point from which it is to be finished rather than dropped, a small journal. The object
// removes its folder when it ends, unless keep() was called.
class WorkFolder
{
public:
    WorkFolder(const QString& parent, const QString& kind);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;
    // Written whole or not at all; the entries say what a later run has to finish.
    bool writeJournal(const QMap<QString, QString>& entries);
    void removeJournal();

    // The journal of `folder`; empty when there is none (the work is to be dropped).
    static QMap<QString, QString> journal(const QString& folder);
    // The folders of `kind` below `parent` whose process has ended: its owner file names this host
    // and a process that no longer runs, or there is no complete owner file and the folder has been
    // left for a minute. A folder of another host is never taken: its owner may still be at work.
    // Empty folders of `kind` (their process was killed before it wrote its owner file) are
    // removed on the way.
    static QStringList abandoned(const QString& parent, const QString& kind);
    // Gives the file `path`, or every file below the folder `path`, the permissions any new file
    // of this user gets, for when the work's result takes its place among them.
    static void releaseFiles(const QString& path);
    // Creates (or empties) a file that only its owner may read and write.
    static bool createPrivateFile(const QString& path, QFile& file);

private:
    QString m_path;
};
