/*
 * Gathers free routines for folders, files, shortcuts, short texts and dates that keep no state
 * between calls. Folder paths use '/': AddBackslash adds the closing one, withoutTrailingSlash
 * takes it off, and several others build on these two. Failure usually shows as false, an empty
 * string or an invalid QDate, while a few routines also speak to the user through prompter().
 * ParseDate tries a cheap digit reader first and turns to QLocale only for text of another shape.
 */
#include "KWHelpers.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

#ifdef Q_OS_WIN
#include <objbase.h>
#endif

namespace {
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

// An empty text stays empty, since a lone "/" would name the root of the file system.
QString AddBackslash(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    if (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (name.isEmpty())
        return f;
    return f + QLatin1Char('/') + (name.startsWith(QLatin1Char('/')) ? name.mid(1) : name);
}

// The result keeps its closing slash: "C:/Data/Sub" is searched from the "b" backwards and gives
// "C:/Data/".
QString ParentFolder(const QString& folder)
{
    const QString p = AddBackslash(folder);
    // Search backwards from the character before the trailing separator. A drive letter never
    // matches, so "C:/" stays itself; on Unix the root "/" is the parent of "/home/".
    for (qsizetype i = p.size() - 2; i >= 0; --i) {
        if (p.at(i) == QLatin1Char('/'))
            return p.left(i + 1);
    }
    return p;
}

bool ForceFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString path = AddBackslash(folder);
    QDir().mkpath(path);
    // mkpath's own result is not used: this check is true for a folder made now or already there,
    // and false when a file of that name is in the way.
    return QFileInfo(path).isDir();
}

// StartMenu and Programs share one Qt location; on Windows, shortcutPlace goes up one level for
// the start menu. The path is empty when Qt can determine no location.
QString GetSpecialFolder(SpecialFolder folder)
{
    QStandardPaths::StandardLocation location = QStandardPaths::DesktopLocation;
    switch (folder) {
    case SpecialFolder::AppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    case SpecialFolder::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case SpecialFolder::Desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    case SpecialFolder::StartMenu:
    case SpecialFolder::Programs:
        location = QStandardPaths::ApplicationsLocation;
        break;
    }
    return withoutTrailingSlash(QStandardPaths::writableLocation(location));
}

QString GetAppDataFolder()
{
    return GetSpecialFolder(SpecialFolder::AppData);
}

QString GetDocumentsFolder()
{
    const QString first = GetSpecialFolder(SpecialFolder::Documents);
    return first.isEmpty() ? GetSpecialFolder(SpecialFolder::Documents) : first;
}

QString GetWindowsFolder()
{
#ifdef Q_OS_WIN
    return AddBackslash(QDir::fromNativeSeparators(qEnvironmentVariable("SystemRoot")));
#else
    return {};
#endif
}

QString GetTempFolder()
{
    return AddBackslash(QDir::tempPath());
}

QString BrowseForFolder(SpecialFolder root, const QString& title)
{
    const QString rootFolder = GetSpecialFolder(root);
    if (rootFolder.isEmpty())
        return {};
    const QString chosen = prompter().chooseFolder(rootFolder, title);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return {};
    return withoutTrailingSlash(QDir::fromNativeSeparators(chosen));
}

// A folder that does not exist gives false without a message, even with showMessage set; the text
// covers only an existing folder that refuses the probe file.
bool TestWriteAccess(const QString& folder, bool showMessage)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // A probe file of a name of its own, so that no file of the user's is overwritten; removed
    // again when the probe goes out of scope.
    QTemporaryFile probe(AddBackslash(folder) + QStringLiteral("pedalo_XXXXXX.tmp"));
    // Opening only creates an empty file. The byte and the flush, which pushes it out of the
    // buffer, also reveal a place that takes names but no data, such as a full disk.
    const bool writable = probe.open() && probe.write("1") == 1 && probe.flush();
    if (showMessage && !writable) {
        Prompter::TaskDialog dialog;
        dialog.title = QStringLiteral("Achtung");
        dialog.instruction = QStringLiteral("Dateizugriff verweigert (ungenügende Zugriffsrechte)");
        dialog.content = QStringLiteral(
                             "Sie haben eine Funktion aufgerufen, die Dateien in einem Ordner ändern möchte, für den Sie "
                             "keine Zugriffsrechte besitzen.<br><br>Die gewünschte Änderung kann nicht durchgeführt "
                             "werden.<br><br><b>Zum Ausführen der Funktion muss das Programm von einem Administrator "
                             "oder Windowsbenutzer mit entsprechender Berechtigung gestartet werden.</b><br><br><br>")
            + QDir::toNativeSeparators(folder);
        dialog.icon = Prompter::Icon::Shield;
        prompter().taskDialog(dialog);
    }
    return writable;
}

