// wellknown.cpp: the well-known classes, installed or the built-in image's.
#include "runtime/wellknown.h"

#include "runtime/imagesyms.h"

// The image's class blocks are weak references: an executable or test
// without the built-in image still links, and the accessor reports NULL.
static QORClassBlock* installedWellKnown[QOR_WKC_COUNT];

static QORClassBlock* imageBasicArray(unsigned basicType) {
    return QORimagePresent() ? QORbasicTypeArrayClassblocks[basicType] : nullptr;
}

QORClassBlock* QORclassWellKnownClass(unsigned which) {
    QOR_ASSERT(which < QOR_WKC_COUNT);
    QORClassBlock* cb = __atomic_load_n(&installedWellKnown[which], __ATOMIC_ACQUIRE);
    if (cb)
        return cb;
    const QORClassBlock* image = nullptr;
    switch (which) {
    case QOR_WKC_OBJECT: image = &java_lang_Object_Classblock; break;
    case QOR_WKC_CLONEABLE: image = &java_lang_Cloneable_Classblock; break;
    case QOR_WKC_SERIALIZABLE: image = &java_io_Serializable_Classblock; break;
    case QOR_WKC_THROWABLE: image = &java_lang_Throwable_Classblock; break;
    case QOR_WKC_INTERRUPTED_EXCEPTION: image = &java_lang_InterruptedException_Classblock; break;
    case QOR_WKC_CLASS_NOT_FOUND_EXCEPTION: image = &java_lang_ClassNotFoundException_Classblock; break;
    case QOR_WKC_OBJECT_ARRAY: image = imageBasicArray(QOR_BASIC_CLASS); break;
    case QOR_WKC_INT_ARRAY: image = imageBasicArray(QOR_BASIC_INT); break;
    case QOR_WKC_BOOLEAN_ARRAY: image = imageBasicArray(QOR_BASIC_BOOLEAN); break;
    default: break;
    }
    return (QORClassBlock*)image;
}

void QORclassSetWellKnownClass(unsigned which, QORClassBlock* cb) {
    QOR_CHECK(which < QOR_WKC_COUNT);
    __atomic_store_n(&installedWellKnown[which], cb, __ATOMIC_RELEASE);
}
