#pragma once

#include <QHash>
#include <QString>

#include <vector>

// Field positions by name, asked for on every read and assignment. A name spelt as defined is
// found in a small open-addressing table keyed on its length and three of its characters,
// which costs far less than hashing the whole name; any other spelling is looked up without
// regard to case.
class FieldNames
{
public:
    void clear();
    void insert(const QString& name, int position);
    bool contains(const QString& name) const { return find(name) >= 0; }
    // -1 for an unknown name.
    int find(const QString& name) const;

private:
    struct Slot
    {
        QString name;
        int position = -1;
    };
    static size_t quickKey(QStringView name);
    void place(const QString& name, int position);

    std::vector<Slot> m_slots; // a power of two of them
    size_t m_count = 0;
    QHash<QString, int> m_folded; // lower-case names
};
