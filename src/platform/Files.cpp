#include "Files.h"

#include "platform/OutputFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

bool testWriteAccess(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // A probe file of a name of its own, so that no file of the user's is overwritten; removed
    // again when the probe goes out of scope.
    QTemporaryFile probe(withTrailingSlash(folder) + QStringLiteral("pedalo_XXXXXX.tmp"));
    return probe.open() && probe.write("1") == 1 && probe.flush();
}

Prompter::TaskDialog accessDeniedNotice(const QString& folder)
{
    Prompter::TaskDialog dialog;
    dialog.title = QStringLiteral("Achtung");
    dialog.instruction = QStringLiteral("Dateizugriff verweigert (ungenügende Zugriffsrechte)");
    dialog.content
        = QStringLiteral("Sie haben eine Funktion aufgerufen, die Dateien in einem Ordner ändern möchte, für den Sie "
                         "keine Zugriffsrechte besitzen.<br><br>Die gewünschte Änderung kann nicht durchgeführt "
                         "werden.<br><br><b>Zum Ausführen der Funktion muss das Programm von einem Administrator "
                         "oder Windowsbenutzer mit entsprechender Berechtigung gestartet werden.</b><br><br><br>")
        + QDir::toNativeSeparators(folder);
    dialog.icon = Prompter::Icon::Shield;
    return dialog;
}

QString cleanFileName(const QString& text, bool spellOutUmlauts)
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

bool makeFileWritable(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    const QFile::Permissions permissions = QFile::permissions(file);
    if (permissions & QFile::WriteOwner)
        return true;
    return QFile::setPermissions(file, permissions | QFile::WriteOwner | QFile::WriteUser);
}

bool makeFolderWritable(const QString& folder)
{
    QStringList files;
    listFiles(folder, QStringLiteral("*.*"), files, false);
    bool allWritable = true;
    for (const QString& file : std::as_const(files))
        allWritable = makeFileWritable(file) && allWritable;
    return allWritable;
}

void listFiles(const QString& baseFolder, const QString& relativeMask, QStringList& list, bool relativeNames)
{
    const QString base = withTrailingSlash(baseFolder);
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
            listFiles(base, folderPart + sub + QLatin1Char('/') + pattern, list, relativeNames);
    }
    const QStringList files = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        list.prepend(relativeNames ? folderPart + file : base + folderPart + file);
}

bool deleteFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString path = withoutTrailingSlash(folder);
    // A link is never followed: deleting through it would empty the folder it points to, which
    // may belong to someone else (a link planted under the program's name in a shared temp folder).
    if (QFileInfo(path).isSymLink())
        return false;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Qt gives up on a home trash whose parent folders are missing, and then leaves a stray
    // "info" folder in the working directory; make sure the trash exists first.
    if (!appDataFolder().isEmpty())
        ensureFolder(appDataFolder() + QStringLiteral("/Trash"));
#endif
    // Where the place has no trash (a stick, a network share), the folder is deleted for good,
    // as the Windows recycle bin does without confirmation.
    if (QFile::moveToTrash(path))
        return true;
    return QDir(path).removeRecursively();
}

// The files the program carries are compiled into this static library; calling their
// initialiser keeps the linker from leaving them out of the program.
static void loadCarriedFiles()
{
    Q_INIT_RESOURCE(core);
}

bool extractResourceFile(const QString& name, const QString& targetFile, QString* error)
{
    loadCarriedFiles();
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
    ensureFolder(QFileInfo(targetFile).absolutePath());
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = withSystemMessage(QStringLiteral("Ressource %1 kann nicht gelesen werden").arg(name), in.errorString());
        return false;
    }
    return OutputFile::write(targetFile, in.readAll(), error);
}
