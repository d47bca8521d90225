// unload_test.cpp: the unloading pass and the freeing of dead classes: a
// live class keeps its slot and cache entry, a dead one leaves the class
// table, the loader cache and every type id it held; mirandas and
// borrowed interface tables are freed once; the recorded stack-map store.
#include "tests/unit/support/loaderfixture.h"

#include <set>

namespace {

// Drives class unloading and stack-map handling end to end against the loader fixture. Classes are
// assembled in memory by a class-file writer, defined or merely created, and then looked at
// through the type-id table, the live count and the stack-map store. Unloading runs in two steps
// whose order matters: a scan marks the dead classes and clears their cells, and a separate call
// frees them and releases their ids. The later fixture raises the verification level before its
// base is set up, so that the stack maps in its class files are converted and used at link time.
class Unload : public LoaderTest {};

// Liveness: only the Class objects of the classes in the set survive.
struct Survivors {
    // Holds class blocks, not cells; the callback below gets from each block to the address of its
    // cell.
    std::set<QORClassBlock*> live;
};

// Liveness callback for the scan. It is asked about a slot, the address of a reference, and
// answers by comparing that address with the ref field of each surviving class, so the object the
// slot holds is not looked at. A class without a cell has no slot to match and is passed over.
int survives(QORWord* slot, void* data) {
    Survivors* s = (Survivors*)data;
    for (QORClassBlock* cb : s->live)
        if (cb->classObjectCell != nullptr && slot == &cb->classObjectCell->ref)
            return 1;
    return 0;
}

// Each class names one type that nothing else names (t/KeepOnly and t/DropOnly). Their ids show
// whether freeing a class gives back what its fields and signatures refer to, and not just its own
// name.
TEST_F(Unload, DeadClassesLeaveEveryTableLiveOnesStay) {
    ClassWriter keep("t/Keep", "java/lang/Object");
    keep.addField(ClassWriter::PUBLIC, "k", "Lt/KeepOnly;");
    ClassWriter drop("t/Drop", "java/lang/Object");
    drop.addField(ClassWriter::PUBLIC, "d", "Lt/DropOnly;");
    drop.addField(ClassWriter::STATIC, "s", "Ljava/lang/String;", drop.string("only in t/Drop's pool"));
    drop.addMethod(ClassWriter::PUBLIC, "dropOnly", "(Lt/DropOnly;)V", ret(), 0, 2);
    QORClassBlock* ck = defineLinked(keep, "t/Keep");
    QORClassBlock* cd = defineLinked(drop, "t/Drop");
    ASSERT_TRUE(ck && cd);
    // Ids are read while both blocks are still allocated; after the free, cd must not be
    // dereferenced.
    uint32_t dropID = cd->classTypeID;
    uint32_t keepID = ck->classTypeID;
    // Taken after both classes are in the table, so losing only t/Drop must give exactly one less.
    uint32_t before = QORclassTableLiveCount();
    // Without this check the later -1 for the same name would prove nothing, since a name that was
    // never entered gives -1 too. The last argument is the length of the name, 10 characters here.
    ASSERT_NE(QORtypeidLookupClassID(ee, "t/DropOnly", 10), -1);

    Survivors s;
    // Only t/Keep is put in the set, so the callback answers 0 for the cell of t/Drop.
    s.live.insert(ck);
    QORclassScanForUnloading(ee, survives, &s, noScan, nullptr, nullptr);
    EXPECT_GE(QORclassUnloadedCount(), 1u);
    // Must be read between the scan and the free: the scan has cleared the reference, but the
    // block and its cell are still there to look at.
    EXPECT_EQ(cd->classObjectCell->ref, 0u) << "the dead Class cell is cleared";
    QORclassFreeUnloaded(ee);
    EXPECT_EQ(QORclassUnloadedCount(), 0u);
    EXPECT_EQ(QORclassTableLiveCount(), before - 1);
    EXPECT_EQ(QORclassLookupLoaded(ee, keepID, nullptr), ck) << "the live class keeps its cache entry";
    EXPECT_EQ(QORtypeidLookupClassID(ee, "t/Drop", 6), -1) << "its name went with it";
    EXPECT_EQ(QORtypeidLookupClassID(ee, "t/DropOnly", 10), -1) << "and the types only it named";
    EXPECT_EQ(QORtypeidLookupMethodID(ee, "dropOnly", "(Lt/DropOnly;)V"), -1);
    EXPECT_NE(QORtypeidLookupClassID(ee, "t/KeepOnly", 10), -1);
    (void)dropID;
}

// The class implements neither interface method, so both need mirandas. For hiddenOne the private
// method of the same name and signature already holds the plain id, and the miranda is entered as
// "+hiddenOne".
TEST_F(Unload, MirandasAndInterfaceTablesAreFreedOnce) {
    ClassWriter i("t/UIface", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::INTERFACE | ClassWriter::ABSTRACT);
    i.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "missingOne", "()V");
    i.addMethod(ClassWriter::PUBLIC | ClassWriter::ABSTRACT, "hiddenOne", "()V");
    ASSERT_NE(defineLinked(i, "t/UIface"), nullptr);
    ClassWriter a("t/UAbstract", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::ABSTRACT | ClassWriter::SUPER);
    a.addInterface("t/UIface");
    a.addMethod(ClassWriter::PRIVATE, "hiddenOne", "()V", ret(), 0, 1);
    QORClassBlock* ca = defineLinked(a, "t/UAbstract");
    ASSERT_NE(ca, nullptr);
    // Declares no interfaces of its own, so it uses the interface table of its superclass. The
    // flag checked below marks that table as borrowed, which tells the freeing code that t/USub
    // does not own it.
    ClassWriter sub("t/USub", "t/UAbstract");
    QORClassBlock* cs = defineLinked(sub, "t/USub");
    ASSERT_NE(cs, nullptr);
    EXPECT_TRUE(cs->stateFlags & QOR_CLASS_STATE_BORROWED_ITABLE);
    ASSERT_NE(QORtypeidLookupMethodID(ee, "+hiddenOne", "()V"), -1);
    // Everything dies in one pass; ASan reports a double or missing free.
    unloadAll();
    EXPECT_EQ(QORtypeidLookupMethodID(ee, "+hiddenOne", "()V"), -1) << "the renamed miranda's id is released";
    EXPECT_EQ(QORtypeidLookupMethodID(ee, "missingOne", "()V"), -1);
    EXPECT_EQ(QORclassTableLiveCount(), 0u);
}