// Blanks and control characters go from both ends first, then the listed characters are dropped,
// not replaced: " 5a/b: Größe " becomes "5ab Größe", or "5ab Groesse" with umlauts spelled out.
// The result can be empty.
QString CleanFileName(const QString& text, bool spellOutUmlauts)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= ' ')
        ++from;
    while (to > from && text.at(to - 1).unicode() <= ' ')
        --to;
    QString result = text.mid(from, to - from);
    for (const QChar c : {u'?', u'>', u'|', u'*', u'<', u':', u'\\', u'/', u'+'})
        result.remove(c);
    if (spellOutUmlauts) {
        static const std::pair<const char16_t*, const char*> umlauts[] = {
            {u"ä", "ae"}, {u"Ä", "Ae"}, {u"ö", "oe"}, {u"Ö", "Oe"}, {u"ü", "ue"}, {u"Ü", "Ue"}, {u"ß", "ss"}};
        for (const auto& [umlaut, spelled] : umlauts)
            result.replace(QString::fromUtf16(umlaut), QLatin1String(spelled));
    }
    return result;
}

bool MakeFileWritable(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    const QFile::Permissions permissions = QFile::permissions(file);
    if (permissions & QFile::WriteOwner)
        return true;
    return QFile::setPermissions(file, permissions | QFile::WriteOwner | QFile::WriteUser);
}

bool MakeFolderWritable(const QString& folder)
{
    QStringList files;
    ListFiles(folder, QStringLiteral("*.*"), files, false);
    bool allWritable = true;
    // The call stands before the &&: the other way round, the first failure would keep the
    // remaining files from being treated.
    for (const QString& file : std::as_const(files))
        allWritable = MakeFileWritable(file) && allWritable;
    return allWritable;
}

void ListFiles(const QString& baseFolder, const QString& relativeMask, QStringList& list, bool relativeNames)
{
    const QString base = AddBackslash(baseFolder);
    const qsizetype cut = relativeMask.lastIndexOf(QLatin1Char('/'));
    const QString folderPart = relativeMask.left(cut + 1);
    QString pattern = relativeMask.mid(cut + 1);
    // "*.*" means every file, also those without an extension.
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    const QDir dir(base + folderPart);
    if (!dir.exists())
        return;

    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& sub : subfolders) {
        if (!sub.startsWith(QLatin1Char('.')))
            ListFiles(base, folderPart + sub + QLatin1Char('/') + pattern, list, relativeNames);
    }
    const QStringList files = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        list.prepend(relativeNames ? folderPart + file : base + folderPart + file);
}

bool DeleteFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The slash goes before the link test: on Unix a path ending in '/' names the folder behind a
    // link, and isSymLink would not see the link.
    const QString path = withoutTrailingSlash(folder);
    // A link is never followed: deleting through it would empty the folder it points to, which
    // may belong to someone else (a link planted under the program's name in a shared temp folder).
    if (QFileInfo(path).isSymLink())
        return false;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Qt gives up on a home trash whose parent folders are missing, and then leaves a stray
    // "info" folder in the working directory; make sure the trash exists first.
    if (!GetAppDataFolder().isEmpty())
        ForceFolder(GetAppDataFolder() + QStringLiteral("/Trash"));
#endif
    // Where the place has no trash (a stick, a network share), the folder is deleted for good,
    // as the Windows recycle bin does without confirmation.
    if (QFile::moveToTrash(path))
        return true;
    return QDir(path).removeRecursively();
}

