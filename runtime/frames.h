// frames.h: prefix QORframe. The frame header that every frame on a Java
// stack, a local-root stack and a global root stack begins with, the frame
// kinds and their fields, the tag bits of the previous-frame link, the pop
// rule those tags imply, and the contract of a frame scanner (the collector
// owns the scanners and their table, gc/scanners.h).
//
// Invariants: frames are word aligned, so the low two bits of a link word are
// free for the tag. Frame sizes are counted in words (QORWord), on both builds:
// the header is 4 words, an interpreted frame's fixed part 8, a transition
// frame's fixed part 8 (10 at least in all), a JNI, global-root or class-table
// frame's fixed part 6, a local-root frame's 4.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORConstantPool;
struct QORObjectCell;
struct QORStack;
struct QORStackChunk;
struct QORGCOptions;

// ---- Frame types --------------------------------------------------------------

#define QOR_FRAME_TYPE(value, name, scanner) QOR_FRAME_##name = value,
enum QORFrameType : uint8_t {
#include "runtime/frames.def"
};
#undef QOR_FRAME_TYPE

#define QOR_FRAME_TYPE(value, name, scanner) +1
enum { QOR_FRAME_TYPE_COUNT = 0
#include "runtime/frames.def"
};
#undef QOR_FRAME_TYPE

static_assert(QOR_FRAME_TYPE_COUNT == 7, "seven frame types, 0 to 6");
static_assert(QOR_FRAME_COMPILED == QOR_FRAME_TYPE_COUNT - 1, "rows are in type order");

// ---- Link tags and flags --------------------------------------------------------
// The low two bits of a frame's link word. Bit 1 set means the frame was
// pushed by the interpreter or the runtime; clear means compiled code pushed it.

enum : QORWord {
    QOR_FRAME_TAG_COMPILED_INCOMPLETE = 0, // pushed by compiled code, not completed
    QOR_FRAME_TAG_COMPILED = 1,            // pushed by compiled code, completed (type 6)
    QOR_FRAME_TAG_SAME_CHUNK = 2,          // previous frame lies in the same chunk
    QOR_FRAME_TAG_NEW_CHUNK = 3,           // this frame (or its slots) began a newer chunk
    QOR_FRAME_TAG_MASK = 3,
};

enum : uint8_t {
    QOR_FRAME_FLAG_ARTIFICIAL = 0x01, // skipped by caller-class and security walks
    QOR_FRAME_FLAG_AT_THROW = 0x02,   // pc is the instruction whose exception is being delivered
};

// ---- Records --------------------------------------------------------------------

// The common header, four words.
struct QORFrame {
    QORWord prevX;          // previous frame's address | tag; NULL | tag for the bottom frame
    uint8_t type;           // QORFrameType
    uint8_t flags;          // QOR_FRAME_FLAG_*
    uint16_t unused;
    QORWord* topOfStack;    // first free word above the frame's operand stack or slots
    QORMethodBlock* method; // NULL for local-root, global-root and class-table frames
};

// Interpreted Java frame (type 0). The locals lie below the header (local 0 is
// the first argument word); the operand stack grows upwards from word 8.
struct QORJavaFrame {
    QORFrame header;
    const uint8_t* pc;             // current bytecode instruction
    QORConstantPool* constantPool; // the constant pool of the method's class
    QORWord* locals;               // address of local 0
    QORWord syncObject;            // object whose monitor a synchronized method holds, else 0
};

// Transition frame (type 1): native code pushes the receiver and arguments
// into the argument area; after the call the result words lie there.
struct QORTransitionFrame {
    QORFrame header;
    const uint8_t* pc;            // NULL when pushed; the synthetic invoke while it runs
    QORWord unused[2];
    QORWord resumeAfterInvoke;    // 1: the frame below continues after its invoke instruction
};

// JNI local-reference frame (type 2), global-root frame (type 4) and
// class-table frame (type 5) share this fixed part. Free slots are chained
// through their contents as the next free slot's address with bit 0 set.
struct QORJNIFrame {
    QORFrame header;
    QORWord liveCount;    // live references (JNI), live slots (global roots)
    QORWord freeList;     // head of the free-slot chain, 0 when empty
};
typedef QORJNIFrame QORGlobalRootFrame;
typedef QORJNIFrame QORClassTableFrame;

// Local-root frame (type 3): the header, then slots.
struct QORLocalRootFrame {
    QORFrame header;
};

// Scan data handed to the scanners of frames on a thread's Java stack.
struct QORStackScanRecord {
    QORExecutionEnv* ee;      // thread whose stack is scanned
    QORFrame* prevFrame;      // frame scanned just before (next younger); NULL for the top
    void* callbackData;
};

