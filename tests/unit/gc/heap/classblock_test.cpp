// Class, method and field records: run arithmetic across run boundaries, the
// class of a method or field from its block, the preloaded init-word
// indirection, method-record expansion and code-record layout.
#include "runtime/classblock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The class word of every run holds the address of cb inside this same struct, so a Runs must stay
// where it is once makeRuns has filled it; a copy would have runs that still lead back to the
// first one's cb.
struct Runs {
    QORClassBlock cb;
    QORWord* methodRuns;
    QORWord* fieldRuns;
};

// Builds a zeroed class block with both kinds of runs attached. A count of 0 asks calloc for 0
// bytes, which may give null or a unique pointer; free accepts either.
void makeRuns(Runs& r, unsigned methods, unsigned fields) {
    memset(&r.cb, 0, sizeof r.cb);
    r.methodRuns = (QORWord*)calloc(1, QORmethodRunsSize(methods));
    r.fieldRuns = (QORWord*)calloc(1, QORfieldRunsSize(fields));
    QORclassInitMethodRuns(r.methodRuns, &r.cb, methods);
    QORclassInitFieldRuns(r.fieldRuns, &r.cb, fields);
    r.cb.methods = r.methodRuns;
    r.cb.fields = r.fieldRuns;
    // The counts are 16 bits wide, so a count above 65535 would be cut off here while the runs
    // were sized for the full number.
    r.cb.methodCount = (uint16_t)methods;
    r.cb.fieldCount = (uint16_t)fields;
}

void freeRuns(Runs& r) {
    free(r.methodRuns);
    free(r.fieldRuns);
}

} // namespace