// Asking for the array class of t/Elem enters a second name, "[Lt/Elem;", which must go as well
// when both classes die.
TEST_F(Unload, ArrayClassesOfDeadClassesReleaseOnlyTheirId) {
    ClassWriter e("t/Elem", "java/lang/Object");
    QORClassBlock* ce = defineLinked(e, "t/Elem");
    ASSERT_NE(ce, nullptr);
    QORClassBlock* arr = QORclassGetArrayClass(ee, ce);
    ASSERT_NE(arr, nullptr) << raised.message;
    EXPECT_TRUE(QORclassIsArray(arr));
    unloadAll();
    EXPECT_EQ(QORtypeidLookupClassID(ee, "[Lt/Elem;", 9), -1);
    EXPECT_EQ(QORtypeidLookupClassID(ee, "t/Elem", 6), -1);
}

// The class is only created, not linked, so its two methods start without records and the test can
// fill the store by hand.
TEST_F(Unload, StackMapRecordsAreKeptPerMethodAndDropped) {
    ClassWriter w("t/Maps", "java/lang/Object");
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "m", "()V", ret(), 0, 0);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "n", "()V", ret(), 0, 0);
    QORClassBlock* cb = create(w.bytes(), "t/Maps");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(QORsplitVerifyClassHasStackMaps(ee, cb), 0);
    QORMethodBlock* m = method(cb, "m", "()V");
    QORMethodBlock* n = method(cb, "n", "()V");
    // Builds a zeroed block sized for the given number of 8-byte frames. Only the two header
    // fields are set, because these checks never look inside a frame.
    auto record = [](unsigned frames) {
        QORVerifierStackMaps* maps = (QORVerifierStackMaps*)calloc(1, QORsplitVerifyMapsSize(frames, 8));
        maps->frameCount = (uint16_t)frames;
        maps->frameSize = 8;
        return maps;
    };
    uint32_t classes = QORsplitVerifyRecordedClassCount();
    QORVerifierStackMaps* mm = record(1);
    ASSERT_EQ(QORsplitVerifyRecordStackMaps(ee, cb, m, mm), 1);
    ASSERT_EQ(QORsplitVerifyRecordStackMaps(ee, cb, n, record(2)), 1);
    EXPECT_EQ(QORsplitVerifyClassHasStackMaps(ee, cb), 1);
    // The count is of classes, not methods: records for m and n together add one.
    EXPECT_EQ(QORsplitVerifyRecordedClassCount(), classes + 1);
    // The lookup gives back the very pointer that was recorded, so the store keeps the block
    // itself and not a copy.
    EXPECT_EQ(QORsplitVerifyFindStackMaps(cb, m->memberID), mm);
    raised = LoaderRaised();
    // A second record for m is the duplicate case. It fails the call and also drops the valid
    // records of m and n.
    EXPECT_EQ(QORsplitVerifyRecordStackMaps(ee, cb, m, record(3)), 0);
    EXPECT_EQ(raised.className, "java/lang/ClassFormatError");
    EXPECT_EQ(raised.message, "t.Maps.m()V: has multiple stackmap attributes");
    QORexceptionClear(ee);
    EXPECT_EQ(QORsplitVerifyClassHasStackMaps(ee, cb), 0) << "all of the class's records are dropped";
    // Records made again go with the class when it is freed.
    ASSERT_EQ(QORsplitVerifyRecordStackMaps(ee, cb, n, record(1)), 1);
    unloadAll();
    EXPECT_EQ(QORsplitVerifyRecordedClassCount(), classes);
}

