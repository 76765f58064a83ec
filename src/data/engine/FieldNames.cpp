#include "FieldNames.h"

namespace {
// Several times the number of fields of any table, so that probes stay short.
constexpr size_t SlotCount = 256;
} // namespace

void FieldNames::clear()
{
    m_slots.assign(SlotCount, Slot());
    m_folded.clear();
}

size_t FieldNames::quickKey(QStringView name)
{
    const qsizetype size = name.size();
    if (size == 0)
        return 0;
    return size_t(size) * 1031 + name[0].unicode() * 131 + name[size / 2].unicode() * 17 + name[size - 1].unicode();
}

void FieldNames::insert(const QString& name, int position)
{
    if (m_slots.empty())
        clear();
    m_folded.insert(name.toLower(), position);
    for (size_t slot = quickKey(name) % SlotCount;; slot = (slot + 1) % SlotCount) {
        if (m_slots[slot].position < 0 || m_slots[slot].name == name) {
            m_slots[slot] = {name, position};
            return;
        }
    }
}

int FieldNames::find(const QString& name) const
{
    if (m_slots.empty())
        return -1;
    for (size_t slot = quickKey(name) % SlotCount; m_slots[slot].position >= 0; slot = (slot + 1) % SlotCount) {
        if (m_slots[slot].name.size() == name.size() && m_slots[slot].name == name)
            return m_slots[slot].position;
    }
    return m_folded.value(name.toLower(), -1);
}