TEST(ClassBlock, RunSizesCountOneClassWordPerRun) {
    // The run count is n / 256 rounded up: 256 blocks still fit one run, 257 need a second class
    // word, and 513 a third.
    struct Case { unsigned n; unsigned runs; } cases[] = {{0, 0}, {1, 1}, {255, 1}, {256, 1}, {257, 2}, {512, 2}, {513, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(QORmethodRunsSize(c.n), c.runs * sizeof(QORWord) + c.n * sizeof(QORMethodBlock)) << c.n;
        EXPECT_EQ(QORfieldRunsSize(c.n), c.runs * sizeof(QORWord) + c.n * sizeof(QORFieldBlock)) << c.n;
    }
}

TEST(ClassBlock, MethodAndFieldRunsAcrossBoundaries) {
    Runs r;
    makeRuns(r, 600, 300);
    // 600 methods make runs of 256, 256 and 88 blocks. The probes sit on both sides of each
    // boundary and on the very last block.
    const unsigned probes[] = {0, 1, 255, 256, 257, 511, 512, 599};
    for (unsigned i : probes) {
        QORMethodBlock* mb = QORclassMethodAt(&r.cb, i);
        // The index restarts in each run: method 599 is number 87 of the third run.
        EXPECT_EQ(mb->runIndex, i % 256) << i;
        EXPECT_EQ(QORmethodGetClassBlock(mb), &r.cb) << i;
        // Each block lies inside the run memory.
        EXPECT_GE((uint8_t*)mb, (uint8_t*)r.methodRuns);
        // Equality is allowed because method 599 ends exactly where the run memory does, after
        // three class words and 600 blocks.
        EXPECT_LE((uint8_t*)(mb + 1), (uint8_t*)r.methodRuns + QORmethodRunsSize(600));
    }
    // Method 256 is the first block of the second run, right behind that
    // run's class word.
    QORMethodBlock* m255 = QORclassMethodAt(&r.cb, 255);
    // This block also anchors the distance check for method 300, which lies 300 - 256 = 44 blocks
    // further on in the same run.
    QORMethodBlock* m256 = QORclassMethodAt(&r.cb, 256);
    // Plain pointer arithmetic from one method to the next therefore fails at a run boundary: m255
    // + 1 is the class word, not method 256.
    EXPECT_EQ((uint8_t*)m256, (uint8_t*)(m255 + 1) + sizeof(QORWord));
    EXPECT_EQ(*((QORWord*)m256 - 1), (QORWord)&r.cb);
    // Byte distance from a block back to its class word: size * runIndex + one word.
    EXPECT_EQ((uint8_t*)QORclassMethodAt(&r.cb, 300) - (uint8_t*)((QORWord*)m256 - 1),
              (ptrdiff_t)(sizeof(QORMethodBlock) * 44 + sizeof(QORWord)));

    // 300 fields make runs of 256 and 44, so field 299 has run index 43.
    const unsigned fprobes[] = {0, 255, 256, 299};
    for (unsigned i : fprobes) {
        QORFieldBlock* fb = QORclassFieldAt(&r.cb, i);
        EXPECT_EQ(fb->runIndex, i % 256) << i;
        EXPECT_EQ(QORfieldGetClassBlock(fb), &r.cb) << i;
    }
    freeRuns(r);
}

TEST(ClassBlock, DistinctBlocksNeverOverlap) {
    Runs r;
    makeRuns(r, 520, 0);
    // All blocks are written before the first is read back. Checking each one right after its own
    // write would miss a later neighbour overwriting it.
    for (unsigned i = 0; i < 520; i++)
        QORclassMethodAt(&r.cb, i)->memberID = 0x10000u + i;
    for (unsigned i = 0; i < 520; i++)
        ASSERT_EQ(QORclassMethodAt(&r.cb, i)->memberID, 0x10000u + i) << i;
    // The run class words survived the writes.
    EXPECT_EQ(r.methodRuns[0], (QORWord)&r.cb);
    // Method 519 is in the third run, so this reads a different class word from the check of
    // methodRuns[0].
    EXPECT_EQ(QORmethodGetClassBlock(QORclassMethodAt(&r.cb, 519)), &r.cb);
    freeRuns(r);
}

TEST(ClassBlock, InitWordOfPreloadedClassIsReachedThroughItsPointer) {
    QORClassBlock loaded, preloaded;
    memset(&loaded, 0, sizeof loaded);
    memset(&preloaded, 0, sizeof preloaded);
    QORWord writable = QOR_INIT_NOT_INITIALIZED;
    // The flag alone tells how initWord is read: with it the field holds the address of the init
    // word, without it the field is the init word.
    preloaded.stateFlags = QOR_CLASS_STATE_PRELOADED_STATICS;
    preloaded.initWord = (QORWord)&writable;
    EXPECT_TRUE(QORclassIsPreloaded(&preloaded));
    EXPECT_FALSE(QORclassIsPreloaded(&loaded));
    EXPECT_EQ(QORclassInitWordPtr(&loaded), &loaded.initWord);
    EXPECT_EQ(QORclassInitWordPtr(&preloaded), &writable);
    *QORclassInitWordPtr(&preloaded) = QOR_INIT_INITIALIZED;
    EXPECT_EQ(writable, (QORWord)QOR_INIT_INITIALIZED);
    EXPECT_EQ(preloaded.initWord, (QORWord)&writable) << "the block's own field is untouched";
}

TEST(ClassBlock, InvokerKindsAndAccessShareOneHalfword) {
    QORMethodBlock mb;
    memset(&mb, 0, sizeof mb);
    mb.invokerAndAccess = QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_NATIVE | QOR_METHOD_VIS_PUBLIC;
    // mb is not reset between kinds, so the setter has to clear the previous kind as well as set
    // the new one. Merely or-ing 2 over 1 would read back as 3.
    for (unsigned k = 0; k < QOR_INVOKER_KIND_COUNT; k++) {
        QORmethodSetInvoker(&mb, k);
        EXPECT_EQ(QORmethodInvoker(&mb), k);
        EXPECT_EQ(QORmethodAccess(&mb), (unsigned)(QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_NATIVE | 1));
        EXPECT_STRNE(QORmethodInvokerName(k), "?");
    }
    // The count is the first value past the valid kinds and gets the placeholder name.
    EXPECT_STREQ(QORmethodInvokerName(QOR_INVOKER_KIND_COUNT), "?");
    // These two kinds are pinned to their numbers, so inserting a kind ahead of them fails here.
    EXPECT_EQ((unsigned)QOR_INVOKER_SYNC_JNI, 4u);
    EXPECT_EQ((unsigned)QOR_INVOKER_NATIVE_UNBOUND, 8u);
}

TEST(ClassBlock, CompressedRecordExpansion) {
    // A compressed record has no argument size, invoker or access of its own. Its row byte selects
    // an entry of this table, which supplies all three.
    const QORArgsInvokerAccess rows[] = {
        {1, QOR_INVOKER_JAVA, QOR_METHOD_VIS_PUBLIC},
        {3, QOR_INVOKER_QNI, QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_STATIC},
    };
    struct Case {
        uint8_t mti, row, run, cex;
        // The one-byte table index 0xFF widens to 0xFFFF, while 0xFE and below keep their value.
        uint16_t wantMti;
    } cases[] = {{7, 0, 5, 0, 7}, {0xFE, 1, 255, 3, 0xFE}, {0xFF, 1, 0, 0, 0xFFFF}};
    for (const Case& c : cases) {
        // The member ID packs two halves: 0x0012 on top is the name ID and 0x0034 below is the
        // signature ID.
        QORCompressedMethodRecord rec = {0x00120034u, c.mti, c.row, c.run, c.cex, 0x1234u};
        QORMethodBlock mb;
        // Filling the block with a non-zero pattern makes the zero checks meaningful: the
        // expansion itself must clear the compiled entry, the flags and the cost.
        memset(&mb, 0xA5, sizeof mb);
        QORmethodExpandRecord(&mb, &rec, true, rows);
        EXPECT_EQ(mb.compiledEntry, 0u);
        EXPECT_EQ(mb.compiledStart, 0u);
        EXPECT_EQ(mb.jitFlags, 0u);
        EXPECT_EQ(mb.invokeCost, 0u);
        EXPECT_EQ(mb.memberID, 0x00120034u);
        EXPECT_EQ(mb.methodTableIndex, c.wantMti);
        EXPECT_EQ(mb.runIndex, c.run);
        EXPECT_EQ(mb.checkedExceptionsIndex, c.cex);
        EXPECT_EQ(mb.argsSize, rows[c.row].argsSize);
        EXPECT_EQ(QORmethodInvoker(&mb), rows[c.row].invoker);
        EXPECT_EQ(QORmethodAccess(&mb), rows[c.row].access);
        EXPECT_EQ(mb.codeOrNative, 0x1234u);
        EXPECT_EQ(QORmethodNameID(&mb), 0x12u);
        EXPECT_EQ(QORmethodSigID(&mb), 0x34u);
    }
}

TEST(ClassBlock, UncompressedRecordExpansion) {
    static int nativeTarget;
    // The full-width record carries its own argument size, invoker and access. 300 does not fit a
    // byte, so a copy narrowed to eight bits would show up as 44.
    QORMethodRecord rec = {0xFFFE0001u, 0xFFFF, 9, 200,
                           (uint16_t)((QOR_INVOKER_SYNC_JNI << QOR_INVOKER_SHIFT) | QOR_METHOD_ACC_NATIVE |
                                      QOR_METHOD_ACC_SYNCHRONIZED),
                           300, (QORWord)&nativeTarget};
    QORMethodBlock mb;
    memset(&mb, 0x5A, sizeof mb);
    // No row table is needed in this format, hence the null.
    QORmethodExpandRecord(&mb, &rec, false, nullptr);
    EXPECT_EQ(mb.compiledEntry, 0u);
    EXPECT_EQ(mb.invokeCost, 0u);
    EXPECT_EQ(mb.memberID, 0xFFFE0001u);
    EXPECT_EQ(mb.methodTableIndex, 0xFFFFu);
    EXPECT_EQ(mb.argsSize, 9u);
    EXPECT_EQ(mb.runIndex, 200u);
    EXPECT_EQ(QORmethodInvoker(&mb), (unsigned)QOR_INVOKER_SYNC_JNI);
    EXPECT_EQ(mb.checkedExceptionsIndex, 300u);
    EXPECT_EQ(mb.codeOrNative, (QORWord)&nativeTarget);
    // The flag that selects the format for expansion also selects the record size, so both calls
    // must be given the same value for one set of records.
    EXPECT_EQ(QORmethodRecordSize(true), sizeof(QORCompressedMethodRecord));
    EXPECT_EQ(QORmethodRecordSize(false), sizeof(QORMethodRecord));
}

TEST(ClassBlock, CodeRecordLayout) {
    // Bytecode right behind the 12-byte header; the exception table 4-byte
    // aligned behind the code.
    struct Case { uint16_t codeLength; size_t tableOffset; } cases[] = {
        {0, 12}, {1, 16}, {3, 16}, {4, 16}, {5, 20}, {8, 20}};
    for (const Case& c : cases) {
        // With the buffer itself aligned, an offset that is a multiple of 4 is also a 4-byte
        // aligned address.
        alignas(8) uint8_t buf[64];
        memset(buf, 0, sizeof buf);
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)buf;
        mi->codeLength = c.codeLength;
        mi->exceptionTableLength = 2;
        EXPECT_EQ(QORmethodInfoCode(mi), buf + sizeof(QORJavaMethodInfo));
        // A code length of 5 ends at 12 + 5 = 17 and is rounded up to 20; a length of 0 ends at
        // 12, which needs no padding.
        EXPECT_EQ((uint8_t*)QORmethodInfoExceptionTable(mi), buf + c.tableOffset) << c.codeLength;
        EXPECT_EQ(QORmethodInfoSize(c.codeLength, 2), c.tableOffset + 2 * sizeof(QORExceptionTableEntry));
    }
}

