#include "IniFile.h"

#include "platform/OutputFile.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace {
// Settings files are small; anything larger is not one of ours and reads as empty.
constexpr qint64 maxIniSize = 4 * 1024 * 1024;
const QByteArray utf8Bom("\xEF\xBB\xBF");
} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
}

// A missing file counts as loaded and empty; false means that it exists but cannot be opened. The
// old sections are gone in either case.
bool IniFile::load()
{
    m_sections.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    load(file);
    return true;
}

void IniFile::load(QIODevice& device)
{
    m_sections.clear();
    if (device.size() > maxIniSize)
        return;
    parse(device.read(maxIniSize));
}

QString IniFile::decode(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith(utf8Bom))
        text = QString::fromUtf8(bytes.mid(utf8Bom.size()));
    else if (TextCodec::isValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else
        text = TextCodec::fromWindows1252(bytes);
    // A byte order mark written twice (an editor saving a file that had one) is no text either; the
    // decoder would take one more of them away on the next read, and the first line would change.
    qsizetype marks = 0;
    while (marks < text.size() && text.at(marks) == QChar(0xFEFF))
        ++marks;
    return text.mid(marks);
}

void IniFile::parse(const QByteArray& bytes)
{
    const QString text = decode(bytes);
    m_sections.append(Section());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_sections.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        Line line;
        line.text = raw;
        const int eq = raw.indexOf(QLatin1Char('='));
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
            line.isEntry = !line.key.isEmpty();
        }
        m_sections.last().lines.append(line);
    }
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Section& section : m_sections) {
        // The first section has no header when nameless; a nameless one further down came from
        // "[]" and gets it back.
        if (!section.name.isEmpty() || &section != &m_sections.first())
            text += QLatin1Char('[') + section.name + QLatin1String("]\r\n");
        for (const Line& line : section.lines)
            text += (line.isEntry ? line.key + QLatin1Char('=') + line.value : line.text) + QLatin1String("\r\n");
    }
    // Windows-1252 as older programs read it, unless those bytes would read back as UTF-8 and
    // so as other characters ("Ã¤" written that way is the UTF-8 of "ä"): then UTF-8 with a BOM.
    if (TextCodec::fitsWindows1252(text)) {
        const QByteArray ansi = TextCodec::toWindows1252(text);
        // Text starting with "ï»¿" would turn into the BOM's own bytes and lose them when read.
        if (!ansi.startsWith(utf8Bom) && (!TextCodec::isValidUtf8(ansi) || QString::fromUtf8(ansi) == text))
            return ansi;
    }
    return utf8Bom + text.toUtf8();
}

bool IniFile::save(QString* error) const
{
    return OutputFile::write(m_path, toBytes(), error);
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0 && (!name.isEmpty() || &section == &m_sections.first()))
            return &section;
    }
    return nullptr;
}

IniFile::Section& IniFile::sectionFor(const QString& name)
{
    for (Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return section;
    }
    // Keeps the first place for the nameless section; otherwise a later write without a section
    // name would end up below a "[]" header.
    if (m_sections.isEmpty() && !name.isEmpty())
        m_sections.append(Section());
    m_sections.append(Section{name, {}});
    return m_sections.last();
}

const IniFile::Line* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line& line : s->lines) {
        if (line.isEntry && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Line* line = findEntry(section, key);
    return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Line* line = findEntry(section, key);
    if (!line)
        return defaultValue;
    bool ok = false;
    const int value = line->value.toInt(&ok);
    // Text that is no whole number, or is too large for an int, reads as the default.
    return ok ? value : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Section& section : m_sections) {
        if (!section.name.isEmpty())
            result << section.name;
    }
    return result;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList result;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (line.isEntry)
                result << line.key;
        }
    }
    return result;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section& s = sectionFor(section);
    for (Line& line : s.lines) {
        if (line.isEntry && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            line.value = value;
            return;
        }
    }
    // New keys go after the section's last entry, ahead of trailing blank lines.
    qsizetype at = s.lines.size();
    // isEntry is checked because entries added here have an empty text and would pass for blank
    // lines. With "A=1" and one blank line, the position goes from 2 to 1.
    while (at > 0 && !s.lines.at(at - 1).isEntry && s.lines.at(at - 1).text.trimmed().isEmpty())
        --at;
    s.lines.insert(at, Line{{}, key, value, true});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

// Goes through duplicates as well, in every section of that name, or a second entry would take the
// removed one's place when read.
void IniFile::removeKey(const QString& section, const QString& key)
{
    for (Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        s.lines.removeIf([&](const Line& line) {
            return line.isEntry && line.key.compare(key, Qt::CaseInsensitive) == 0;
        });
    }
}
