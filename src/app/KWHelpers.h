#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Free-standing routines for paths, folders, files, the shell, shortcuts, short texts and dates.
// Paths use '/' inside the program; a folder path ends with '/' where a Windows path would end
// with a backslash.

enum class SpecialFolder { AppData, Documents, Desktop, StartMenu, Programs };

// Shortcut locations of CreateShortcut.
enum ShortcutLocation { ShortcutDesktop = 0, ShortcutQuickLaunch = 1, ShortcutSendTo = 2, ShortcutStartMenu = 3,
                        ShortcutPrograms = 4 };

// Paths and folders
QString AddBackslash(const QString& text);
QString JoinPath(const QString& folder, const QString& name);
QString ParentFolder(const QString& folder);
bool ForceFolder(const QString& folder);
QString GetSpecialFolder(SpecialFolder folder);
QString GetAppDataFolder();
QString GetDocumentsFolder();
QString GetWindowsFolder();
QString GetTempFolder();
QString BrowseForFolder(SpecialFolder root, const QString& title);

// Files
bool TestWriteAccess(const QString& folder, bool showMessage);
QString CleanFileName(const QString& text, bool spellOutUmlauts);
bool MakeFileWritable(const QString& file);
bool MakeFolderWritable(const QString& folder);
void ListFiles(const QString& baseFolder, const QString& relativeMask, QStringList& list, bool relativeNames);
bool DeleteFolder(const QString& folder);
// Writes the embedded data file `name` (matched without regard to case) to `targetFile`;
// false with *error set when there is no such resource or the file cannot be written.
bool ExtractResourceFile(const QString& name, const QString& targetFile, QString* error = nullptr);

// Programs and shell
void RunProgram(const QString& programFile, const QString& parameters);
void OpenFolderInExplorer(const QString& folder);
bool CreateShortcut(const QString& targetFile, const QString& workingFolder, const QString& shortcutName,
                    const QString& subfolder, int location, bool quiet);

// Texts and dates
QString ExtractField(const QString& text, QChar separator, int index);
QString CountText(int number, const QString& singular, const QString& plural);
// Formats with a classic date pattern: d, dd, m, mm, yy, yyy, yyyy (m = month).
QString FormatDateOrEmpty(const QString& format, const QDate& date);
// The locale's short date format (also with a four-digit year), d.m.yyyy and yyyy-mm-dd; an
// invalid date when the text is none of them.
QDate ParseDate(const QString& text);
// yyyymmdd, as dBase date fields hold it; blanks or anything else give an invalid date.
QDate ParseCompactDate(QStringView text);
// As ParseDate, and a bare year means 1 January of that year.
QDate ParseDateOrYear(const QString& text);
// Translates a classic date pattern (m = month, yyy = four-digit year) into a Qt date format.
QString DateFormatToQt(const QString& format);
