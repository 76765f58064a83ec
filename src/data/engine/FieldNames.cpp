/*
 * Maps field names to positions through two structures filled together by insert: a slot table for
 * the exact spelling and a lower-case hash as fallback. A lookup probes the slots first and pays
 * for folding the name only when that fails.
 */
#include "FieldNames.h"

namespace {
// Enough for the participant table at a load of one in eight, so that probes stay short.
constexpr size_t InitialSlots = 256;
} // namespace

void FieldNames::clear()
{
    m_slots.assign(InitialSlots, Slot());
    m_count = 0;
    m_folded.clear();
}

size_t FieldNames::quickKey(QStringView name)
{
    const qsizetype size = name.size();
    if (size == 0)
        return 0;
    // "Name" gives 4*1031 + 78*131 + 109*17 + 101 = 16296, which lands in slot 168 of 256.
    // Different names may share a key, so callers still compare the whole name.
    return size_t(size) * 1031 + name[0].unicode() * 131 + name[size / 2].unicode() * 17 + name[size - 1].unicode();
}

void FieldNames::place(const QString& name, int position)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = quickKey(name) & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot].position < 0) {
            m_slots[slot] = {name, position};
            ++m_count;
            return;
        }
        // A name inserted again only gets the new position; the count stays, since no slot was
        // used up.
        if (m_slots[slot].name == name) {
            m_slots[slot].position = position;
            return;
        }
    }
}

void FieldNames::insert(const QString& name, int position)
{
    if (m_slots.empty())
        clear();
    // At most half full, so that every probe ends at an empty slot.
    if (2 * (m_count + 1) > m_slots.size()) {
        // The mask changes with the size, so the names must be placed anew. With 256 slots this
        // happens when 128 are taken, as 2 * 129 exceeds 256.
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        m_count = 0;
        for (const Slot& slot : old) {
            if (slot.position >= 0)
                place(slot.name, slot.position);
        }
    }
    place(name, position);
    m_folded.insert(name.toLower(), position);
}

int FieldNames::find(const QString& name) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = quickKey(name) & mask; m_slots[slot].position >= 0; slot = (slot + 1) & mask) {
        if (m_slots[slot].name == name)
            return m_slots[slot].position;
    }
    return m_folded.value(name.toLower(), -1);
}