class UnloadVerifyAll : public LoaderTest {
  protected:
    void SetUp() override {
        // Has to come before the base SetUp, which runs with whatever level is set by then.
        verificationLevel = QOR_VERIFY_ALL;
        LoaderTest::SetUp();
    }
};

TEST_F(UnloadVerifyAll, StackMapTablesAreConvertedForTheVerifier) {
    // static void m(int, long): iload_0; ifeq L; lconst_0; lstore_1; L: return
    ClassWriter w("t/Converted", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::SUPER, 50);
    // Constant pool index of the class itself, needed by the object entry in the full frame of f.
    uint16_t self = w.classRef("t/Converted");
    // The branch at pc 1 has offset 5, so its target is pc 6, the return. That is the pc the frame
    // must describe.
    std::vector<uint8_t> code = {0x1a, 0x99, 0x00, 0x05, 0x09, 0x40, 0xb1};
    // One frame at pc 6: append_frame? keep locals (int, long), empty stack:
    // same_frame with delta 6. And an instance method with a full frame.
    std::vector<uint8_t> table;
    ClassWriter::put2(table, 1);
    // Frame types 0 to 63 are same_frame and carry the delta in the type byte. For the first frame
    // the delta is the pc itself, so 6 means pc 6, with the locals taken from the signature.
    table.push_back(6);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "m", "(IJ)V", code, 2, 3, {}, table);
    std::vector<uint8_t> full;
    ClassWriter::put2(full, 1);
    full.push_back(255);
    ClassWriter::put2(full, 0); // delta: pc 0
    ClassWriter::put2(full, 2); // locals: this, Object
    full.push_back(7);
    ClassWriter::put2(full, self);
    full.push_back(4); // a long
    ClassWriter::put2(full, 1); // stack: null
    full.push_back(5);
    w.addMethod(ClassWriter::PUBLIC, "f", "(J)V", {0xb1}, 1, 3, {}, full);
    QORClassBlock* cb = create(w.bytes(), "t/Converted");
    ASSERT_NE(cb, nullptr) << raised.className << " " << raised.message;
    ASSERT_EQ(QORsplitVerifyClassHasStackMaps(ee, cb), 1);
    QORVerifierStackMaps* mm = QORsplitVerifyFindStackMaps(cb, method(cb, "m", "(IJ)V")->memberID);
    ASSERT_NE(mm, nullptr);
    ASSERT_EQ(mm->frameCount, 1);
    // Room for 3 locals and 2 stack entries, the method's maximums, plus 2 more words, each 4
    // bytes: 28 bytes a frame.
    EXPECT_EQ(mm->frameSize, (3 + 2 + 2) * 4);
    QORVerifierFrame* fr = QORsplitVerifyFrameAt(mm, 0);
    EXPECT_EQ(fr->pc, 6u);
    // Two arguments make three locals, since a long fills two slots: int, long, and the second
    // half of the long.
    ASSERT_EQ(fr->localCount, 3);
    EXPECT_EQ(fr->stackCount, 0);
    EXPECT_EQ(fr->types[0], (uint32_t)QOR_VTYPE_INT);
    EXPECT_EQ(fr->types[1], (uint32_t)QOR_VTYPE_LONG);
    EXPECT_EQ(fr->types[2], (uint32_t)QOR_VTYPE_LONG2);
    QORVerifierStackMaps* fm = QORsplitVerifyFindStackMaps(cb, method(cb, "f", "(J)V")->memberID);
    ASSERT_NE(fm, nullptr);
    QORVerifierFrame* ff = QORsplitVerifyFrameAt(fm, 0);
    EXPECT_EQ(ff->pc, 0u);
    ASSERT_EQ(ff->localCount, 3);
    ASSERT_EQ(ff->stackCount, 1);
    // An object type carries the class id in its upper 16 bits and the kind in the lower ones. The
    // null type is the same kind with a class id of 0.
    EXPECT_EQ(ff->types[0], ((cb->classTypeID & 0xFFFF) << 16) | QOR_VTYPE_OBJECT);
    EXPECT_EQ(ff->types[1], (uint32_t)QOR_VTYPE_LONG);
    EXPECT_EQ(ff->types[3], (uint32_t)QOR_VTYPE_OBJECT) << "the null type, right behind the locals";
    // Linking verifies: f's frame at pc 0 holds a stack entry its entry state
    // lacks. The maps are released whatever the outcome.
    ASSERT_EQ(QORloaderCacheAddKey(ee, cb, nullptr), 1);
    expectLinkFailure(cb, "java/lang/VerifyError", "t.Converted.f(J)V: bad typematch at flow join");
    EXPECT_EQ(QORsplitVerifyClassHasStackMaps(ee, cb), 0);
}

