#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

// An ini file as Windows programs write it. Reads UTF-8 (with or without BOM) or Windows-1252;
// writes Windows-1252 when every character fits, otherwise UTF-8 with BOM. Sections and keys are
// found without regard to case; comments, unknown keys and sections survive a save unchanged.
// A missing, unreadable or garbled file reads as empty, so every lookup returns its default.
class IniFile
{
public:
    explicit IniFile(const QString& path = {});

    QString path() const { return m_path; }

    // Reads the file; false when it exists but cannot be read (the content is empty then).
    bool load();
    void load(QIODevice& device);
    // Writes the file atomically; on failure *error tells why.
    bool save(QString* error = nullptr) const;
    QByteArray toBytes() const;
    // The text of an ini file's bytes, read as load() reads them.
    static QString decode(const QByteArray& bytes);

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A value that is not a whole number reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void removeKey(const QString& section, const QString& key);

private:
    struct Line
    {
        QString text; // the raw line for comments and anything that is no key
        QString key;
        QString value;
        bool isEntry = false;
    };
    struct Section
    {
        QString name; // empty for lines before the first section header
        QList<Line> lines;
    };

    void parse(const QByteArray& bytes);
    const Section* findSection(const QString& name) const;
    Section& sectionFor(const QString& name);
    const Line* findEntry(const QString& section, const QString& key) const;

    QString m_path;
    QList<Section> m_sections;
};