bool ExtractResourceFile(const QString& name, const QString& targetFile, QString* error)
{
    const QDir resources(QStringLiteral(":/dbdata"));
    QString source;
    for (const QString& entry : resources.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            source = resources.filePath(entry);
    }
    if (source.isEmpty()) {
        if (error)
            *error = QStringLiteral("Ressource %1 nicht gefunden").arg(name);
        return false;
    }
    ForceFolder(QFileInfo(targetFile).absolutePath());
    QFile in(source);
    // QSaveFile replaces the target only on commit, so a failure half way leaves an existing file
    // as it was. A folder that could not be made shows up as a failed open.
    QSaveFile out(targetFile);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0
        || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

void RunProgram(const QString& programFile, const QString& parameters)
{
    if (!QFileInfo::exists(programFile)) {
        prompter().message(QStringLiteral("Das ausgewählte Programm wurde nicht gefunden.\r\r") + programFile);
        return;
    }
    // splitCommand cuts at blanks but keeps quoted parts together: -o "my file.txt" gives the two
    // arguments -o and my file.txt.
    if (!Shell::instance().startProgram(programFile, QProcess::splitCommand(parameters)))
        prompter().message(QStringLiteral("Kann Program : ") + programFile + QStringLiteral(" nicht starten !!! "));
}

void OpenFolderInExplorer(const QString& folder)
{
    Shell::openFolder(folder);
}

namespace {
// An empty folder means the system has no such place, and CreateShortcut then uses the desktop.
struct ShortcutPlace
{
    QString folder;
    QString displayName;
};

ShortcutPlace shortcutPlace(int location)
{
    switch (location) {
    case ShortcutQuickLaunch:
#ifdef Q_OS_WIN
        return {QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"))
                    + QStringLiteral("/Microsoft/Internet Explorer/Quick Launch"),
                QStringLiteral("Quick Launch") + QStringLiteral(" (SysTray) area")};
#else
        return {{}, QStringLiteral("Quick Launch") + QStringLiteral(" (SysTray) area")};
#endif
    case ShortcutSendTo:
#ifdef Q_OS_WIN
        return {QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/Microsoft/Windows/SendTo"),
                QStringLiteral("SendTo") + QStringLiteral(" menu")};
#else
        return {{}, QStringLiteral("SendTo") + QStringLiteral(" menu")};
#endif
    case ShortcutStartMenu:
#ifdef Q_OS_WIN
        // The programs menu lies inside the start menu folder.
        return {ParentFolder(GetSpecialFolder(SpecialFolder::StartMenu)).chopped(1), QStringLiteral("Start Menu")};
#else
        return {GetSpecialFolder(SpecialFolder::StartMenu), QStringLiteral("Start Menu")};
#endif
    case ShortcutPrograms:
        return {GetSpecialFolder(SpecialFolder::Programs), QStringLiteral("\"Start | Programs\" menu")};
    default:
        return {GetSpecialFolder(SpecialFolder::Desktop), QStringLiteral("Desktop")};
    }
}

// Tries the plain name, then " (1)" and " (2)"; an existing launcher is overwritten by the first try.
bool saveLauncher(const QString& folder, const QString& name, const QString& target, const QString& workingFolder)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QString::asprintf(" (%d)", attempt);
        if (!Shell::instance().writeLauncher(folder, name + suffix, target, workingFolder).isEmpty())
            return true;
    }
    return false;
}
} // namespace