TEST_F(UnloadVerifyAll, AStackMapBeyondTheFrameIsAFormatError) {
    ClassWriter w("t/BadMap", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::SUPER, 50);
    std::vector<uint8_t> table;
    ClassWriter::put2(table, 1);
    // Types 252 to 254 append (type - 251) locals, so 252 adds one. A static method without
    // arguments starts with none, which makes 1 local against a maximum of 0.
    table.push_back(252); // append one local beyond max locals 0
    ClassWriter::put2(table, 0);
    table.push_back(1);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "m", "()V", {0x00, 0xb1}, 0, 0, {}, table);
    raised = LoaderRaised();
    EXPECT_EQ(create(w.bytes(), "t/BadMap"), nullptr);
    EXPECT_EQ(raised.className, "java/lang/ClassFormatError");
    QORexceptionClear(ee);
    // A failed creation must also give back the name it entered.
    EXPECT_EQ(QORtypeidLookupClassID(ee, "t/BadMap", 8), -1);
}

TEST_F(UnloadVerifyAll, BelowVersion50OnlyTheOlderStackMapFormIsKept) {
    // StackMap (absolute pcs, full frames) is converted in any version; a
    // StackMapTable in a version-49 file is skipped like an unknown attribute.
    ClassWriter w("t/OldMaps", "java/lang/Object", ClassWriter::PUBLIC | ClassWriter::SUPER, 49);
    std::vector<uint8_t> old;
    ClassWriter::put2(old, 1); // one frame
    // Absolute pc of the return, which follows the one-byte nop at pc 0.
    ClassWriter::put2(old, 1); // at pc 1
    ClassWriter::put2(old, 1); // one local: int
    old.push_back(1);
    ClassWriter::put2(old, 0); // empty stack
    std::vector<uint8_t> table;
    ClassWriter::put2(table, 1);
    table.push_back(1);
    // The two forms go in through different trailing arguments: the table is the eighth and the
    // older form the ninth, so here the table is left empty.
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "withOld", "(I)V", {0x00, 0xb1}, 0, 1, {}, {}, old);
    w.addMethod(ClassWriter::PUBLIC | ClassWriter::STATIC, "withTable", "(I)V", {0x00, 0xb1}, 0, 1, {}, table);
    QORClassBlock* cb = create(w.bytes(), "t/OldMaps");
    ASSERT_NE(cb, nullptr) << raised.className << " " << raised.message;
    QORVerifierStackMaps* m = QORsplitVerifyFindStackMaps(cb, method(cb, "withOld", "(I)V")->memberID);
    ASSERT_NE(m, nullptr);
    QORVerifierFrame* f = QORsplitVerifyFrameAt(m, 0);
    EXPECT_EQ(f->pc, 1u);
    ASSERT_EQ(f->localCount, 1);
    EXPECT_EQ(f->types[0], (uint32_t)QOR_VTYPE_INT);
    // The class was still created, so the skipped attribute costs only its maps and raises no
    // error.
    EXPECT_EQ(QORsplitVerifyFindStackMaps(cb, method(cb, "withTable", "(I)V")->memberID), nullptr);
}

} // namespace