enum {
    QOR_FRAME_HEADER_WORDS = sizeof(QORFrame) / sizeof(QORWord),
    QOR_JAVA_FRAME_WORDS = sizeof(QORJavaFrame) / sizeof(QORWord),
    QOR_TRANSITION_FRAME_WORDS = sizeof(QORTransitionFrame) / sizeof(QORWord),
    QOR_TRANSITION_FRAME_MIN_WORDS = QOR_TRANSITION_FRAME_WORDS + 2,
    QOR_JNI_FRAME_WORDS = sizeof(QORJNIFrame) / sizeof(QORWord),
    QOR_LOCAL_ROOT_FRAME_WORDS = sizeof(QORLocalRootFrame) / sizeof(QORWord),
};

static_assert(sizeof(QORFrame) == 4 * sizeof(QORWord), "frame header is four words");
static_assert(QOR_JAVA_FRAME_WORDS == 8, "interpreted frame header is 8 words");
static_assert(QOR_TRANSITION_FRAME_WORDS == 8, "transition frame's arguments start at word 8");
static_assert(QOR_JNI_FRAME_WORDS == 6, "JNI frame header is 6 words");
static_assert(QOR_LOCAL_ROOT_FRAME_WORDS == 4, "local-root frame header is 4 words");
static_assert(offsetof(QORJavaFrame, syncObject) == 7 * sizeof(QORWord), "lock object is word 7");
static_assert(offsetof(QORFrame, topOfStack) == 2 * sizeof(QORWord), "top of stack is word 2");
static_assert(offsetof(QORFrame, method) == 3 * sizeof(QORWord), "method is word 3");
#if QOR_TARGET_ARM
static_assert(sizeof(QORFrame) == 16, "ARM frame header is 16 bytes");
static_assert(sizeof(QORJavaFrame) == 32, "ARM interpreted frame header is 32 bytes");
static_assert(sizeof(QORJNIFrame) == 24, "ARM JNI frame header is 24 bytes");
#endif

// ---- Scanners ----------------------------------------------------------------------

// Called once for each slot that holds a live (non-null) reference; the
// collector may replace the reference through the slot address.
typedef void (*QORFrameScanCallback)(QORWord* slot, void* data);

// A frame scanner. Runs inside a collection with the world stopped: must not
// allocate, lock or throw; reports each reference slot exactly once. chunk is
// the stack chunk that holds the frame's top of stack. scanData is a
// QORStackScanRecord for Java-stack frames (types 0, 1, 2, 6) and the
// callback data itself for root stacks (types 3, 4).
typedef void (*QORFrameScanFn)(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                               QORFrameScanCallback callback, void* scanData, QORGCOptions* opts);

// ---- Link words -----------------------------------------------------------------------

// A link word: the previous frame's address (NULL for a bottom frame) with a tag.
static inline QORWord QORframeMakeLink(const QORFrame* prev, QORWord tag) {
    return (QORWord)prev | tag;
}
// The previous frame (tag cleared), or NULL for a bottom frame.
static inline QORFrame* QORframePrev(const QORFrame* f) {
    return (QORFrame*)(f->prevX & ~(QORWord)QOR_FRAME_TAG_MASK);
}
// The tag of the frame's link (QOR_FRAME_TAG_*).
static inline QORWord QORframeTag(const QORFrame* f) { return f->prevX & QOR_FRAME_TAG_MASK; }
// Whether the frame was pushed by the interpreter or the runtime (tag 2 or 3).
static inline bool QORframeIsRuntimePushed(const QORFrame* f) { return (f->prevX & 2) != 0; }

// First slot after a frame's fixed part (operand stack, argument area, slots).
static inline QORWord* QORjavaFrameOperandBase(QORJavaFrame* f) { return (QORWord*)(f + 1); }
static inline QORWord* QORtransitionFrameArgs(QORTransitionFrame* f) { return (QORWord*)(f + 1); }
static inline QORWord* QORjniFrameSlots(QORJNIFrame* f) { return (QORWord*)(f + 1); }
static inline QORWord* QORlocalRootFrameSlots(QORLocalRootFrame* f) { return (QORWord*)(f + 1); }

// ---- Functions ----------------------------------------------------------------------------

// Words a transition frame needs for a method whose arguments take argsSize
// words: 10 up to two argument words, else argsSize + 8.
static inline unsigned QORframeTransitionSize(unsigned argsSize) {
    return argsSize <= 2 ? (unsigned)QOR_TRANSITION_FRAME_MIN_WORDS
                         : argsSize + (unsigned)QOR_TRANSITION_FRAME_WORDS;
}

// Pops the stack's current frame: the previous frame becomes current; for a
// tag-3 frame the chunk holding the previous frame is made current again.
// Any GC state (the stack belongs to the calling thread); never fails.
void QORframePop(QORStack* stack);

// Pushes a transition frame for method (argsSize words of arguments) on the
// thread's Java stack; its top of stack is the argument area. Called GC-unsafe.
// Returns NULL with StackOverflowError or OutOfMemoryError pending when the
// stack cannot grow.
[[nodiscard]] QORTransitionFrame* QORpushTransitionFrame(QORExecutionEnv* ee, QORMethodBlock* method);