TEST(ClassBlock, ConstantPoolTypeBytes) {
    // Three entries plus entry 0, the type array behind them.
    alignas(8) uint8_t buf[64];
    memset(buf, 0, sizeof buf);
    QORConstantPool* cp = (QORConstantPool*)buf;
    uint8_t* types = buf + 4 * sizeof(QORWord);
    // Entry 0 is no constant: it holds the address of the type array, one byte per entry, indexed
    // like the entries.
    QORcpEntryWords(cp)[0] = (QORWord)types;
    // The resolved flag shares the byte with the tag, so reading the tag has to mask it out.
    types[1] = QOR_CP_INTEGER | QOR_CP_RESOLVED;
    types[2] = QOR_CP_CLASS;
    types[3] = QOR_CP_RESOLVED_CLASS | QOR_CP_RESOLVED;
    EXPECT_EQ(QORcpEntryTag(cp, 1), (unsigned)QOR_CP_INTEGER);
    EXPECT_TRUE(QORcpEntryIsResolved(cp, 1));
    EXPECT_FALSE(QORcpEntryIsResolved(cp, 2));
    EXPECT_EQ(QORcpEntryTag(cp, 3), (unsigned)QOR_CP_RESOLVED_CLASS);
    // Four entry words plus four type bytes, entry 0 counted in both.
    EXPECT_EQ(QORcpEntrySize(4), 4 * sizeof(QORWord) + 4);
    // The image's pool has no type array: every entry counts as resolved.
    QORcpEntryWords(cp)[0] = 0;
    // The type byte of entry 2 is unchanged since it read as unresolved above; clearing entry 0 is
    // what changes the answer.
    EXPECT_TRUE(QORcpEntryIsResolved(cp, 2));
}

