// The function table, local references in JNI frames, global and weak global
// references, and the exception functions.
#include "tests/unit/support/jnifixture.h"

#include "launcher/javastart.h"

namespace {

using Slot = void*;

// The table is a record of function pointers only, so it can be walked as an array of pointers.
// JNI reserves the first four slots, which stay null; a gap anywhere later would make a native
// call jump to null.
TEST_F(JNITest, TableHasEverySlotFromFourOn) {
    const Slot* slots = (const Slot*)&QORjniFunctionTable;
    for (int i = 0; i < QOR_JNI_TABLE_SLOTS; i++) {
        if (i < 4)
            EXPECT_EQ(slots[i], nullptr) << "slot " << i;
        else
            EXPECT_NE(slots[i], nullptr) << "slot " << i;
    }
    // A JNIEnv is itself a pointer to the table, so one dereference of env must give the table's
    // address.
    EXPECT_EQ(*env, &QORjniFunctionTable);
    EXPECT_EQ(QORglobals.javaVM, &QORjniInvokeInterface);
}

// The JNI layer's invocation table holds GetEnv; VM creation installs a copy
// with the thread operations of creation and attach.
TEST_F(JNITest, InvocationTableSlots) {
    // The order is three reserved slots, DestroyJavaVM, AttachCurrentThread, DetachCurrentThread,
    // GetEnv and AttachCurrentThreadAsDaemon, which puts GetEnv at index 6 of 8.
    const Slot* slots = (const Slot*)&QORjniInvokeInterface;
    for (int i = 0; i < 8; i++) {
        if (i == 6)
            EXPECT_EQ(slots[i], (Slot)QORjniGetEnv);
        else
            EXPECT_EQ(slots[i], nullptr) << "slot " << i;
    }
    // Installing replaces a global that other code reads. It is put back before the first
    // assertion, so a failing ASSERT, which returns at once, cannot leave the replaced table
    // behind.
    JavaVM saved = QORglobals.javaVM;
    QORjavaInstallInvokeInterface();
    const JNIInvokeInterface_* installed = QORglobals.javaVM;
    QORglobals.javaVM = saved;
    // The installed table must be a separate record, since the JNI layer's own table keeps its
    // thread operations null.
    ASSERT_NE(installed, &QORjniInvokeInterface);
    // From here on the slots are those of the installed copy; its reserved entries must still be
    // null.
    slots = (const Slot*)installed;
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(slots[i], nullptr) << "slot " << i;
    EXPECT_EQ((Slot)installed->DestroyJavaVM, (Slot)QORjniDestroyJavaVM);
    EXPECT_EQ((Slot)installed->AttachCurrentThread, (Slot)QORjniAttachCurrentThread);
    EXPECT_EQ((Slot)installed->DetachCurrentThread, (Slot)QORjniDetachCurrentThread);
    EXPECT_EQ((Slot)installed->GetEnv, (Slot)QORjniGetEnv);
    EXPECT_EQ((Slot)installed->AttachCurrentThreadAsDaemon, (Slot)QORjniAttachCurrentThreadAsDaemon);
}

// Every execution environment set up gets the function table in its JNIEnv.
TEST_F(JNITest, NewExecutionEnvironmentsHaveTheTable) {
    QORExecutionEnv* other = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    // The first argument is the running thread's environment, the second the one being set up. The
    // record is zeroed beforehand.
    ASSERT_EQ(QORthreadInitEE(ee, other, nullptr), 1);
    EXPECT_EQ(other->jniEnv, &QORjniFunctionTable);
    // Destroying the environment does not release the record itself, so the free that follows is
    // still needed.
    QORthreadDestroyEE(other);
    free(other);
}

// Named slots against the member offsets of the table record.
TEST_F(JNITest, NamedSlotsHoldTheirFunctions) {
    const Slot* slots = (const Slot*)&QORjniFunctionTable;
    // Each row pairs a member's byte offset with the function expected there, which catches two
    // entries swapped in the table that a test for null would miss. The critical string members
    // share the plain string functions, while the critical array member has its own.
    struct Row {
        size_t offset;
        Slot fn;
    } rows[] = {
        {offsetof(JNINativeInterface_, GetVersion), (Slot)QORjniGetVersion},
        {offsetof(JNINativeInterface_, GetSuperclass), (Slot)QORjniGetSuperclass},
        {offsetof(JNINativeInterface_, Throw), (Slot)QORjniThrow},
        {offsetof(JNINativeInterface_, PopLocalFrame), (Slot)QORjniPopLocalFrame},
        {offsetof(JNINativeInterface_, EnsureLocalCapacity), (Slot)QORjniEnsureLocalCapacity},
        {offsetof(JNINativeInterface_, GetObjectClass), (Slot)QORjniGetObjectClass},
        {offsetof(JNINativeInterface_, GetFieldID), (Slot)QORjniGetFieldID},
        {offsetof(JNINativeInterface_, GetObjectField), (Slot)QORjniGetObjectField},
        {offsetof(JNINativeInterface_, GetDoubleField), (Slot)QORjniGetDoubleField},
        {offsetof(JNINativeInterface_, SetObjectField), (Slot)QORjniSetObjectField},
        {offsetof(JNINativeInterface_, SetDoubleField), (Slot)QORjniSetDoubleField},
        {offsetof(JNINativeInterface_, GetStaticFieldID), (Slot)QORjniGetStaticFieldID},
        {offsetof(JNINativeInterface_, GetStaticObjectField), (Slot)QORjniGetStaticObjectField},
        {offsetof(JNINativeInterface_, SetStaticDoubleField), (Slot)QORjniSetStaticDoubleField},
        {offsetof(JNINativeInterface_, NewString), (Slot)QORjniNewString},
        {offsetof(JNINativeInterface_, ReleaseStringUTFChars), (Slot)QORjniReleaseStringUTFChars},
        {offsetof(JNINativeInterface_, GetArrayLength), (Slot)QORjniGetArrayLength},
        {offsetof(JNINativeInterface_, NewBooleanArray), (Slot)QORjniNewBooleanArray},
        {offsetof(JNINativeInterface_, NewDoubleArray), (Slot)QORjniNewDoubleArray},
        {offsetof(JNINativeInterface_, GetBooleanArrayElements), (Slot)QORjniGetBooleanArrayElements},
        {offsetof(JNINativeInterface_, ReleaseDoubleArrayElements), (Slot)QORjniReleaseDoubleArrayElements},
        {offsetof(JNINativeInterface_, GetShortArrayRegion), (Slot)QORjniGetShortArrayRegion},
        {offsetof(JNINativeInterface_, SetDoubleArrayRegion), (Slot)QORjniSetDoubleArrayRegion},
        {offsetof(JNINativeInterface_, RegisterNatives), (Slot)QORjniRegisterNatives},
        {offsetof(JNINativeInterface_, GetJavaVM), (Slot)QORjniGetJavaVM},
        {offsetof(JNINativeInterface_, GetPrimitiveArrayCritical), (Slot)QORjniGetPrimitiveArrayCritical},
        {offsetof(JNINativeInterface_, GetStringCritical), (Slot)QORjniGetStringChars},
        {offsetof(JNINativeInterface_, ReleaseStringCritical), (Slot)QORjniReleaseStringChars},
        {offsetof(JNINativeInterface_, NewWeakGlobalRef), (Slot)QORjniNewWeakGlobalRef},
        {offsetof(JNINativeInterface_, ExceptionCheck), (Slot)QORjniExceptionCheck},
        {offsetof(JNINativeInterface_, GetDirectBufferCapacity), (Slot)QORjniGetDirectBufferCapacity},
    };
    // Dividing by the pointer size turns a byte offset into a slot index: with 8-byte pointers
    // GetVersion, behind four reserved slots, is at offset 32 and so in slot 4.
    for (const Row& r : rows)
        EXPECT_EQ(slots[r.offset / sizeof(Slot)], r.fn) << "slot " << r.offset / sizeof(Slot);
}

TEST_F(JNITest, VersionAndJavaVM) {
    // Major version 1 in the high half and minor version 4 in the low half.
    EXPECT_EQ((*env)->GetVersion(env), 0x00010004);
    JavaVM* vm = nullptr;
    EXPECT_EQ((*env)->GetJavaVM(env, &vm), 0);
    EXPECT_EQ(vm, &QORglobals.javaVM);
    void* got = nullptr;
    // This goes through the invocation table of the returned VM, and so also checks that the
    // pointer is usable and leads back to the same environment.
    EXPECT_EQ((*vm)->GetEnv(vm, &got, JNI_VERSION_1_4), JNI_OK);
    EXPECT_EQ(got, env);
}

// Freed cells form a list inside the frame. Each holds the address of the next free cell with bit
// 0 set; object and cell addresses are even, so that bit tells a free cell from a live one.
TEST_F(JNITest, LocalReferencesReuseTheFreeList) {
    ASSERT_EQ((*env)->PushLocalFrame(env, 4), 0);
    QORJNIFrame* f = topJNIFrame();
    // A frame from PushLocalFrame belongs to no method, so its method field is null.
    EXPECT_EQ(f->header.method, nullptr);
    EXPECT_EQ(f->liveCount, 0u);
    QORObjectCell* a = QORjniCreateLocalRef(ee);
    QORObjectCell* b = QORjniCreateLocalRef(ee);
    QORObjectCell* c = QORjniCreateLocalRef(ee);
    EXPECT_EQ((QORWord*)a, QORjniFrameSlots(f));
    EXPECT_EQ((QORWord*)b, QORjniFrameSlots(f) + 1);
    EXPECT_EQ(f->liveCount, 3u);
    // The top moves one word per reference. The capacity of 4 asked for does not move it in
    // advance.
    EXPECT_EQ(f->header.topOfStack, QORjniFrameSlots(f) + 3);

    (*env)->DeleteLocalRef(env, (jobject)b);
    EXPECT_EQ(f->liveCount, 2u);
    EXPECT_EQ(f->freeList, (QORWord)b);
    EXPECT_EQ(b->ref, 1u); // the last free slot
    // A second delete leaves the list alone.
    (*env)->DeleteLocalRef(env, (jobject)b);
    // The set low bit shows that the cell is already free. Linking it again would make it point to
    // itself and lower the count twice.
    EXPECT_EQ(f->liveCount, 2u);
    EXPECT_EQ(f->freeList, (QORWord)b);

    (*env)->DeleteLocalRef(env, (jobject)a);
    EXPECT_EQ(f->freeList, (QORWord)a);
    // With a at 0x1000 and b at 0x1008, a now holds 0x1009: the address of b plus the free mark.
    EXPECT_EQ(a->ref, (QORWord)b | 1);
    // Reuse: most recently freed first, then the older one, then the top.
    EXPECT_EQ(QORjniCreateLocalRef(ee), a);
    // The list link is wiped on reuse, so a new reference starts as null and not as a stray
    // address.
    EXPECT_EQ(a->ref, 0u);
    EXPECT_EQ(QORjniCreateLocalRef(ee), b);
    EXPECT_EQ(f->freeList, 0u);
    // The list is empty again, so the cell comes from the top of the frame, right behind c.
    EXPECT_EQ((QORWord*)QORjniCreateLocalRef(ee), (QORWord*)c + 1);
    // Three made, two deleted and three made again leave four live.
    EXPECT_EQ(f->liveCount, 4u);
    (*env)->DeleteLocalRef(env, nullptr);
    EXPECT_EQ((*env)->PopLocalFrame(env, nullptr), nullptr);
}

// A reference may be deleted while a newer frame is on top. The cell must go to the frame whose
// slots hold it: on the newer frame's list it would be handed out there and then outlive that
// frame.
TEST_F(JNITest, DeleteInAnOlderFrameGoesOnThatFramesList) {
    ASSERT_EQ((*env)->PushLocalFrame(env, 2), 0);
    QORJNIFrame* older = topJNIFrame();
    QORObjectCell* r = QORjniCreateLocalRef(ee);
    ASSERT_EQ((*env)->PushLocalFrame(env, 2), 0);
    QORJNIFrame* newer = topJNIFrame();
    ASSERT_NE(older, newer);
    (*env)->DeleteLocalRef(env, (jobject)r);
    EXPECT_EQ(older->freeList, (QORWord)r);
    EXPECT_EQ(older->liveCount, 0u);
    EXPECT_EQ(newer->freeList, 0u);
    (*env)->PopLocalFrame(env, nullptr);
    (*env)->PopLocalFrame(env, nullptr);
}

TEST_F(JNITest, DeleteOfAReferenceOutsideEveryFrameIsIgnored) {
    // This cell lies on the C stack, in no JNI frame. Marking it free would destroy the object
    // address it holds, so it must come through untouched.
    QORObjectCell permanent = {(QORWord)&objectClass.classObject};
    (*env)->DeleteLocalRef(env, (jobject)&permanent);
    EXPECT_EQ(permanent.ref, (QORWord)&objectClass.classObject);
}

// The result's cell disappears with the popped frame, so its object needs a new cell in the frame
// below, and the caller has to use the returned reference from then on.
TEST_F(JNITest, PopLocalFrameCarriesTheResultIntoTheFrameBelow) {
    QORJNIFrame* base = topJNIFrame();
    QORWord live = base->liveCount;
    ASSERT_EQ((*env)->PushLocalFrame(env, 8), 0);
    jobject obj = newInstance(&objectClass);
    // The object's address is noted now, because obj itself is no longer valid after the pop.
    QORWord o = deref(obj);
    jobject back = (*env)->PopLocalFrame(env, obj);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(topJNIFrame(), base);
    EXPECT_EQ(deref(back), o);
    EXPECT_EQ(base->liveCount, live + 1);
    // The new reference must lie between the first slot and the top of the base frame, where a
    // scan of that frame finds it.
    EXPECT_GE((QORWord*)back, QORjniFrameSlots(base));
    EXPECT_LT((QORWord*)back, base->header.topOfStack);
    // The local-root frame used on the way is gone again.
    EXPECT_EQ(ee->localRootStack.currentFrame->type, QOR_FRAME_LOCAL_ROOT);
    // The frame left on the local-root stack has none below it, so nothing pushed for the transfer
    // remains.
    EXPECT_EQ(QORframePrev(ee->localRootStack.currentFrame), nullptr);

    // A reference holding null gives NULL.
    ASSERT_EQ((*env)->PushLocalFrame(env, 1), 0);
    // The new cell holds 0, so the reference is valid but refers to nothing. The result is a null
    // pointer, not a new reference to null.
    QORObjectCell* empty = QORjniCreateLocalRef(ee);
    EXPECT_EQ((*env)->PopLocalFrame(env, (jobject)empty), nullptr);
    EXPECT_EQ(topJNIFrame(), base);
}

// Frames and references beyond the first chunk: the stack grows, the frame's
// tag says so, and popping returns to the chunk of the frame below.
TEST_F(JNITest, LocalReferencesGrowIntoNewChunks) {
    QORStack* stack = &ee->javaStack;
    QORStackChunk* firstChunk = stack->currentChunk;
    ASSERT_EQ((*env)->PushLocalFrame(env, 0), 0);
    QORJNIFrame* f = topJNIFrame();
    // Each reference takes one word, so this is the number that still fit in the chunk. Ten more
    // force the frame to go on in another chunk.
    size_t room = (size_t)(stack->chunkEnd - f->header.topOfStack);
    std::vector<QORObjectCell*> refs;
    for (size_t i = 0; i < room + 10; i++)
        refs.push_back(QORjniCreateLocalRef(ee));
    EXPECT_NE(stack->currentChunk, firstChunk);
    EXPECT_EQ(QORframeTag(&f->header), (QORWord)QOR_FRAME_TAG_NEW_CHUNK);
    // The count covers the whole frame, whichever chunk a cell is in.
    EXPECT_EQ(f->liveCount, room + 10);
    // A slot in the later chunk still belongs to the frame.
    (*env)->DeleteLocalRef(env, (jobject)refs.back());
    EXPECT_EQ(f->freeList, (QORWord)refs.back());
    (*env)->DeleteLocalRef(env, (jobject)refs.front());
    // The last reference is in the later chunk and the first in the original one, so a single free
    // list links cells across chunks.
    EXPECT_EQ(f->freeList, (QORWord)refs.front());
    // Both deletes are counted: room + 10 less 2.
    EXPECT_EQ(f->liveCount, room + 8);
    (*env)->PopLocalFrame(env, nullptr);
    EXPECT_EQ(stack->currentChunk, firstChunk);
    // The cached chunk bounds have to follow currentChunk back; a stale start would describe
    // memory the stack has left.
    EXPECT_EQ(stack->chunkStart, QORstackChunkData(firstChunk));
    EXPECT_EQ(QORstackVerify(stack), 1);
}

// Here the frame itself does not fit, unlike the case where a frame already in place grows. The
// whole new frame must begin in the next chunk.
TEST_F(JNITest, PushLocalFrameAtAChunkEndStartsANewChunk) {
    QORStack* stack = &ee->javaStack;
    QORStackChunk* firstChunk = stack->currentChunk;
    ASSERT_EQ((*env)->PushLocalFrame(env, 0), 0);
    QORJNIFrame* f = topJNIFrame();
    // The chunk is filled until at most three words are left, too few for a further JNI frame.
    while (stack->chunkEnd - f->header.topOfStack > 3)
        QORjniCreateLocalRef(ee);
    ASSERT_EQ((*env)->PushLocalFrame(env, 2), 0);
    QORJNIFrame* g = topJNIFrame();
    EXPECT_EQ(QORframeTag(&g->header), (QORWord)QOR_FRAME_TAG_NEW_CHUNK);
    EXPECT_NE(stack->currentChunk, firstChunk);
    // The link to the frame below crosses the chunk border, which is how the pop finds its way
    // back to the first chunk.
    EXPECT_EQ(QORframePrev(&g->header), &f->header);
    (*env)->PopLocalFrame(env, nullptr);
    EXPECT_EQ(stack->currentChunk, firstChunk);
    (*env)->PopLocalFrame(env, nullptr);
    EXPECT_EQ(QORstackVerify(stack), 1);
}

TEST_F(JNITest, EnsureLocalCapacity) {
    // A request for zero or for a negative count is no error and succeeds.
    EXPECT_EQ((*env)->EnsureLocalCapacity(env, 0), 0);
    EXPECT_EQ((*env)->EnsureLocalCapacity(env, -5), 0);
    EXPECT_EQ((*env)->EnsureLocalCapacity(env, 10), 0);
    // The total size, noted before the large request, shows whether a chunk was added, while
    // currentChunk shows that the stack has not moved into it.
    uint32_t before = ee->javaStack.totalSize;
    // More than the chunk holds: a further chunk is prepared, not made current.
    QORStackChunk* current = ee->javaStack.currentChunk;
    EXPECT_EQ((*env)->EnsureLocalCapacity(env, 5000), 0);
    EXPECT_GT(ee->javaStack.totalSize, before);
    EXPECT_EQ(ee->javaStack.currentChunk, current);
    EXPECT_FALSE((*env)->ExceptionCheck(env));
    // Beyond the stack's maximum: -4 with OutOfMemoryError pending.
    EXPECT_EQ((*env)->EnsureLocalCapacity(env, 0x7fffffff), -4);
    EXPECT_TRUE((*env)->ExceptionCheck(env));
    // The pending exception is the error object already kept in QORglobals, so reporting the
    // shortage needs no allocation.
    EXPECT_EQ(ee->pendingExceptionCell->ref, QORglobals.outOfMemoryErrorCell->ref);
    (*env)->ExceptionClear(env);
    // The count is 16 short of 2 to the power 31, so adding a frame's own words in signed 32-bit
    // arithmetic could overflow. It must still be turned down with -4.
    EXPECT_EQ((*env)->PushLocalFrame(env, 0x7ffffff0), -4);
    EXPECT_EQ(ee->pendingExceptionCell->ref, QORglobals.outOfMemoryErrorCell->ref);
    (*env)->ExceptionClear(env);
}

TEST_F(JNITest, NewLocalRefAndIsSameObject) {
    jobject a = newInstance(&objectClass);
    jobject b = (*env)->NewLocalRef(env, a);
    ASSERT_NE(b, nullptr);
    // The new reference is a second cell for the same object, so the pointers differ although
    // IsSameObject says yes.
    EXPECT_NE(a, b);
    EXPECT_TRUE((*env)->IsSameObject(env, a, b));
    jobject c = newInstance(&objectClass);
    EXPECT_FALSE((*env)->IsSameObject(env, a, c));
    EXPECT_TRUE((*env)->IsSameObject(env, nullptr, nullptr));
    EXPECT_FALSE((*env)->IsSameObject(env, a, nullptr));
    // A cell that holds 0 counts as null wherever a reference is taken, just like a null pointer.
    QORObjectCell nullCell = {0};
    EXPECT_TRUE((*env)->IsSameObject(env, (jobject)&nullCell, nullptr));
    QORWord live = topJNIFrame()->liveCount;
    EXPECT_EQ((*env)->NewLocalRef(env, nullptr), nullptr);
    EXPECT_EQ((*env)->NewLocalRef(env, (jobject)&nullCell), nullptr);
    // Asking for a reference to null must not use up a slot in the frame.
    EXPECT_EQ(topJNIFrame()->liveCount, live);
}

TEST_F(JNITest, GlobalAndWeakGlobalReferences) {
    jobject local = newInstance(&objectClass);
    // The checks are relative to this count, as other global references may exist already.
    int32_t before = QORgcRootStackLiveCount(&QORglobals.globalRoots);
    jobject g = (*env)->NewGlobalRef(env, local);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(deref(g), deref(local));
    EXPECT_EQ(QORgcRootStackLiveCount(&QORglobals.globalRoots), before + 1);
    QORObjectCell nullCell = {0};
    EXPECT_EQ((*env)->NewGlobalRef(env, nullptr), nullptr);
    EXPECT_EQ((*env)->NewGlobalRef(env, (jobject)&nullCell), nullptr);
    // Neither request for null may take up a global root.
    EXPECT_EQ(QORgcRootStackLiveCount(&QORglobals.globalRoots), before + 1);
    (*env)->DeleteGlobalRef(env, g);
    EXPECT_EQ(QORgcRootStackLiveCount(&QORglobals.globalRoots), before);
    (*env)->DeleteGlobalRef(env, nullptr);

    // Weak references have a root stack of their own, so their count is followed separately from
    // the strong one.
    int32_t weakBefore = QORgcRootStackLiveCount(&QORglobals.weakGlobalRoots);
    jweak w = (*env)->NewWeakGlobalRef(env, local);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE((*env)->IsSameObject(env, w, local));
    EXPECT_EQ(QORgcRootStackLiveCount(&QORglobals.weakGlobalRoots), weakBefore + 1);
    (*env)->DeleteWeakGlobalRef(env, w);
    EXPECT_EQ(QORgcRootStackLiveCount(&QORglobals.weakGlobalRoots), weakBefore);
}

TEST_F(JNITest, GlobalRootsExhaustedGiveOutOfMemory) {
    jobject local = newInstance(&objectClass);
    std::vector<jobject> made;
    jobject g;
    // The assignment comes first in the condition, so g holds the last result when the loop ends.
    // The limit of 1000 keeps the test finite if the roots never run out, and the ASSERT after the
    // loop tells the two endings apart.
    while ((g = (*env)->NewGlobalRef(env, local)) != nullptr && made.size() < 1000)
        made.push_back(g);
    ASSERT_EQ(g, nullptr);
    EXPECT_TRUE((*env)->ExceptionCheck(env));
    EXPECT_EQ(ee->pendingExceptionCell->ref, QORglobals.outOfMemoryErrorCell->ref);
    (*env)->ExceptionClear(env);
    // Global references outlive the native frame, so the test has to give back each one it made.
    for (jobject r : made)
        (*env)->DeleteGlobalRef(env, r);
}

TEST_F(JNITest, ThrowOccurredCheckAndClear) {
    TestClass error;
    makeClass(&error, "p/MyError", &throwableClass, 2);
    jobject exc = newInstance(&error);
    EXPECT_FALSE((*env)->ExceptionCheck(env));
    EXPECT_EQ((*env)->ExceptionOccurred(env), nullptr);
    EXPECT_EQ((*env)->Throw(env, (jthrowable)exc), 0);
    EXPECT_TRUE((*env)->ExceptionCheck(env));
    // A pending exception is recorded in two places, the throwing flag and the pending cell.
    // ExceptionClear must reset both.
    EXPECT_EQ(ee->throwing, 1);
    // The caller gets a reference to the exception, which stays pending until it is cleared.
    jthrowable got = (*env)->ExceptionOccurred(env);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE((*env)->IsSameObject(env, got, exc));
    (*env)->ExceptionClear(env);
    EXPECT_FALSE((*env)->ExceptionCheck(env));
    EXPECT_EQ(ee->throwing, 0);
    EXPECT_EQ(ee->pendingExceptionCell->ref, 0u);
    EXPECT_EQ((*env)->ExceptionOccurred(env), nullptr);
}

TEST_F(JNITest, ThrowOfANonThrowableOrNullIsFatal) {
    // An instance of plain Object is a valid reference, so it is the class check that stops this
    // throw; the null case ends with the same message.
    jobject plain = newInstance(&objectClass);
    EXPECT_EXIT((*env)->Throw(env, (jthrowable)plain), ::testing::ExitedWithCode(1),
                "JNI FATAL ERROR: throw an object that is not an instance of java/lang/Throwable");
    EXPECT_EXIT((*env)->Throw(env, nullptr), ::testing::ExitedWithCode(1),
                "JNI FATAL ERROR: throw an object that is not an instance of java/lang/Throwable");
}

// Without an installed Throwable class, the name on the superclass chain decides.
TEST_F(JNITest, ThrowableByNameOnTheSuperclassChain) {
    // The check follows the superclass links until it meets the name: sub passes through named,
    // whereas other has the right simple name in the wrong package.
    TestClass named, sub, other;
    makeClass(&named, "java/lang/Throwable", &objectClass, 2);
    makeClass(&sub, "p/E", &named, 2);
    makeClass(&other, "p/Throwable", &objectClass, 2);
    EXPECT_EQ(QORjniIsThrowableClass(&sub.cb), 1);
    EXPECT_EQ(QORjniIsThrowableClass(&named.cb), 1);
    EXPECT_EQ(QORjniIsThrowableClass(&other.cb), 0);
    EXPECT_EQ(QORjniIsThrowableClass(&objectClass.cb), 0);
    // It is the presence of a loader cell that marks the class as belonging to a user loader, even
    // though this one holds 0. The answer for sub changes with it, as the chain no longer reaches
    // an accepted Throwable.
    QORObjectCell loader = {0};
    named.cb.loaderCell = &loader; // a user loader's java/lang/Throwable is not the one
    EXPECT_EQ(QORjniIsThrowableClass(&sub.cb), 0);
}

// The caller's text is printed behind the fixed prefix, and the process ends with exit code 1.
TEST_F(JNITest, FatalErrorPrintsAndExits) {
    EXPECT_EXIT((*env)->FatalError(env, "bad native"), ::testing::ExitedWithCode(1), "JNI FATAL ERROR: bad native");
}

TEST_F(JNITest, ExceptionDescribeLeavesNothingPending) {
    jobject exc = newInstance(&throwableClass);
    (*env)->ExceptionDescribe(env); // nothing pending: nothing happens
    ASSERT_EQ((*env)->Throw(env, (jthrowable)exc), 0);
    ::testing::internal::CaptureStderr();
    (*env)->ExceptionDescribe(env);
    // The output is collected before any check, so stderr is restored and the text can be shown if
    // a check fails.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE((*env)->ExceptionCheck(env));
    // The class name is printed with dots, the form used in Java source, and not with the slashes
    // of JNI names.
    EXPECT_NE(err.find("java.lang.Throwable"), std::string::npos) << err;
}

} // namespace
