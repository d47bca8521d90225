// layout.cpp: field layout.
#include "classes/layout.h"

uint32_t QORlayoutCountSlots(uint32_t superSlots, const QORLayoutField* fields, uint32_t n) {
    uint32_t t = superSlots;
    for (uint32_t i = 0; i < n; i++)
        if (!fields[i].isStatic) t += QORlayoutTypeSlots(fields[i].typeID);
    return t;
}

int32_t QORlayoutFields(uint32_t superSlots, QORLayoutField* fields, uint32_t n,
                        uint32_t staticRefCount, uint32_t* map) {
    uint32_t t = QORlayoutCountSlots(superSlots, fields, n);
    // Tested before anything is written, so on failure offsets and map keep their contents. The
    // limit also keeps slot numbers within the 16-bit offset.
    if (t > QOR_LAYOUT_MAX_FIELD_WORDS) return -1;
    uint32_t slot = superSlots + 2;
    // References are numbered from 0 and primitives from staticRefCount, so that count must match
    // the fields: with 2, a long gets slot 2 and the next primitive 4.
    uint32_t nextRef = 0, nextPrim = staticRefCount;
    for (uint32_t i = 0; i < n; i++) {
        QORLayoutField* f = &fields[i];
        uint32_t size = QORlayoutTypeSlots(f->typeID);
        if (f->isStatic) {
            if (QORlayoutIsReference(f->typeID)) {
                f->offset = (uint16_t)nextRef++;
            } else {
                f->offset = (uint16_t)nextPrim;
                nextPrim += size;
            }
            continue;
        }
        f->offset = (uint16_t)slot;
        if (QORlayoutIsReference(f->typeID)) {
            // Map bits leave out the two header slots: slot 35 is bit 33, word 1, bit 1.
            uint32_t k = slot - 2;
            map[k / 32] |= 1u << (k % 32);
        }
        slot += size;
    }
    return (int32_t)t;
}
