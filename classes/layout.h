// layout.h: prefix QORlayout. Field layout of one class, given its
// superclass's instance slots and reference map: instance offsets (slot
// indexes, 2 = the first slot after the header), the instance reference map,
// and class-local static slots (references first, then primitives; long and
// double take two slots, no alignment). Pure: no VM state, no allocation;
// the loader and the image builder both call it.
#pragma once

#include <cstdint>

// ---- Records ------------------------------------------------------------------

// One declared field as the layout sees it.
struct QORLayoutField {
    uint16_t typeID;    // field type: class type id (2..10 primitive terse codes)
    uint8_t isStatic;
    uint16_t offset;    // out: instance slot index, or class-local static slot
};

// ---- Constants ------------------------------------------------------------------

enum : uint32_t {
    QOR_LAYOUT_MAX_FIELD_WORDS = 16381,  // superclass's and own instance slots
    QOR_LAYOUT_INLINE_MAP_WORDS = 32,    // instance slots (header included) of an inline map
};

// ---- Functions ------------------------------------------------------------------

// Slots a field of this type takes: 2 for long and double, else 1.
static inline uint32_t QORlayoutTypeSlots(uint32_t typeID) { return typeID == 6 || typeID == 9 ? 2 : 1; }

// Whether a field of this type holds a reference (class type id 11 or more).
static inline bool QORlayoutIsReference(uint32_t typeID) { return typeID >= 11; }

// Number of 32-bit map words for t field slots: (t + 31) / 32.
static inline uint32_t QORlayoutMapWords(uint32_t fieldSlots) { return (fieldSlots + 31) / 32; }

// Lays out n fields behind superSlots inherited field slots. map has
// QORlayoutMapWords(result) words and on entry holds the superclass's bits
// (bit k for slot 2 + k), the rest zero; the fields' reference bits are added.
// staticRefCount is the number of reference statics. Returns the class's total
// field slots t, or -1 when t would exceed QOR_LAYOUT_MAX_FIELD_WORDS (map
// untouched). Call QORlayoutCountSlots first to size map.
[[nodiscard]] int32_t QORlayoutFields(uint32_t superSlots, QORLayoutField* fields, uint32_t n,
                        uint32_t staticRefCount, uint32_t* map);

// Total field slots (superSlots + own instance slots) without assigning.
uint32_t QORlayoutCountSlots(uint32_t superSlots, const QORLayoutField* fields, uint32_t n);
