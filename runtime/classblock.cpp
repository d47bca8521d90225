// classblock.cpp: run layout helpers, method-record expansion, the names of
// the invoker kinds and the superclass-chain test.
#include "runtime/classblock.h"

// The rows that define the enum also produce this table, so a kind can index it directly as long
// as the rows stay in value order from 0.
static const char* const invokerNames[] = {
#define QOR_INVOKER_TEXT_(name, value, text) text,
    QOR_INVOKER_KIND_LIST(QOR_INVOKER_TEXT_)
#undef QOR_INVOKER_TEXT_
};
static_assert(QOR_ARRAY_LENGTH(invokerNames) == QOR_INVOKER_KIND_COUNT, "one name per kind");

const char* QORmethodInvokerName(unsigned kind) {
    // The invoker field is four bits wide, so values 9 to 15 can occur without having a name.
    return kind < QOR_INVOKER_KIND_COUNT ? invokerNames[kind] : "?";
}

// For n = 300 this writes a class word, 256 blocks, a second class word and 44 blocks.
// QORclassMethodAt relies on this spacing, and QORmethodGetClassBlock steps back by runIndex to
// reach the class word. Indexes restart at 0 in each run, so they fit in a byte.
void QORclassInitMethodRuns(QORWord* runs, QORClassBlock* cb, unsigned n) {
    uint8_t* p = (uint8_t*)runs;
    for (unsigned i = 0; i < n; i++) {
        if (i % QOR_RUN_LENGTH == 0) {
            *(QORWord*)p = (QORWord)cb;
            p += sizeof(QORWord);
        }
        ((QORMethodBlock*)p)->runIndex = (uint8_t)(i % QOR_RUN_LENGTH);
        p += sizeof(QORMethodBlock);
    }
}

void QORclassInitFieldRuns(QORWord* runs, QORClassBlock* cb, unsigned n) {
    uint8_t* p = (uint8_t*)runs;
    for (unsigned i = 0; i < n; i++) {
        if (i % QOR_RUN_LENGTH == 0) {
            *(QORWord*)p = (QORWord)cb;
            p += sizeof(QORWord);
        }
        ((QORFieldBlock*)p)->runIndex = (uint8_t)(i % QOR_RUN_LENGTH);
        p += sizeof(QORFieldBlock);
    }
}

void QORmethodExpandRecord(QORMethodBlock* mb, const void* record, bool compressed,
                           const QORArgsInvokerAccess* rows) {
    mb->compiledEntry = 0;
    mb->compiledStart = 0;
    mb->jitFlags = 0;
    mb->invokeCost = 0;
    if (compressed) {
        const QORCompressedMethodRecord* r = (const QORCompressedMethodRecord*)record;
        const QORArgsInvokerAccess* row = &rows[r->argsInvokerAccessRow];
        mb->memberID = r->memberID;
        // The one-byte index reserves 0xFF for "no slot", so a compressed record can name slots 0
        // to 254 only.
        mb->methodTableIndex = r->methodTableIndex == 0xFF ? 0xFFFF : r->methodTableIndex;
        mb->argsSize = (uint8_t)row->argsSize;
        mb->runIndex = r->runIndex;
        // The mask keeps access bits out of the kind's four bits: invoker 3 with access 0x0009
        // gives 0x3009.
        mb->invokerAndAccess = (uint16_t)((row->invoker << QOR_INVOKER_SHIFT) | (row->access & 0x0FFF));
        mb->checkedExceptionsIndex = r->checkedExceptionsIndex;
        mb->codeOrNative = (QORWord)r->codeOrNative;
    } else {
        const QORMethodRecord* r = (const QORMethodRecord*)record;
        mb->memberID = r->memberID;
        mb->methodTableIndex = r->methodTableIndex;
        mb->argsSize = r->argsSize;
        mb->runIndex = r->runIndex;
        mb->invokerAndAccess = r->invokerAndAccess;
        mb->checkedExceptionsIndex = r->checkedExceptionsIndex;
        mb->codeOrNative = r->codeOrNative;
    }
}

unsigned QORclassArrayElementType(const QORClassBlock* arrayClass) {
    const QORArrayClassInfo* info = QORclassArrayInfo(arrayClass);
    // An int[] has depth 1 and yields 10, its innermost code; an int[][] has arrays as elements
    // and so yields QOR_BASIC_CLASS.
    return info->depth == 1 ? info->innermostBasicType : (unsigned)QOR_BASIC_CLASS;
}

int QORclassIsSubclassOf(QORExecutionEnv* ee, QORClassBlock* cb, QORClassBlock* other) {
    (void)ee;
    // The chain can be followed only after superclass linking, because until then superClass holds
    // a type id and not a pointer. Interfaces are not looked at.
    for (QORClassBlock* c = cb; c; c = QORclassSuper(c)) {
        if (c == other)
            return 1;
    }
    return 0;
}