// Writes the shortcut, then offers a second one on the desktop; true means that at least one of
// them was written. With quiet set, the success messages are left out but the question is still
// asked.
bool CreateShortcut(const QString& targetFile, const QString& workingFolder, const QString& shortcutName,
                    const QString& subfolder, int location, bool quiet)
{
#ifdef Q_OS_WIN
    if (FAILED(CoInitialize(nullptr))) {
        prompter().message(QStringLiteral("Could not initialize OLE COM Library"));
        return false;
    }
    // Pairs the successful CoInitialize with CoUninitialize on each way out below, the early
    // return included. COM counts these calls, so one left out would keep the library loaded on
    // this thread.
    struct ComRelease
    {
        ~ComRelease() { CoUninitialize(); }
    } comRelease;
#endif
    const QString working = !workingFolder.isEmpty() && QFileInfo(workingFolder).isDir() ? workingFolder : QString();

    // Without a name, the target supplies it: "C:/Pedalo/Pedalo.exe" gives "Pedalo.exe" and, cut
    // at the last dot, "Pedalo". A slash would be taken for a folder boundary and becomes a
    // hyphen.
    QString name = shortcutName.isEmpty() ? QFileInfo(targetFile).fileName() : shortcutName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);

    const QString desktop = GetSpecialFolder(SpecialFolder::Desktop);
    const ShortcutPlace place = shortcutPlace(location);
    QString folder = place.folder.isEmpty() ? desktop : place.folder;
    if (folder.isEmpty()) {
        prompter().message(QStringLiteral("Could not determine where to create new shortcut!"));
        return false;
    }

    QString message = QString::asprintf("Added shortcut \"%s\" to the %s", qUtf8Printable(name),
                                        qUtf8Printable(place.displayName));
    // Elsewhere a subfolder is ignored. Here it has to exist already: a missing one is not
    // created, and the shortcut goes directly into the place with a different message.
    const bool subfolderAllowed
        = location == ShortcutDesktop || location == ShortcutSendTo || location == ShortcutPrograms;
    if (!subfolder.isEmpty() && subfolderAllowed) {
        const QString candidate = JoinPath(folder, subfolder);
        if (QFileInfo(candidate).isDir()) {
            folder = candidate;
            message += QString::asprintf(" in the subfolder \"%s\"", qUtf8Printable(subfolder));
        } else {
            message = QString::asprintf("\"%s\" is not a subfolder of the %s. Added the shortcut directly instead.",
                                        qUtf8Printable(subfolder), qUtf8Printable(place.displayName));
        }
    }

    bool result = saveLauncher(folder, name, targetFile, working);
    if (!result)
        message = QStringLiteral("Could not create shortcut to ") + targetFile;
    if (!(result && quiet))
        prompter().message(message);

    // Asked when the first shortcut went anywhere but the desktop itself, a desktop subfolder
    // included, and also after a failed first attempt, which a success here turns into true.
    if (!desktop.isEmpty() && desktop != folder
        && prompter().question(QStringLiteral("Möchten Sie auch ein Symbol auf dem Desktop einfügen?"),
                               prompter().title(), false)) {
        if (saveLauncher(desktop, name, targetFile, working)) {
            result = true;
            message = QStringLiteral("D") + QStringLiteral("esktop shortcut to ") + targetFile
                + QStringLiteral(" successfully created!");
        } else {
            message = QStringLiteral("Could not create d") + QStringLiteral("esktop shortcut to ") + targetFile;
        }
        if (!(result && quiet))
            prompter().message(message);
    }
    return result;
}

// Fields count from 1 and empty ones keep their place: in "a;;c" field 2 is empty and field 3 is
// "c". An index past the end also gives an empty string.
QString ExtractField(const QString& text, QChar separator, int index)
{
    if (text.isEmpty() || index < 1)
        return {};
    const QStringList pieces = text.split(separator);
    return index <= pieces.size() ? pieces.at(index - 1) : QString();
}

QString CountText(int number, const QString& singular, const QString& plural)
{
    if (number == 1)
        return QStringLiteral("1 ") + singular;
    return QString::number(number) + QLatin1Char(' ') + plural;
}

// Translates runs of one letter, in either case, as a whole: "d.m.yyy" becomes "d.M.yyyy", because
// a small m means minutes in Qt and three or more y stand for the full year.
QString DateFormatToQt(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        // Other letters are quoted so that Qt prints them instead of reading them as fields, such
        // as h for the hour. They are copied from format, since c has lost its capital.
        if (c == QLatin1Char('d'))
            result += QString(run, QLatin1Char('d'));
        else if (c == QLatin1Char('m'))
            result += QString(run, QLatin1Char('M'));
        else if (c == QLatin1Char('y'))
            result += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (c.isLetter())
            result += QLatin1Char('\'') + format.mid(i, run) + QLatin1Char('\'');
        else
            result += format.mid(i, run);
        i += run;
    }
    return result;
}