TEST(ClassBlock, ArrayElementTypeFromArrayInfo) {
    QORClassBlock elem, arr1, arr2;
    memset(&elem, 0, sizeof elem);
    memset(&arr1, 0, sizeof arr1);
    memset(&arr2, 0, sizeof arr2);
    QORArrayClassInfo ints = {1, QOR_BASIC_INT, nullptr, nullptr};
    QORArrayClassInfo intss = {2, QOR_BASIC_INT, nullptr, &arr1};
    arr1.classTypeID = 0x4003;
    // For an array class the constantPool field points to its array info instead of a pool, so it
    // must not be read as a pool before the class is known not to be an array.
    arr1.constantPool = (QORConstantPool*)&ints;
    arr2.classTypeID = 0x8003;
    arr2.constantPool = (QORConstantPool*)&intss;
    // 30 has neither of the high bits that mark the two array IDs, 0x4000 and 0x8000.
    elem.classTypeID = 30;
    EXPECT_TRUE(QORclassIsArray(&arr1));
    EXPECT_TRUE(QORclassIsArray(&arr2));
    EXPECT_FALSE(QORclassIsArray(&elem));
    EXPECT_EQ(QORclassArrayElementType(&arr1), (unsigned)QOR_BASIC_INT);
    // Both infos name int, but an element of arr2 is itself an array, so its element type is a
    // reference.
    EXPECT_EQ(QORclassArrayElementType(&arr2), (unsigned)QOR_BASIC_CLASS);
}
