// allocator.cpp: the allocator table.
#include "runtime/allocator.h"

QORAllocator QORallocator;

void QORallocatorInstall(const QORAllocator* allocator) {
    QORallocator = *allocator;
}