QString FormatDateOrEmpty(const QString& format, const QDate& date)
{
    // Dates at or before the zero date (30.12.1899) count as "no date".
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return {};
    return date.toString(DateFormatToQt(format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format));
}

namespace {
// Reads `count` digits at `at`; -1 when one is missing.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (!text[i].isDigit())
            return -1;
        value = value * 10 + text[i].digitValue();
    }
    return value;
}

// The numeric forms almost every date comes in, read without Qt's general date parser, which
// is slow enough to matter when a pupil list of 100,000 birth dates is imported:
// d.m.yyyy (one or two digits for day and month) and yyyy-mm-dd.
std::optional<QDate> parseNumericDate(QStringView text)
{
    // Three outcomes follow: nullopt passes the text on to the slower parser, a valid date is the
    // answer, and an invalid QDate means the shape fitted but the day does not exist, as in
    // 31.02.2014.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    const qsizetype firstDot = text.indexOf(QLatin1Char('.'));
    const qsizetype secondDot = text.indexOf(QLatin1Char('.'), firstDot + 1);
    // In "7.3.2014" the dots are at 1 and 3 and the length is 8: the distance 2 allows a one-digit
    // month, and 8 - 3 = 5 is the dot with four year digits. A dot not found is -1 and fails these
    // tests. "12.03.14" leaves 3 and is passed on.
    if (firstDot < 1 || firstDot > 2 || secondDot - firstDot < 2 || secondDot - firstDot > 3
        || text.size() - secondDot != 5)
        return std::nullopt;
    const int day = digitsAt(text, 0, firstDot);
    const int month = digitsAt(text, firstDot + 1, secondDot - firstDot - 1);
    const int year = digitsAt(text, secondDot + 1, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    return QDate(year, month, day);
}
} // namespace

QDate ParseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (const std::optional<QDate> numeric = parseNumericDate(trimmed))
        return numeric->isValid() ? *numeric : QDate();
    const QLocale locale;
    // Widening "dd.MM.yy" to "dd.MM.yyyy" lets the locale's order accept a full year; the check
    // keeps an existing "yyyy" from being doubled.
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!shortFormat.contains(QLatin1String("yyyy")))
        shortFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    for (const QString& format : {shortFormat, QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    // A two-digit year, which Qt puts into the 1900s: as Windows does, it is taken as the year
    // within 50 years of this one, so that "12.03.14" is a pupil's birthday, not a great-grandparent's.
    const QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
    if (!date.isValid())
        return {};
    const int pivot = Clock::today().year() - 50;
    // If this year is 2025, pivot is 1975. Qt reads "12.03.14" as 1914: 14 - 1975 = -1961, the
    // remainder is -61, plus 100 is 39, and 1975 + 39 = 2014. The + 100 is needed because % keeps
    // the minus sign; the second % 100 brings sums from 100 up back into range.
    const int year = pivot + ((date.year() - 1900 - pivot) % 100 + 100) % 100;
    return QDate(year, date.month(), date.day());
}

QDate ParseCompactDate(QStringView text)
{
    if (text.size() != 8)
        return {};
    // Fixed places: "20140312" is 12 March 2014. A blank makes digitsAt give -1, and an impossible
    // day yields an invalid QDate by itself.
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 4, 2), day = digitsAt(text, 6, 2);
    return year >= 0 && month >= 0 && day >= 0 ? QDate(year, month, day) : QDate();
}

QDate ParseDateOrYear(const QString& text)
{
    bool isNumber = false;
    const int year = text.trimmed().toInt(&isNumber);
    // Only a text that is a number as a whole counts as a year: "2014" becomes 1 January 2014,
    // while "12.03.2014" fails toInt and goes to ParseDate. Zero and below give an invalid date.
    if (isNumber)
        return year > 0 ? QDate(year, 1, 1) : QDate();
    return ParseDate(text);
}
