#pragma once

#include <QString>

// Paths use '/' inside the program; a folder path ends with '/' where a Windows path would end
// with a backslash.

enum class SpecialFolder { AppData, Documents, Desktop, StartMenu, Programs };

QString withTrailingSlash(const QString& text);
// The root keeps its slash ("/", "C:/").
QString withoutTrailingSlash(QString path);
QString joinPath(const QString& folder, const QString& name);
QString parentFolder(const QString& folder);
// Creates the folder with its parents; true when it exists afterwards.
bool ensureFolder(const QString& folder);
QString specialFolder(SpecialFolder folder);
QString appDataFolder();
QString documentsFolder();
QString windowsFolder();
QString systemTempFolder();
