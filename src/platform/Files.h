#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

bool testWriteAccess(const QString& folder);
// What to tell a user who started a command that would change files in `folder` without the right to.
Prompter::TaskDialog accessDeniedNotice(const QString& folder);
QString cleanFileName(const QString& text, bool spellOutUmlauts);
bool makeFileWritable(const QString& file);
bool makeFolderWritable(const QString& folder);
void listFiles(const QString& baseFolder, const QString& relativeMask, QStringList& list, bool relativeNames);
bool deleteFolder(const QString& folder);
// Writes the embedded data file `name` (matched without regard to case) to `targetFile`;
// false with *error set when there is no such resource or the file cannot be written.
bool extractResourceFile(const QString& name, const QString& targetFile, QString* error = nullptr);
