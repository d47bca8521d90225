// split.cpp: the split verifier: assignability of type words, the match of
// the walking state against recorded frames, the per-class and per-method
// drivers, and the one-pass instruction walk with its checks.
#include "classes/verifier/split.h"

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "classes/opcodes.h"
#include "classes/verifier/insnlength.h"
#include "classes/verifier/failures.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "runtime/utils.h"

#include <csetjmp>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

// ---- Error texts ----------------------------------------------------------------------

static const char* const errorTexts[QOR_SPLIT_LAST_CODE + 1] = {
    "<no error>",
    "push would overflow stack",
    "pop would underflow stack",
    "expected 1-word stack entity",
    "unexpected entity type on stack",
    "local overindexing",
    "unexpected entity type in locals",
    "local underindexing (2nd word of long/double at local[0])",
    "bad typematch at branch/handler target",
    "back branch with uninit object",
    "bad typematch at flow join",
    "class type constantpool entry expected",
    "catching non-throwable",
    "unsorted lookupswitch entries",
    "ldc references unexpected constant pool entry type",
    "baload indexes unexpected type",
    "aaload indexes unexpected type",
    "bastore indexes unexpected type",
    "aastore indexes unexpected type",
    "FIELD_BAD_TYPE",
    "method constantpool entry type expected",
    "not enough args on stack",
    "bad args to called method",
    "invokespecial must be used to invoke <init>",
    "'new' instruction expected",
    "uninit object expected in call to <init>",
    "bad opcode found",
    "arraylength expects array",
    "multianewarray dimension or base type wrong",
    "void method returns value",
    "method returns wrong type",
    "<init> doesn't initialize",
    "non-void method fails to return value",
    "stackmap format error",
    "method flow falls off end",
    "invokeinterface byte 5 must be zero",
    "invokeinterface argument count wrong",
    "invokespecial references method not in a superclass",
    "<init> called with wrong object type",
    "fieldref constantpool entry expected",
    "override of final method",
    "method ends in mid-instruction",
    "'new' object doesn't reference new op",
    "malformed exception handler entry",
    "field access requires correct object type",
    "constant pool overindex",
    "direct call to <clinit>",
    "could not allocate working memory",
    "Non zero padding bytes in switch",
};

// Turns an error code from the walk into its message. Codes below 0 or above QOR_SPLIT_LAST_CODE
// never reach the array, so a foreign code yields a text, not a read outside the table.
const char* QORsplitVerifyErrorText(int code) {
    if (code < 0 || code > QOR_SPLIT_LAST_CODE)
        return "Unknown problem";
    return errorTexts[code];
}

// Each value is an index into errorTexts, so a new code needs its text at the same position. Codes
// 9, 19 and 47 have a text there but no name here.
enum : int {
    E_OVERFLOW = 1, E_UNDERFLOW = 2, E_ONE_WORD = 3, E_STACK_TYPE = 4, E_LOCAL_INDEX = 5, E_LOCAL_TYPE = 6,
    E_LOCAL_UNDER = 7, E_TARGET = 8, E_JOIN = 10, E_CLASS_ENTRY = 11, E_CATCH = 12, E_LOOKUPSWITCH = 13,
    E_LDC = 14, E_BALOAD = 15, E_AALOAD = 16, E_BASTORE = 17, E_AASTORE = 18, E_METHOD_ENTRY = 20,
    E_ARGS_COUNT = 21, E_ARGS = 22, E_INIT_SPECIAL = 23, E_NEW_EXPECTED = 24, E_UNINIT_EXPECTED = 25,
    E_OPCODE = 26, E_ARRAYLENGTH = 27, E_MULTIANEWARRAY = 28, E_VOID_RETURNS = 29, E_RETURN_TYPE = 30,
    E_INIT_NOT_INIT = 31, E_NO_VALUE = 32, E_STACKMAP = 33, E_FALLS_OFF = 34, E_IFACE_ZERO = 35,
    E_IFACE_COUNT = 36, E_NOT_SUPER = 37, E_INIT_WRONG = 38, E_FIELD_ENTRY = 39, E_FINAL = 40,
    E_MID_INSTRUCTION = 41, E_NEW_SITE = 42, E_HANDLER = 43, E_FIELD_THIS = 44, E_CP_INDEX = 45,
    E_CLINIT = 46, E_PADDING = 48,
};

// ---- Type words ------------------------------------------------------------------------

typedef QORVerifierType VType;

// VT_REF stands only on the expected side of an assignability question and is not pushed or
// stored. It also accepts uninitialized objects, which an expected java/lang/Object does not.
// VT_NULL is the object tag with class id 0 and depth 0, so it must be tested before a word's
// class id is looked up.
enum : VType {
    VT_REF = 16, // expected only: any reference-like value
    VT_NULL = QOR_VTYPE_OBJECT,
};

static inline unsigned vtag(VType t) { return t & QOR_VTYPE_TAG_MASK; }
// A type word holds the tag in its low bits, then 11 bits of array depth, then 16 bits of class
// id, or of code offset for an uninitialized object. The + 32 and - 32 further down add or remove
// one array dimension, which holds only while the depth field starts at bit 5.
static inline unsigned vdepth(VType t) { return (t >> QOR_VTYPE_DEPTH_SHIFT) & 0x7FF; }
static inline uint32_t vclass(VType t) { return t >> 16; }
// Clears the depth bits and keeps tag and class, so a word for Foo[][] gives the word for Foo and
// int[] gives int.
static inline VType velement(VType t) { return t & ~(VType)(0x7FF << QOR_VTYPE_DEPTH_SHIFT); }
static inline VType vclassWord(uint32_t id) { return (id << 16) | QOR_VTYPE_OBJECT; }
// An array is a reference whatever its element tag is, so int[] passes although its tag is that of
// int. Uninitialized objects do not pass.
static inline bool visReference(VType t) { return vdepth(t) > 0 || vtag(t) == QOR_VTYPE_OBJECT; }

// Expands a type id to the words it takes on the stack or in locals and returns their number: 0
// for void, 1 for int, 2 for long. The narrow integer types all become int. out[1] is written only
// when the result is 2, so callers must look at the count before they use it.
unsigned QORsplitVerifyTypesFromTypeID(uint32_t typeID, QORVerifierType out[2]) {
    if (QORtypeidGetArrayDepth((QORClassTypeID)typeID) == 0) {
        switch (typeID & 0xFFFF) {
        case QOR_TERSE_V: out[0] = QOR_VTYPE_VOID; return 0;
        case QOR_TERSE_I: case QOR_TERSE_S: case QOR_TERSE_C: case QOR_TERSE_B: case QOR_TERSE_Z:
            out[0] = QOR_VTYPE_INT;
            return 1;
        case QOR_TERSE_J: out[0] = QOR_VTYPE_LONG; out[1] = QOR_VTYPE_LONG2; return 2;
        case QOR_TERSE_D: out[0] = QOR_VTYPE_DOUBLE; out[1] = QOR_VTYPE_DOUBLE2; return 2;
        case QOR_TERSE_F: out[0] = QOR_VTYPE_FLOAT; return 1;
        default: break;
        }
    }
    // Arrays and class types arrive here, including arrays of primitives, because the switch is
    // entered for depth 0 only.
    out[0] = QORsplitVerifyTypeFromTypeID(typeID);
    return 1;
}

// ---- Working state ---------------------------------------------------------------------

struct QORVerifierState {
    // The state lives at the head of one calloc block that also holds the stack, locals and
    // newSites arrays. It is reused from method to method, and QORsplitVerifyMethod resets what
    // must not carry over.
    QORExecutionEnv* ee;
    QORMethodBlock* mb;
    QORClassBlock* cb;
    const uint8_t* code;
    VType* stack;
    VType* locals;
    uint16_t maxStack;
    uint16_t maxLocals;
    // Number of stack words in use; stack[depth - 1] is the top. A long or double counts as two,
    // with its second half on top.
    uint16_t depth;
    // savedDepth and savedBottom hold the real stack while the walk puts a lone exception object
    // in its place to match a handler's frame.
    uint16_t savedDepth;
    VType savedBottom;
    VType returnType;
    uint16_t invokeSigID;
    uint32_t invokeReturnType;
    // Bitmap with one bit per code byte, set where the walk met a new instruction. Offset 19 is
    // bit 3 of byte 2. It is read after the walk to check the offsets that frames name.
    uint8_t* newSites;
    // True while the constructor being walked has not yet called another constructor on its own
    // object. Frames may set it again at a join.
    bool thisUninit;
    bool constructor;
    bool hasSwitch;
    // Target of the error exits. It is armed anew for each method, and code_ carries the error
    // number across the jump.
    jmp_buf exit;
    int code_;
    uint16_t cpCount;
    QORVerifierStackMaps* maps;
    // The first frame the walk has not reached yet, with its offset beside it. When no frame is
    // left the offset is UINT32_MAX, so the comparisons with pc need no null test.
    QORVerifierFrame* nextFrame;
    uint32_t nextFramePC;
    // walk
    unsigned codeLength;
    // Set for the current instruction when an exception table entry covers it; invoke reads it to
    // refuse the constructor call on this in such a range.
    bool covered;
    VType objectWord, throwableWord, cloneableWord, serializableWord, stringWord, classWord;
};

typedef QORVerifierState St;

// CHECK compares the walking state with the frame, ASSIGN replaces the state by the frame, and
// REQUIRED makes an absent frame an error. Branches check without assigning, since the state must
// go on unchanged to the next instruction.
enum : unsigned { MATCH_CHECK = 1, MATCH_ASSIGN = 2, MATCH_REQUIRED = 4 };

// Leaves the walk from any depth by jumping back into QORsplitVerifyMethod. No destructor or
// cleanup on the way runs, so it must not be called while a lock is held or a local resource is
// owned.
[[noreturn]] static void QORsplitVerifyError(St* s, int code) {
    s->code_ = code;
    longjmp(s->exit, 1);
}

// ---- Assignability -----------------------------------------------------------------------

static QORClassBlock* lookupClass(St* s, uint32_t id) {
    return QORclassLookupByTypeFromClass(s->ee, id, 0, s->cb);
}

// Gives the superclass, linking the supers first if that has not happened. Null means either the
// end of the chain or a failed link, and the loops over the chain treat both as the end, so a
// failed link reads as "not a superclass".
static QORClassBlock* superOf(St* s, QORClassBlock* cb) {
    if (!(cb->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED) && !QORclassLinkSuperClassesCheck(s->ee, cb))
        return nullptr;
    return QORclassSuper(cb);
}

// Element classes a' and b' (depth 0); stripped: dimensions were stripped.
static int compareClasses(St* s, VType a, VType b, bool stripped, VType* effective) {
    // A deeper expected type cannot match: for Foo[] against Bar[][] one stripped level leaves Foo
    // against Bar[].
    if (vdepth(b) > 0)
        return 0;
    // Primitive elements match only when the whole words are equal, and the caller has accepted
    // that case already. So int[] against long[] ends here.
    if (vtag(a) != QOR_VTYPE_OBJECT || vtag(b) != QOR_VTYPE_OBJECT)
        return 0;
    // Both classes must be found before they are compared, even if the target turns out to be an
    // interface. A lookup that fails counts as not assignable.
    QORClassBlock* ca = lookupClass(s, vclass(a));
    if (ca == nullptr)
        return 0;
    QORClassBlock* cb = lookupClass(s, vclass(b));
    if (cb == nullptr)
        return 0;
    // A class value passes for any interface without a test that it implements it. The effective
    // type then becomes Object, so a later frame match does not carry a claim that was not
    // checked. Under stripped dimensions the effective type stays the expected one.
    if (QORclassIsInterface(cb)) {
        if (!stripped && effective != nullptr)
            *effective = s->objectWord;
        return 1;
    }
    // The search starts above ca because equal words were accepted before the call.
    for (QORClassBlock* k = superOf(s, ca); k != nullptr; k = superOf(s, k))
        if (k == cb)
            return 1;
    return 0;
}

// Decides whether a value of type a may stand where b is expected and returns 1 or 0. The order of
// the tests matters: equality and the special words come first, so that the class comparison at
// the end sees only real references. When effective is given, it receives the type to record after
// a merge, which is b except where an interface is widened to Object.
static int QORsplitVerifyIsAssignable(St* s, VType a, VType b, VType* effective) {
    if (effective != nullptr)
        *effective = b;
    if (b == QOR_VTYPE_TOP || a == b)
        return 1;
    // This must come before the uninitialized test below, because loads, stores and null
    // comparisons use VT_REF and may handle an object that has not been constructed yet.
    if (b == VT_REF)
        return vtag(a) == QOR_VTYPE_OBJECT || vtag(a) == QOR_VTYPE_UNINIT || vtag(a) == QOR_VTYPE_UNINIT_THIS ||
               vdepth(a) > 0;
    // An uninitialized object matches only its own word, which includes the offset of its new
    // instruction. Two objects from different new instructions therefore never merge.
    if ((vdepth(a) == 0 && vtag(a) == QOR_VTYPE_UNINIT) || (vdepth(b) == 0 && vtag(b) == QOR_VTYPE_UNINIT))
        return 0;
    // Only null itself is assignable to null, and equality has accepted that above.
    if (b == VT_NULL)
        return 0;
    if (!visReference(a) || !visReference(b))
        return 0;
    if (a == VT_NULL)
        return 1;
    // An array with more dimensions than an Object array fits it, since its remaining part is
    // itself an object: int[][] fits Object[] and int[] fits Object. With equal depth the elements
    // decide, so int[] against Object[] goes on and fails at its primitive tag.
    if (vdepth(a) > vdepth(b) && vtag(b) == QOR_VTYPE_OBJECT && velement(b) == s->objectWord)
        return 1;
    if (vdepth(a) == 0)
        return compareClasses(s, a, b, false, effective);
    // Arrays implement exactly these two interfaces, so no class lookup is needed here.
    if (b == s->cloneableWord || b == s->serializableWord) {
        if (effective != nullptr)
            *effective = s->objectWord;
        return 1;
    }
    if (vdepth(b) == 0)
        return 0;
    // Removes one dimension of b per round until a's dimensions are used up. Foo[][] against
    // Bar[][] compares Foo with Bar in round 2. Foo[][] against Cloneable[] succeeds in round 1,
    // because the Foo[] that remains is cloneable. Foo[][] against Bar[] fails there, as b has no
    // dimension left.
    VType sb = b;
    for (unsigned k = 1;; k++) {
        sb -= 1u << QOR_VTYPE_DEPTH_SHIFT;
        if (k == vdepth(a))
            return compareClasses(s, velement(a), sb, true, effective);
        if (sb == s->cloneableWord || sb == s->serializableWord)
            return 1;
        if (vdepth(sb) == 0)
            return 0;
    }
}

// ---- Frames ---------------------------------------------------------------------------------

static QORVerifierFrame* findFrame(St* s, uint32_t pc) {
    if (s->nextFrame != nullptr && s->nextFramePC == pc)
        return s->nextFrame;
    QORVerifierStackMaps* m = s->maps;
    if (m == nullptr)
        return nullptr;
    unsigned lo = 0, hi = m->frameCount;
    while (hi - lo > 5) {
        unsigned mid = lo + (hi - lo) / 2;
        QORVerifierFrame* f = QORsplitVerifyFrameAt(m, mid);
        if (f->pc == pc)
            return f;
        if (f->pc < pc)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (unsigned i = lo; i < hi; i++)
        if (QORsplitVerifyFrameAt(m, i)->pc == pc)
            return QORsplitVerifyFrameAt(m, i);
    return nullptr;
}

// Compares and/or overwrites one word of the state with the frame's word v. A frame word of TOP
// accepts whatever the slot holds. With both flags, a slot of Integer against a frame of Number
// becomes Number, while a frame that names an interface leaves Object in the slot.
static void matchWord(St* s, VType* slot, VType v, unsigned flags, int code) {
    VType e = v;
    if ((flags & MATCH_CHECK) && v != QOR_VTYPE_TOP && *slot != v) {
        if (!QORsplitVerifyIsAssignable(s, *slot, v, &e))
            QORsplitVerifyError(s, code);
    }
    if (flags & MATCH_ASSIGN)
        *slot = e;
}

// Applies the frame at pc to the walking state as flags say. An absent frame is fine unless
// MATCH_REQUIRED is set; the caller chooses the error code, so that a bad branch and a bad join
// get different messages.
static void QORsplitVerifyMatchFrame(St* s, uint32_t pc, unsigned flags, int code) {
    QORVerifierFrame* f = findFrame(s, pc);
    if (f == nullptr) {
        if (flags & MATCH_REQUIRED)
            QORsplitVerifyError(s, code);
        return;
    }
    // Records whether the frame still mentions the unconstructed this anywhere in locals or stack,
    // for the constructor check at the end.
    bool holdsThis = false;
    unsigned n = f->localCount;
    for (unsigned i = 0; i < n; i++) {
        VType v = f->types[i];
        if (v == QOR_VTYPE_UNINIT_THIS)
            holdsThis = true;
        matchWord(s, &s->locals[i], v, flags, code);
    }
    // Locals that the frame does not list are unusable from here on, whatever the code before
    // stored in them.
    if (flags & MATCH_ASSIGN)
        for (unsigned i = n; i < s->maxLocals; i++)
            s->locals[i] = QOR_VTYPE_TOP;
    // The depths must be equal for a check. This test comes before the loop, so the comparison
    // below reads only slots that are in use.
    unsigned depth = f->stackCount;
    if ((flags & MATCH_CHECK) && s->depth != depth)
        QORsplitVerifyError(s, code);
    if (flags & MATCH_ASSIGN)
        s->depth = (uint16_t)depth;
    // The frame keeps its stack types directly behind its local types, bottom of the stack first.
    for (unsigned j = 0; j < depth; j++) {
        VType v = f->types[n + j];
        if (v == QOR_VTYPE_UNINIT_THIS)
            holdsThis = true;
        matchWord(s, &s->stack[j], v, flags, code);
    }
    // A frame that drops the unconstructed this while the state still has it would hide that the
    // constructor was never called, and a return after it would pass. On assignment the frame
    // decides the flag for the code that follows.
    if (s->constructor) {
        if ((flags & MATCH_CHECK) && s->thisUninit && !holdsThis)
            QORsplitVerifyError(s, code);
        if (flags & MATCH_ASSIGN)
            s->thisUninit = holdsThis;
    }
}

// ---- Stack and locals -------------------------------------------------------------------------

static void QORsplitVerifyPush(St* s, VType t) {
    if (s->depth >= s->maxStack)
        QORsplitVerifyError(s, E_OVERFLOW);
    s->stack[s->depth++] = t;
}

// Pops a word that is a complete value by itself. Either half of a long or double, and TOP, are
// refused, so pop, dup and swap cannot tear a two-word value apart.
static VType QORsplitVerifyPopOneWord(St* s) {
    if (s->depth == 0)
        QORsplitVerifyError(s, E_UNDERFLOW);
    VType t = s->stack[--s->depth];
    unsigned tag = vtag(t);
    if (!(vdepth(t) > 0 || tag == QOR_VTYPE_INT || tag == QOR_VTYPE_FLOAT || tag == QOR_VTYPE_OBJECT ||
          tag == QOR_VTYPE_UNINIT || tag == QOR_VTYPE_UNINIT_THIS))
        QORsplitVerifyError(s, E_ONE_WORD);
    return t;
}

// Pops a word that must be assignable to expected and returns the type actually found. Callers
// such as astore and aaload go on with that more precise type.
static VType QORsplitVerifyPop(St* s, VType expected) {
    if (s->depth == 0)
        QORsplitVerifyError(s, E_UNDERFLOW);
    VType t = s->stack[--s->depth];
    if (!QORsplitVerifyIsAssignable(s, t, expected, nullptr))
        QORsplitVerifyError(s, E_STACK_TYPE);
    return t;
}

// Pops the two top words as one unit (a long or a double, or two one-word
// values): top is the upper word. An error when fewer are there or when the
// lower word is the second half of a long or a double, which the unit would
// split.
static void popWordPair(St* s, VType* top, VType* below) {
    if (s->depth < 2)
        QORsplitVerifyError(s, E_UNDERFLOW);
    VType lower = s->stack[s->depth - 2];
    if (lower == QOR_VTYPE_DOUBLE2 || lower == QOR_VTYPE_LONG2)
        QORsplitVerifyError(s, E_STACK_TYPE);
    *top = s->stack[s->depth - 1];
    *below = lower;
    s->depth -= 2;
}

// Pushes the words in order, the last one on top.
static void pushEach(St* s, std::initializer_list<VType> words) {
    for (VType w : words)
        QORsplitVerifyPush(s, w);
}

// Pushes the first n of two words, so b is ignored when n is 1 and nothing happens when n is 0.
// The first half of a long or double goes in first and the second half ends up on top.
static void pushWords(St* s, VType a, VType b, unsigned n) {
    if (n >= 1)
        QORsplitVerifyPush(s, a);
    if (n >= 2)
        QORsplitVerifyPush(s, b);
}

static void QORsplitVerifyPushTypeID(St* s, uint32_t typeID) {
    VType w[2];
    unsigned n = QORsplitVerifyTypesFromTypeID(typeID, w);
    pushWords(s, w[0], w[1], n);
}

// Pops in the reverse order of QORsplitVerifyPushTypeID: for a long the second half is on top and
// has to go first. Void pops nothing.
static void QORsplitVerifyPopTypeID(St* s, uint32_t typeID) {
    VType w[2];
    unsigned n = QORsplitVerifyTypesFromTypeID(typeID, w);
    if (n == 2)
        QORsplitVerifyPop(s, w[1]);
    if (n >= 1)
        QORsplitVerifyPop(s, w[0]);
}

// Checks one local and returns the type it really holds, which lets aload push the exact class or
// uninitialized word instead of a general reference.
static VType QORsplitVerifyCheckLocal(St* s, unsigned index, VType expected) {
    if (index >= s->maxLocals)
        QORsplitVerifyError(s, E_LOCAL_INDEX);
    VType l = s->locals[index];
    if (!(l == expected || expected == QOR_VTYPE_TOP || QORsplitVerifyIsAssignable(s, l, expected, nullptr)))
        QORsplitVerifyError(s, E_LOCAL_TYPE);
    return l;
}

// Stores one word and invalidates the other half of a long or double that it overwrites. With a
// long in locals 2 and 3, storing an int in local 3 sets local 2 to TOP, so a later lload 2 fails.
static void QORsplitVerifySetLocal(St* s, unsigned i, VType w) {
    if (i >= s->maxLocals)
        QORsplitVerifyError(s, E_LOCAL_INDEX);
    VType old = s->locals[i];
    if (old == QOR_VTYPE_DOUBLE2 || old == QOR_VTYPE_LONG2) {
        if (i == 0)
            QORsplitVerifyError(s, E_LOCAL_UNDER);
        s->locals[i - 1] = QOR_VTYPE_TOP;
    }
    // The overwritten word was a first half, so its partner above must go too; otherwise a stray
    // second half would remain usable.
    if (old == QOR_VTYPE_DOUBLE || old == QOR_VTYPE_LONG) {
        if (i + 1 >= s->maxLocals)
            QORsplitVerifyError(s, E_LOCAL_INDEX);
        s->locals[i + 1] = QOR_VTYPE_TOP;
    }
    s->locals[i] = w;
}

// Stores both halves through QORsplitVerifySetLocal, so that values overlapped on either side are
// invalidated. It relies on a second half's tag being the first half's plus 1. Overwriting a long
// at 0 and 1 first clears local 0 through the old second half, then writes it again.
static void setLocalPair(St* s, unsigned i, VType first) {
    QORsplitVerifySetLocal(s, i + 1, first + 1);
    QORsplitVerifySetLocal(s, i, first);
}

// Both halves must be present and exact, as there is no assignability between two-word types. The
// test on n + 1 keeps the second read inside the locals.
static void loadPair(St* s, unsigned n, VType first) {
    if (n + 1 >= s->maxLocals)
        QORsplitVerifyError(s, E_LOCAL_INDEX);
    if (s->locals[n] != first || s->locals[n + 1] != first + 1)
        QORsplitVerifyError(s, E_LOCAL_TYPE);
    QORsplitVerifyPush(s, first);
    QORsplitVerifyPush(s, first + 1);
}

// ---- Constant pool ------------------------------------------------------------------------------

static unsigned cpTag(St* s, unsigned index) {
    QORConstantPool* cp = s->cb->constantPool;
    unsigned tag = QORcpEntryTag(cp, index);
    if (tag == QOR_CP_RESOLVED_FIELD)
        return QOR_CP_FIELDREF;
    if (tag == QOR_CP_RESOLVED_METHOD) {
        QORMethodBlock* mb = (QORMethodBlock*)QORcpEntryWords(cp)[index];
        return QORclassIsInterface(QORmethodGetClassBlock(mb)) ? QOR_CP_INTERFACE_METHODREF : QOR_CP_METHODREF;
    }
    if (tag == QOR_CP_RESOLVED_CLASS)
        return QOR_CP_CLASS;
    return tag;
}

static void checkIndex(St* s, unsigned index) {
    if (index >= s->cpCount)
        QORsplitVerifyError(s, E_CP_INDEX);
}

// The class type id of a class entry or of a member reference's class.
static uint32_t classIDOf(St* s, unsigned index, bool member) {
    QORConstantPool* cp = s->cb->constantPool;
    QORWord* words = QORcpEntryWords(cp);
    QORmicrolockAcquire(&QORglobals.cpResolveMicrolock);
    uint8_t* types = QORcpEntryTypes(cp);
    uint32_t id;
    // A resolved member gives the class that owns the resolved field or method.
    if (member && (types[index] & QOR_CP_RESOLVED)) {
        unsigned tag = types[index] & QOR_CP_TAG_MASK;
        QORClassBlock* owner = tag == QOR_CP_RESOLVED_FIELD ? QORfieldGetClassBlock((QORFieldBlock*)words[index])
                                                            : QORmethodGetClassBlock((QORMethodBlock*)words[index]);
        id = owner->classTypeID & 0xFFFF;
    } else {
        // An unresolved member word has the index of its class entry in the low half and that of
        // its name and type in the high half: 0x00150007 means class entry 7 and entry 21. The
        // class entry may itself be resolved or not, hence the second test.
        unsigned classIndex = member ? (unsigned)(words[index] & 0xFFFF) : index;
        id = (types[classIndex] & QOR_CP_RESOLVED) ? (((QORClassBlock*)words[classIndex])->classTypeID & 0xFFFF)
                                                   : (uint32_t)words[classIndex];
    }
    QORmicrolockRelease(&QORglobals.cpResolveMicrolock);
    return id;
}

// Gives the member id: name in the high 16 bits, type or signature in the low 16. The entry is
// read under the same lock and for the same reason as in classIDOf.
static uint32_t memberIDOf(St* s, unsigned index) {
    QORConstantPool* cp = s->cb->constantPool;
    QORWord* words = QORcpEntryWords(cp);
    QORmicrolockAcquire(&QORglobals.cpResolveMicrolock);
    uint8_t t = QORcpEntryTypes(cp)[index];
    uint32_t id;
    if (t & QOR_CP_RESOLVED)
        id = (t & QOR_CP_TAG_MASK) == QOR_CP_RESOLVED_FIELD ? ((QORFieldBlock*)words[index])->memberID
                                                             : ((QORMethodBlock*)words[index])->memberID;
    else
        id = (uint32_t)words[(words[index] >> 16) & 0xFFFF];
    QORmicrolockRelease(&QORglobals.cpResolveMicrolock);
    return id;
}

// The type word of a class entry (checks 45 and 11).
static VType classEntryWord(St* s, unsigned index, uint32_t* idOut = nullptr) {
    checkIndex(s, index);
    if (cpTag(s, index) != QOR_CP_CLASS)
        QORsplitVerifyError(s, E_CLASS_ENTRY);
    uint32_t id = classIDOf(s, index, false);
    if (idOut != nullptr)
        *idOut = id;
    return QORsplitVerifyTypeFromTypeID(id);
}

// Compares the name halves only, so all constructors match the well-known <init> id whatever their
// signatures.
static bool nameIs(uint32_t memberID, uint32_t wellKnown) { return (memberID >> 16) == (wellKnown >> 16); }

// The class id's block on cb's superclass chain (cb included), or NULL.
static QORClassBlock* onChain(St* s, QORClassBlock* from, uint32_t id) {
    for (QORClassBlock* k = from; k != nullptr; k = superOf(s, k))
        if ((k->classTypeID & 0xFFFF) == id)
            return k;
    return nullptr;
}

// Returns 1 when the access is to a protected member that a superclass in another package
// declares. The object must then be of the current class or a subclass, and the callers narrow
// their expected type accordingly. In all other cases it returns 0.
static int QORsplitVerifyProtectedAccess(St* s, unsigned index, bool method) {
    uint32_t id = classIDOf(s, index, true);
    QORClassBlock* k = onChain(s, s->cb, id);
    // The referenced class is not the current class or one of its superclasses, so the narrowing
    // does not apply.
    if (k == nullptr)
        return 0;
    uint32_t member = memberIDOf(s, index);
    // The walk starts at the referenced class, and the nearest class that declares the member
    // settles the answer. A declaration further up is hidden by it and not looked at.
    for (; k != nullptr; k = superOf(s, k)) {
        unsigned vis;
        QORClassBlock* declaring = k;
        if (method) {
            QORMethodBlock* mb = QORclassFindDeclaredMethod(k, member);
            if (mb == nullptr)
                continue;
            vis = QORmethodAccess(mb) & QOR_METHOD_VIS_MASK;
        } else {
            QORFieldBlock* fb = QORclassFindDeclaredFieldFromLast(k, member);
            if (fb == nullptr)
                continue;
            vis = fb->accessFlags & QOR_FIELD_VIS_MASK;
        }
        if (vis != QOR_METHOD_VIS_PROTECTED)
            return 0;
        return QORclassIsSamePackage(s->ee, declaring, s->cb) ? 0 : 1;
    }
    return 0;
}

// ---- The walk ----------------------------------------------------------------------------------

static void branch(St* s, int32_t target) {
    QORsplitVerifyMatchFrame(s, (uint32_t)target, MATCH_CHECK | MATCH_REQUIRED, E_TARGET);
}

// Marks an object as constructed in all its copies. After new and dup the same word stands in
// several slots, and one constructor call makes all of them usable.
static void replaceEverywhere(St* s, VType from, VType to) {
    for (unsigned i = 0; i < s->depth; i++)
        if (s->stack[i] == from)
            s->stack[i] = to;
    for (unsigned i = 0; i < s->maxLocals; i++)
        if (s->locals[i] == from)
            s->locals[i] = to;
}

// Rejects a method that overrides a final one. Static methods and java/lang/Object itself are
// exempt.
static void checkFinalOverride(St* s) {
    QORMethodBlock* mb = s->mb;
    QORClassBlock* cb = s->cb;
    if ((QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) || vclassWord(cb->classTypeID & 0xFFFF) == s->objectWord)
        return;
    for (QORClassBlock* k = superOf(s, cb); k != nullptr; k = superOf(s, k)) {
        QORMethodBlock* m = QORclassFindDeclaredMethod(k, mb->memberID);
        if (m == nullptr)
            continue;
        unsigned access = QORmethodAccess(m);
        unsigned vis = access & QOR_METHOD_VIS_MASK;
        // Private methods, and package methods from another package, cannot be overridden from
        // here, so a final one of that kind does not count and the search goes on upwards.
        if (vis == QOR_METHOD_VIS_PRIVATE)
            continue;
        if (vis == QOR_METHOD_VIS_PACKAGE && !QORclassIsSamePackage(s->ee, k, cb))
            continue;
        if (access & QOR_METHOD_ACC_FINAL)
            QORsplitVerifyError(s, E_FINAL);
        // The nearest method that can be overridden decides, and the classes above it are not
        // searched.
        return;
    }
}

// Checks a call: arguments first, then the receiver, then the result is pushed. The receiver lies
// below the arguments on the stack, so it can only be examined once they are removed.
static void invoke(St* s, int op, uint32_t pc) {
    unsigned index = QORopU2(s->code + pc + 1);
    checkIndex(s, index);
    unsigned tag = cpTag(s, index);
    if (tag != QOR_CP_METHODREF && tag != QOR_CP_INTERFACE_METHODREF)
        QORsplitVerifyError(s, E_METHOD_ENTRY);
    uint32_t member = memberIDOf(s, index);
    uint32_t sig = member & 0xFFFF;
    unsigned args = QORtypeidGetArgsSize(sig);
    // Tested before the subtraction below, which would otherwise wrap. args counts words, so a
    // (long, int) method has 3.
    if (args > s->depth)
        QORsplitVerifyError(s, E_ARGS_COUNT);
    {
        QORSigIterator it;
        (void)QORtypeidSigIterInit(sig, &it);
        // The arguments are compared in place from the lowest upwards, in signature order. With
        // depth 5 and 3 argument words, slots 2, 3 and 4 are checked and depth then drops to 2.
        unsigned at = s->depth - args;
        for (uint32_t type; (type = QORsigIterNextType(&it)) != QOR_TERSE_END;) {
            VType w[2];
            unsigned n = QORsplitVerifyTypesFromTypeID(type, w);
            for (unsigned k = 0; k < n; k++, at++)
                if (!(s->stack[at] == w[k] || QORsplitVerifyIsAssignable(s, s->stack[at], w[k], nullptr)))
                    QORsplitVerifyError(s, E_ARGS);
        }
        s->depth = (uint16_t)(s->depth - args);
    }
    bool init = nameIs(member, QORglobals.initMemberID);
    if (nameIs(member, QORglobals.clinitMemberID))
        QORsplitVerifyError(s, E_CLINIT);
    // A constructor can be reached by invokespecial only; virtual, static and interface calls to
    // it are errors.
    if (init && op != QOR_OPC_invokespecial)
        QORsplitVerifyError(s, E_INIT_SPECIAL);
    uint32_t refClass = classIDOf(s, index, true);
    VType refWord = QORsplitVerifyTypeFromTypeID(refClass);
    VType current = vclassWord(s->cb->classTypeID & 0xFFFF);
    if (op == QOR_OPC_invokespecial && init) {
        VType r = QORsplitVerifyPopOneWord(s);
        // The receiver comes from a new instruction, whose code offset is the upper half of its
        // word.
        if (vtag(r) == QOR_VTYPE_UNINIT && vdepth(r) == 0) {
            uint32_t p = vclass(r);
            // The word may come from a frame, and frames are checked against newSites only after
            // the walk, so the offset has to be tested here. The length test comes first to keep
            // the subtraction from wrapping; a new instruction takes 3 bytes.
            if (s->codeLength < 3 || p > s->codeLength - 3 || s->code[p] != QOR_OPC_new)
                QORsplitVerifyError(s, E_NEW_EXPECTED);
            uint32_t newID;
            (void)classEntryWord(s, QORopU2(s->code + p + 1), &newID);
            // The constructor must belong to exactly the class that was created, not to one of its
            // superclasses.
            if (newID != refClass)
                QORsplitVerifyError(s, E_INIT_WRONG);
            replaceEverywhere(s, r, QORsplitVerifyTypeFromTypeID(newID));
        } else if (r == QOR_VTYPE_UNINIT_THIS) {
            QORClassBlock* super = QORclassSuper(s->cb);
            // Inside a constructor, the call on this may go to the class itself or to its direct
            // superclass, and only once. A covered instruction is refused, because a handler could
            // otherwise go on with an object whose construction failed.
            bool named = refClass == (s->cb->classTypeID & 0xFFFF) ||
                         (super != nullptr && refClass == (super->classTypeID & 0xFFFF));
            if (!named || !s->thisUninit || s->covered)
                QORsplitVerifyError(s, E_INIT_WRONG);
            s->thisUninit = false;
            replaceEverywhere(s, QOR_VTYPE_UNINIT_THIS, current);
        } else {
            QORsplitVerifyError(s, E_UNINIT_EXPECTED);
        }
    } else if (op == QOR_OPC_invokevirtual || op == QOR_OPC_invokespecial) {
        // Other uses of invokespecial must name the current class or one of its superclasses.
        if (op == QOR_OPC_invokespecial && onChain(s, s->cb, refClass) == nullptr)
            QORsplitVerifyError(s, E_NOT_SUPER);
        VType expected = refWord;
        if (QORsplitVerifyProtectedAccess(s, index, true)) {
            // clone is protected in java/lang/Object but public on arrays, so an array receiver is
            // exempt from the narrowing to the current class.
            bool arrayClone = refWord == s->objectWord && nameIs(member, QORglobals.cloneMemberID) &&
                              s->depth > 0 && vdepth(s->stack[s->depth - 1]) > 0;
            if (!arrayClone)
                expected = current;
        }
        QORsplitVerifyPop(s, expected);
    } else if (op == QOR_OPC_invokeinterface) {
        QORsplitVerifyPop(s, refWord);
    }
    {
        // The signature is opened a second time only for the return type that the iterator's setup
        // yields. Void pushes nothing.
        QORSigIterator rit;
        QORsplitVerifyPushTypeID(s, QORtypeidSigIterInit(sig, &rit));
    }
    if (op == QOR_OPC_invokeinterface) {
        // The count byte includes the receiver: an interface method with a long and an int has 3
        // argument words, so the byte must be 4.
        if (s->code[pc + 3] != args + 1)
            QORsplitVerifyError(s, E_IFACE_COUNT);
        if (s->code[pc + 4] != 0)
            QORsplitVerifyError(s, E_IFACE_ZERO);
    }
}

// Checks the four field instructions. The static ones touch only the field's value, and the other
// two also need an object of a suitable class below it.
static void field(St* s, int op, uint32_t pc) {
    unsigned index = QORopU2(s->code + pc + 1);
    checkIndex(s, index);
    if (cpTag(s, index) != QOR_CP_FIELDREF)
        QORsplitVerifyError(s, E_FIELD_ENTRY);
    uint32_t member = memberIDOf(s, index);
    uint32_t type = member & 0xFFFF;
    switch (op) {
    case QOR_OPC_getstatic:
        QORsplitVerifyPushTypeID(s, type);
        return;
    case QOR_OPC_putstatic:
        QORsplitVerifyPopTypeID(s, type);
        return;
    default:
        break;
    }
    uint32_t refClass = classIDOf(s, index, true);
    VType current = vclassWord(s->cb->classTypeID & 0xFFFF);
    // For a protected field of a superclass in another package the object must be of the current
    // class; otherwise the referenced class is enough.
    VType expected = QORsplitVerifyProtectedAccess(s, index, false) ? current : QORsplitVerifyTypeFromTypeID(refClass);
    if (op == QOR_OPC_getfield) {
        QORsplitVerifyPop(s, expected);
        QORsplitVerifyPushTypeID(s, type);
        return;
    }
    QORsplitVerifyPopTypeID(s, type);
    VType object = QORsplitVerifyPopOneWord(s);
    // A constructor may store into this before it calls another constructor, but only into fields
    // its own class declares. A field reached through the current class yet declared in a
    // superclass is refused.
    if (object == QOR_VTYPE_UNINIT_THIS) {
        bool own = refClass == (s->cb->classTypeID & 0xFFFF);
        QORClassBlock* declaring = nullptr;
        for (QORClassBlock* k = s->cb; own && k != nullptr; k = superOf(s, k))
            if (QORclassFindDeclaredFieldFromLast(k, member) != nullptr) {
                declaring = k;
                break;
            }
        if (!own || declaring != s->cb)
            QORsplitVerifyError(s, E_FIELD_THIS);
    } else if (!QORsplitVerifyIsAssignable(s, object, expected, nullptr)) {
        QORsplitVerifyError(s, E_STACK_TYPE);
    }
}

// The walk over one method's code.
static void QORsplitVerifyCode(St* s, QORMethodBlock* mb) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    const uint8_t* code = s->code;
    unsigned length = mi->codeLength;
    s->codeLength = length;
    QORExceptionTableEntry* handlers = QORmethodInfoExceptionTable(mi);
    unsigned handlerCount = mi->exceptionTableLength;

    checkFinalOverride(s);
    // Catch types are checked up front for all entries, so an entry that covers no instruction
    // still has to name a throwable class.
    for (unsigned h = 0; h < handlerCount; h++) {
        if (handlers[h].catchType == 0)
            continue;
        VType w = classEntryWord(s, handlers[h].catchType);
        if (!QORsplitVerifyIsAssignable(s, w, s->throwableWord, nullptr))
            QORsplitVerifyError(s, E_CATCH);
    }
    // Initial state.
    s->thisUninit = false;
    unsigned n = 0;
    if (!(QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC)) {
        // In a constructor this starts out unconstructed. java/lang/Object is exempt, having no
        // superclass constructor to call.
        if (s->constructor && vclassWord(s->cb->classTypeID & 0xFFFF) != s->objectWord) {
            s->locals[n++] = QOR_VTYPE_UNINIT_THIS;
            s->thisUninit = true;
        } else {
            s->locals[n++] = vclassWord(s->cb->classTypeID & 0xFFFF);
        }
    }
    QORSigIterator it;
    uint32_t ret = QORtypeidSigIterInit(QORmethodSigID(mb), &it);
    for (uint32_t type; (type = QORsigIterNextType(&it)) != QOR_TERSE_END;) {
        VType w[2];
        unsigned k = QORsplitVerifyTypesFromTypeID(type, w);
        // Parameters fill the locals after this, two slots for a long or double. A static method
        // (int, long) starts with INT, LONG, LONG2 in locals 0 to 2. Parameters that do not fit
        // maxLocals are cut off here, and later use of those slots fails on its index.
        for (unsigned j = 0; j < k && n < s->maxLocals; j++)
            s->locals[n++] = w[j];
    }
    {
        VType w[2];
        // For long and double only the first half is kept, which is the word the return
        // instructions compare.
        s->returnType = QORsplitVerifyTypesFromTypeID(ret, w) == 0 ? (VType)QOR_VTYPE_VOID : w[0];
    }
    unsigned frameIndex = 0;
    unsigned frameCount = s->maps != nullptr ? s->maps->frameCount : 0;
    if (frameCount > 0) {
        s->nextFrame = QORsplitVerifyFrameAt(s->maps, 0);
        s->nextFramePC = s->nextFrame->pc;
    } else {
        s->nextFrame = nullptr;
        s->nextFramePC = UINT32_MAX;
    }

    uint32_t pc = 0, prev = 0;
    // True after an instruction that never continues to the next one. The following instruction
    // then needs a frame, since no state flows into it from above.
    bool noFallThrough = false;
    VType current = vclassWord(s->cb->classTypeID & 0xFFFF);
    for (;;) {
        if (pc >= length) {
            // Frames left over here lie at or beyond the end of the code or repeat the offset of
            // the last instruction.
            if (s->maps != nullptr && frameIndex != frameCount)
                QORsplitVerifyError(s, E_STACKMAP);
            if (pc > length)
                QORsplitVerifyError(s, E_MID_INSTRUCTION);
            // The last instruction must be a jump, a return, a throw or a switch. Empty code fails
            // here as well.
            if (!noFallThrough)
                QORsplitVerifyError(s, E_FALLS_OFF);
            return;
        }
        // The walk has stepped over a frame's offset, so the frame points into an instruction:
        // with instructions at 4 and 7, a frame at 5 is found out at 7. A second frame for an
        // offset already passed is caught the same way.
        if (s->nextFramePC < pc)
            QORsplitVerifyError(s, E_STACKMAP);
        if (s->nextFramePC == pc) {
            // The next frame is set before the match, so the match finds the current one by
            // search.
            frameIndex++;
            if (frameIndex < frameCount) {
                s->nextFrame = QORsplitVerifyFrameAt(s->maps, frameIndex);
                s->nextFramePC = s->nextFrame->pc;
            } else {
                s->nextFrame = nullptr;
                s->nextFramePC = UINT32_MAX;
            }
            // Where control can fall in, the state must fit the frame and then takes its types.
            // After a jump the old state is meaningless, so the frame is taken over without
            // comparison.
            QORsplitVerifyMatchFrame(s, pc, noFallThrough ? (MATCH_ASSIGN | MATCH_REQUIRED) : (MATCH_CHECK | MATCH_ASSIGN),
                                     E_JOIN);
        } else if (noFallThrough) {
            // Nothing describes the types here: the code above does not fall through and no frame
            // is recorded.
            QORsplitVerifyError(s, E_JOIN);
        }
        s->covered = false;
        for (unsigned h = 0; h < handlerCount; h++) {
            QORExceptionTableEntry* e = &handlers[h];
            // An exception may be raised before the instruction changes anything, so its handler
            // must accept the state as it is before the instruction. The range includes startPc
            // and excludes endPc.
            if (e->startPc <= pc && pc < e->endPc) {
                s->covered = true;
                VType caught = e->catchType == 0 ? s->throwableWord : classEntryWord(s, e->catchType);
                // A handler receives the exception on the stack, so there must be room for one
                // word. This must precede the use of stack[0].
                if (s->maxStack == 0)
                    QORsplitVerifyError(s, E_OVERFLOW);
                // The handler's frame is matched with the current locals and a stack holding just
                // the exception. Afterwards the real bottom word and depth come back; the words
                // above the bottom were not touched.
                s->savedDepth = s->depth;
                s->savedBottom = s->stack[0];
                s->stack[0] = caught;
                s->depth = 1;
                QORsplitVerifyMatchFrame(s, e->handlerPc, MATCH_CHECK | MATCH_REQUIRED, E_TARGET);
                s->stack[0] = s->savedBottom;
                s->depth = s->savedDepth;
            }
            // A range must begin and end on instruction borders. If the previous instruction was
            // at 10 and this one is at 13, a start or end at 11 or 12 is an error, while 13 is
            // fine.
            if (pc > prev + 1) {
                if ((e->startPc > prev && e->startPc < pc) || (e->endPc > prev && e->endPc < pc))
                    QORsplitVerifyError(s, E_HANDLER);
            }
        }
        int op = code[pc];
        int len = QORverifyInsnLength(code, length, pc);
        // This settles that all operand bytes lie inside the code, which the reads below depend
        // on. A length of 255 for a switch whose header is cut off fails here as well, since fewer
        // bytes are left.
        if (len <= 0 || pc + (uint32_t)len > length)
            QORsplitVerifyError(s, E_OPCODE);
        uint32_t next = pc + (uint32_t)len;
        noFallThrough = false;
        switch (op) {
        case QOR_OPC_nop: break;
        case QOR_OPC_aconst_null: QORsplitVerifyPush(s, VT_NULL); break;
        case QOR_OPC_iconst_m1: case QOR_OPC_iconst_0: case QOR_OPC_iconst_1: case QOR_OPC_iconst_2:
        case QOR_OPC_iconst_3: case QOR_OPC_iconst_4: case QOR_OPC_iconst_5: case QOR_OPC_bipush:
        case QOR_OPC_sipush:
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_lconst_0: case QOR_OPC_lconst_1: pushWords(s, QOR_VTYPE_LONG, QOR_VTYPE_LONG2, 2); break;
        case QOR_OPC_fconst_0: case QOR_OPC_fconst_1: case QOR_OPC_fconst_2: QORsplitVerifyPush(s, QOR_VTYPE_FLOAT); break;
        case QOR_OPC_dconst_0: case QOR_OPC_dconst_1: pushWords(s, QOR_VTYPE_DOUBLE, QOR_VTYPE_DOUBLE2, 2); break;
        case QOR_OPC_ldc: case QOR_OPC_ldc_w: {
            unsigned index = op == QOR_OPC_ldc ? code[pc + 1] : QORopU2(code + pc + 1);
            checkIndex(s, index);
            switch (cpTag(s, index)) {
            case QOR_CP_INTEGER: QORsplitVerifyPush(s, QOR_VTYPE_INT); break;
            case QOR_CP_FLOAT: QORsplitVerifyPush(s, QOR_VTYPE_FLOAT); break;
            case QOR_CP_STRING: QORsplitVerifyPush(s, s->stringWord); break;
            case QOR_CP_CLASS:
                // A class constant can be loaded only in class files with a major version above
                // 48.
                if (s->cb->majorVersion <= 48)
                    QORsplitVerifyError(s, E_LDC);
                QORsplitVerifyPush(s, s->classWord);
                break;
            default: QORsplitVerifyError(s, E_LDC);
            }
            break;
        }
        case QOR_OPC_ldc2_w: {
            unsigned index = QORopU2(code + pc + 1);
            checkIndex(s, index);
            switch (cpTag(s, index)) {
            case QOR_CP_LONG: pushWords(s, QOR_VTYPE_LONG, QOR_VTYPE_LONG2, 2); break;
            case QOR_CP_DOUBLE: pushWords(s, QOR_VTYPE_DOUBLE, QOR_VTYPE_DOUBLE2, 2); break;
            default: QORsplitVerifyError(s, E_LDC);
            }
            break;
        }
        case QOR_OPC_iload: case QOR_OPC_fload: case QOR_OPC_aload:
        case QOR_OPC_iload_0: case QOR_OPC_iload_1: case QOR_OPC_iload_2: case QOR_OPC_iload_3:
        case QOR_OPC_fload_0: case QOR_OPC_fload_1: case QOR_OPC_fload_2: case QOR_OPC_fload_3:
        case QOR_OPC_aload_0: case QOR_OPC_aload_1: case QOR_OPC_aload_2: case QOR_OPC_aload_3: {
            // The short forms follow each other in groups of four, in the same order as the long
            // forms. aload_2 is 18 places after iload_0, which gives kind iload + 4, that is
            // aload, and local 2.
            int kind = op <= QOR_OPC_aload ? op : QOR_OPC_iload + (op - QOR_OPC_iload_0) / 4;
            unsigned n2 = op <= QOR_OPC_aload ? code[pc + 1] : (unsigned)(op - QOR_OPC_iload_0) % 4;
            if (kind == QOR_OPC_iload) {
                QORsplitVerifyCheckLocal(s, n2, QOR_VTYPE_INT);
                QORsplitVerifyPush(s, QOR_VTYPE_INT);
            } else if (kind == QOR_OPC_fload) {
                QORsplitVerifyCheckLocal(s, n2, QOR_VTYPE_FLOAT);
                QORsplitVerifyPush(s, QOR_VTYPE_FLOAT);
            } else {
                // Pushes the type found in the local, not a general reference, so an uninitialized
                // object keeps its identity for the later constructor call.
                QORsplitVerifyPush(s, QORsplitVerifyCheckLocal(s, n2, VT_REF));
            }
            break;
        }
        case QOR_OPC_lload: case QOR_OPC_dload:
        case QOR_OPC_lload_0: case QOR_OPC_lload_1: case QOR_OPC_lload_2: case QOR_OPC_lload_3:
        case QOR_OPC_dload_0: case QOR_OPC_dload_1: case QOR_OPC_dload_2: case QOR_OPC_dload_3: {
            int kind = op <= QOR_OPC_aload ? op : QOR_OPC_iload + (op - QOR_OPC_iload_0) / 4;
            unsigned n2 = op <= QOR_OPC_aload ? code[pc + 1] : (unsigned)(op - QOR_OPC_iload_0) % 4;
            loadPair(s, n2, kind == QOR_OPC_lload ? QOR_VTYPE_LONG : QOR_VTYPE_DOUBLE);
            break;
        }
        case QOR_OPC_istore: case QOR_OPC_fstore: case QOR_OPC_astore: case QOR_OPC_lstore: case QOR_OPC_dstore:
        case QOR_OPC_istore_0: case QOR_OPC_istore_1: case QOR_OPC_istore_2: case QOR_OPC_istore_3:
        case QOR_OPC_lstore_0: case QOR_OPC_lstore_1: case QOR_OPC_lstore_2: case QOR_OPC_lstore_3:
        case QOR_OPC_fstore_0: case QOR_OPC_fstore_1: case QOR_OPC_fstore_2: case QOR_OPC_fstore_3:
        case QOR_OPC_dstore_0: case QOR_OPC_dstore_1: case QOR_OPC_dstore_2: case QOR_OPC_dstore_3:
        case QOR_OPC_astore_0: case QOR_OPC_astore_1: case QOR_OPC_astore_2: case QOR_OPC_astore_3: {
            // Stores are decoded like loads: dstore_1 is 13 places after istore_0, giving istore +
            // 3, which is dstore, and local 1.
            int kind = op <= QOR_OPC_astore ? op : QOR_OPC_istore + (op - QOR_OPC_istore_0) / 4;
            unsigned n2 = op <= QOR_OPC_astore ? code[pc + 1] : (unsigned)(op - QOR_OPC_istore_0) % 4;
            switch (kind) {
            case QOR_OPC_istore: QORsplitVerifyPop(s, QOR_VTYPE_INT); QORsplitVerifySetLocal(s, n2, QOR_VTYPE_INT); break;
            case QOR_OPC_fstore:
                QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
                QORsplitVerifySetLocal(s, n2, QOR_VTYPE_FLOAT);
                break;
            // The popped type goes into the local unchanged, uninitialized objects included.
            case QOR_OPC_astore: QORsplitVerifySetLocal(s, n2, QORsplitVerifyPop(s, VT_REF)); break;
            case QOR_OPC_lstore:
                QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
                QORsplitVerifyPop(s, QOR_VTYPE_LONG);
                setLocalPair(s, n2, QOR_VTYPE_LONG);
                break;
            default:
                QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
                QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
                setLocalPair(s, n2, QOR_VTYPE_DOUBLE);
                break;
            }
            break;
        }
        case QOR_OPC_iinc:
            QORsplitVerifyCheckLocal(s, code[pc + 1], QOR_VTYPE_INT);
            // The type does not change, and the local was just found to be an int.
            QORsplitVerifySetLocal(s, code[pc + 1], QOR_VTYPE_INT);
            break;
        case QOR_OPC_iaload: case QOR_OPC_faload: case QOR_OPC_caload: case QOR_OPC_saload: {
            static const VType arrays[] = {QOR_VTYPE_INT + 32, QOR_VTYPE_FLOAT + 32, QOR_VTYPE_CHAR_ARRAY + 32,
                                           QOR_VTYPE_SHORT_ARRAY + 32};
            int k = op == QOR_OPC_iaload ? 0 : op == QOR_OPC_faload ? 1 : op == QOR_OPC_caload ? 2 : 3;
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            // A null array is accepted too, as null is assignable to any array word; the
            // instruction would then throw at run time.
            QORsplitVerifyPop(s, arrays[k]);
            QORsplitVerifyPush(s, k == 1 ? QOR_VTYPE_FLOAT : QOR_VTYPE_INT);
            break;
        }
        case QOR_OPC_laload:
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG + 32);
            pushWords(s, QOR_VTYPE_LONG, QOR_VTYPE_LONG2, 2);
            break;
        case QOR_OPC_daload:
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE + 32);
            pushWords(s, QOR_VTYPE_DOUBLE, QOR_VTYPE_DOUBLE2, 2);
            break;
        case QOR_OPC_baload: {
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            // Popping against Object accepts any initialized reference, and the line after it
            // narrows this to null or a byte array. Boolean arrays have the same word as byte
            // arrays; see the table at newarray.
            VType a = QORsplitVerifyPop(s, s->objectWord);
            if (a != VT_NULL && a != QOR_VTYPE_BYTE_ARRAY + 32)
                QORsplitVerifyError(s, E_BALOAD);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        }
        case QOR_OPC_aaload: {
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            VType a = QORsplitVerifyPop(s, s->objectWord);
            // An array of primitives fails here: int[] does not fit Object[], whereas int[][] does
            // because its elements are objects.
            if (a != VT_NULL && !QORsplitVerifyIsAssignable(s, a, s->objectWord + 32, nullptr))
                QORsplitVerifyError(s, E_AALOAD);
            // Removing one dimension gives the element type, so String[][] yields String[]. The
            // element of a null array is again typed as null, which fits wherever a reference is
            // wanted.
            QORsplitVerifyPush(s, a == VT_NULL ? (VType)VT_NULL : a - 32);
            break;
        }
        case QOR_OPC_iastore: case QOR_OPC_fastore: case QOR_OPC_castore: case QOR_OPC_sastore: {
            static const VType arrays[] = {QOR_VTYPE_INT + 32, QOR_VTYPE_FLOAT + 32, QOR_VTYPE_CHAR_ARRAY + 32,
                                           QOR_VTYPE_SHORT_ARRAY + 32};
            int k = op == QOR_OPC_iastore ? 0 : op == QOR_OPC_fastore ? 1 : op == QOR_OPC_castore ? 2 : 3;
            QORsplitVerifyPop(s, k == 1 ? QOR_VTYPE_FLOAT : QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, arrays[k]);
            break;
        }
        case QOR_OPC_lastore:
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG + 32);
            break;
        case QOR_OPC_dastore:
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE + 32);
            break;
        case QOR_OPC_bastore: {
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            VType a = QORsplitVerifyPop(s, s->objectWord);
            if (a != VT_NULL && a != QOR_VTYPE_BYTE_ARRAY + 32)
                QORsplitVerifyError(s, E_BASTORE);
            break;
        }
        case QOR_OPC_aastore: {
            // The value must be an initialized reference and the array must hold references; their
            // classes are not compared.
            VType v = QORsplitVerifyPop(s, s->objectWord);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            VType a = QORsplitVerifyPop(s, s->objectWord + 32);
            // Whether the array can hold the value is the store's run-time
            // check (legal code may store through a less precise type and
            // raise ArrayStoreException).
            (void)v;
            (void)a;
            break;
        }
        case QOR_OPC_pop: QORsplitVerifyPopOneWord(s); break;
        case QOR_OPC_pop2: {
            VType w1, w2;
            // Takes one two-word value or two one-word values and drops them; the words themselves
            // are not needed.
            popWordPair(s, &w1, &w2);
            break;
        }
        case QOR_OPC_dup: {
            VType w = QORsplitVerifyPopOneWord(s);
            pushEach(s, {w, w});
            break;
        }
        case QOR_OPC_dup_x1: {
            // In the stack operations w1 is the word that was on top, w2 the one below it, and so
            // on. Each pushes its result from the bottom up, and the push checks that the extra
            // words fit maxStack.
            VType w1 = QORsplitVerifyPopOneWord(s);
            VType w2 = QORsplitVerifyPopOneWord(s);
            pushEach(s, {w1, w2, w1});
            break;
        }
        case QOR_OPC_dup_x2: {
            VType w1 = QORsplitVerifyPopOneWord(s);
            VType w2, w3;
            // The two words below the top are taken as a unit, so a long may lie there. From
            // bottom to top, LONG, LONG2, INT becomes INT, LONG, LONG2, INT.
            popWordPair(s, &w2, &w3);
            pushEach(s, {w1, w3, w2, w1});
            break;
        }
        case QOR_OPC_dup2: {
            VType w1, w2;
            popWordPair(s, &w1, &w2);
            pushEach(s, {w2, w1, w2, w1});
            break;
        }
        case QOR_OPC_dup2_x1: {
            VType w1, w2;
            popWordPair(s, &w1, &w2);
            VType w3 = QORsplitVerifyPopOneWord(s);
            // With an int below a long, the stack INT, LONG, LONG2 becomes LONG, LONG2, INT, LONG,
            // LONG2.
            pushEach(s, {w2, w1, w3, w2, w1});
            break;
        }
        case QOR_OPC_dup2_x2: {
            VType w1, w2, w3, w4;
            // Each pair is checked for itself, so all four mixes of one long and two single words
            // are covered, and a pair border that cuts a long in two is refused.
            popWordPair(s, &w1, &w2);
            popWordPair(s, &w3, &w4);
            pushEach(s, {w2, w1, w4, w3, w2, w1});
            break;
        }
        case QOR_OPC_swap: {
            VType w1 = QORsplitVerifyPopOneWord(s);
            VType w2 = QORsplitVerifyPopOneWord(s);
            pushEach(s, {w1, w2});
            break;
        }
        case QOR_OPC_iadd: case QOR_OPC_isub: case QOR_OPC_imul: case QOR_OPC_idiv: case QOR_OPC_irem:
        case QOR_OPC_ishl: case QOR_OPC_ishr: case QOR_OPC_iushr: case QOR_OPC_iand: case QOR_OPC_ior:
        case QOR_OPC_ixor:
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_ladd: case QOR_OPC_lsub: case QOR_OPC_lmul: case QOR_OPC_ldiv: case QOR_OPC_lrem:
        case QOR_OPC_land: case QOR_OPC_lor: case QOR_OPC_lxor:
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            pushWords(s, QOR_VTYPE_LONG, QOR_VTYPE_LONG2, 2);
            break;
        case QOR_OPC_lshl: case QOR_OPC_lshr: case QOR_OPC_lushr:
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            pushWords(s, QOR_VTYPE_LONG, QOR_VTYPE_LONG2, 2);
            break;
        case QOR_OPC_fadd: case QOR_OPC_fsub: case QOR_OPC_fmul: case QOR_OPC_fdiv: case QOR_OPC_frem:
            QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
            QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
            QORsplitVerifyPush(s, QOR_VTYPE_FLOAT);
            break;
        case QOR_OPC_dadd: case QOR_OPC_dsub: case QOR_OPC_dmul: case QOR_OPC_ddiv: case QOR_OPC_drem:
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
            pushWords(s, QOR_VTYPE_DOUBLE, QOR_VTYPE_DOUBLE2, 2);
            break;
        case QOR_OPC_ineg: case QOR_OPC_i2b: case QOR_OPC_i2c: case QOR_OPC_i2s:
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_fneg:
            QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
            QORsplitVerifyPush(s, QOR_VTYPE_FLOAT);
            break;
        case QOR_OPC_lneg:
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            pushWords(s, QOR_VTYPE_LONG, QOR_VTYPE_LONG2, 2);
            break;
        case QOR_OPC_dneg:
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
            pushWords(s, QOR_VTYPE_DOUBLE, QOR_VTYPE_DOUBLE2, 2);
            break;
        case QOR_OPC_i2l: case QOR_OPC_i2f: case QOR_OPC_i2d: case QOR_OPC_l2i: case QOR_OPC_l2f:
        case QOR_OPC_l2d: case QOR_OPC_f2i: case QOR_OPC_f2l: case QOR_OPC_f2d: case QOR_OPC_d2i:
        case QOR_OPC_d2l: case QOR_OPC_d2f: {
            // Source and target kinds: 0 int, 1 long, 2 float, 3 double.
            static const uint8_t from[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
            static const uint8_t to[] = {1, 2, 3, 0, 2, 3, 0, 1, 3, 0, 1, 2};
            static const VType first[] = {QOR_VTYPE_INT, QOR_VTYPE_LONG, QOR_VTYPE_FLOAT, QOR_VTYPE_DOUBLE};
            // The conversion opcodes are consecutive from i2l on, so the distance indexes both
            // tables. l2d is at 5, where from gives 1 (long) and to gives 3 (double).
            int k = op - QOR_OPC_i2l;
            // Kinds 1 and 3 are two words wide. Their second half, the first half's tag plus 1, is
            // on top and is popped first.
            if (from[k] == 1 || from[k] == 3)
                QORsplitVerifyPop(s, first[from[k]] + 1);
            QORsplitVerifyPop(s, first[from[k]]);
            // For a one-word target the second argument is meaningless and is not pushed.
            pushWords(s, first[to[k]], first[to[k]] + 1, (to[k] == 1 || to[k] == 3) ? 2 : 1);
            break;
        }
        case QOR_OPC_lcmp:
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
            QORsplitVerifyPop(s, QOR_VTYPE_LONG);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_fcmpl: case QOR_OPC_fcmpg:
            QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
            QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_dcmpl: case QOR_OPC_dcmpg:
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
            QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_ifeq: case QOR_OPC_ifne: case QOR_OPC_iflt: case QOR_OPC_ifge: case QOR_OPC_ifgt:
        case QOR_OPC_ifle:
            // Operands are popped before the branch is matched, since the target's frame describes
            // the stack without them.
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            // Offsets count from the branch opcode itself and are signed: the bytes FF FD at pc 10
            // lead to 7.
            branch(s, (int32_t)pc + (int16_t)QORopU2(code + pc + 1));
            break;
        case QOR_OPC_if_icmpeq: case QOR_OPC_if_icmpne: case QOR_OPC_if_icmplt: case QOR_OPC_if_icmpge:
        case QOR_OPC_if_icmpgt: case QOR_OPC_if_icmple:
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            branch(s, (int32_t)pc + (int16_t)QORopU2(code + pc + 1));
            break;
        case QOR_OPC_if_acmpeq: case QOR_OPC_if_acmpne:
            // VT_REF lets references that are not yet constructed be compared as well.
            QORsplitVerifyPop(s, VT_REF);
            QORsplitVerifyPop(s, VT_REF);
            branch(s, (int32_t)pc + (int16_t)QORopU2(code + pc + 1));
            break;
        case QOR_OPC_ifnull: case QOR_OPC_ifnonnull:
            QORsplitVerifyPop(s, VT_REF);
            branch(s, (int32_t)pc + (int16_t)QORopU2(code + pc + 1));
            break;
        case QOR_OPC_goto:
            branch(s, (int32_t)pc + (int16_t)QORopU2(code + pc + 1));
            noFallThrough = true;
            break;
        case QOR_OPC_goto_w:
            branch(s, (int32_t)pc + QORopS4(code + pc + 1));
            noFallThrough = true;
            break;
        case QOR_OPC_tableswitch: case QOR_OPC_lookupswitch: {
            s->hasSwitch = true;
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            // Switch operands begin at the next multiple of 4 after the opcode, counted from the
            // start of the code, and the bytes skipped must be zero. For a switch at 5 the
            // operands start at 8, and bytes 6 and 7 are checked.
            uint32_t aligned = (pc + 4) & ~3u;
            for (uint32_t p = pc + 1; p < aligned; p++)
                if (code[p] != 0)
                    QORsplitVerifyError(s, E_PADDING);
            const uint8_t* t = code + aligned;
            branch(s, (int32_t)pc + QORopS4(t));
            if (op == QOR_OPC_tableswitch) {
                // The subtraction is done in 64 bits so that extreme bounds cannot overflow. Low 1
                // and high 3 give 3 cases. The length computed earlier has limited the table's
                // size and placed it inside the code.
                int64_t cases = (int64_t)QORopS4(t + 8) - QORopS4(t + 4) + 1;
                for (int64_t k = 0; k < cases; k++)
                    branch(s, (int32_t)pc + QORopS4(t + 12 + 4 * k));
            } else {
                uint32_t pairs = (uint32_t)QORopS4(t + 4);
                // Keys must rise strictly, so a duplicate is an error too. Starting at 1 makes an
                // empty table or a single pair pass without a comparison.
                for (uint32_t k = 1; k < pairs; k++)
                    if (QORopS4(t + 8 + 8 * (k - 1)) >= QORopS4(t + 8 + 8 * k))
                        QORsplitVerifyError(s, E_LOOKUPSWITCH);
                for (uint32_t k = 0; k < pairs; k++)
                    branch(s, (int32_t)pc + QORopS4(t + 12 + 8 * k));
            }
            noFallThrough = true;
            break;
        }
        case QOR_OPC_ireturn: case QOR_OPC_lreturn: case QOR_OPC_freturn: case QOR_OPC_dreturn:
        case QOR_OPC_areturn: {
            VType w;
            switch (op) {
            case QOR_OPC_ireturn: w = QORsplitVerifyPop(s, QOR_VTYPE_INT); break;
            case QOR_OPC_freturn: w = QORsplitVerifyPop(s, QOR_VTYPE_FLOAT); break;
            case QOR_OPC_lreturn: QORsplitVerifyPop(s, QOR_VTYPE_LONG2); w = QORsplitVerifyPop(s, QOR_VTYPE_LONG); break;
            case QOR_OPC_dreturn:
                QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
                w = QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
                break;
            // Expecting Object keeps a method from returning an object that has not been
            // constructed.
            default: w = QORsplitVerifyPop(s, s->objectWord); break;
            }
            if (s->returnType == QOR_VTYPE_VOID)
                QORsplitVerifyError(s, E_VOID_RETURNS);
            // ireturn serves all the narrow integer types, whose return type was already reduced
            // to int.
            if (!(w == s->returnType || QORsplitVerifyIsAssignable(s, w, s->returnType, nullptr)))
                QORsplitVerifyError(s, E_RETURN_TYPE);
            noFallThrough = true;
            break;
        }
        case QOR_OPC_return:
            if (s->returnType != QOR_VTYPE_VOID)
                QORsplitVerifyError(s, E_NO_VALUE);
            // A constructor may not return normally before this has been constructed. It may still
            // leave by throwing.
            if (s->constructor && s->thisUninit)
                QORsplitVerifyError(s, E_INIT_NOT_INIT);
            noFallThrough = true;
            break;
        case QOR_OPC_getstatic: case QOR_OPC_putstatic: case QOR_OPC_getfield: case QOR_OPC_putfield:
            field(s, op, pc);
            break;
        case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokestatic:
        case QOR_OPC_invokeinterface:
            invoke(s, op, pc);
            break;
        case QOR_OPC_new: {
            VType w = classEntryWord(s, QORopU2(code + pc + 1));
            // new cannot create arrays; those have instructions of their own.
            if (vdepth(w) > 0)
                QORsplitVerifyError(s, E_CLASS_ENTRY);
            // Remembers the site, so that frames naming this offset in an uninitialized type can
            // be confirmed once the walk is over.
            s->newSites[pc / 8] |= (uint8_t)(1u << (pc % 8));
            // The new object's type carries the offset of this instruction. For a new at 4 the
            // upper half is 4, and the constructor call finds the class again through it.
            QORsplitVerifyPush(s, (pc << 16) | QOR_VTYPE_UNINIT);
            break;
        }
        case QOR_OPC_newarray: {
            // Indexed by the instruction's type operand; only 4 to 11 are valid, and the first
            // four entries just fill the gap. Operands 4 (boolean) and 8 (byte) share a word,
            // because baload and bastore serve both kinds of array.
            static const VType types[12] = {0, 0, 0, 0, 13 + 32, 15 + 32, 3 + 32, 4 + 32, 13 + 32, 14 + 32, 2 + 32, 6 + 32};
            unsigned t = code[pc + 1];
            if (t < 4 || t > 11)
                QORsplitVerifyError(s, E_OPCODE);
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            QORsplitVerifyPush(s, types[t]);
            break;
        }
        case QOR_OPC_anewarray: {
            VType w = classEntryWord(s, QORopU2(code + pc + 1));
            QORsplitVerifyPop(s, QOR_VTYPE_INT);
            // One dimension more than the named class: for String the result is String[], and for
            // int[] it is int[][].
            QORsplitVerifyPush(s, w + 32);
            break;
        }
        case QOR_OPC_multianewarray: {
            VType w = classEntryWord(s, QORopU2(code + pc + 1));
            unsigned dims = code[pc + 3];
            // The class entry names the full array type, and only as many dimensions as it has can
            // be given. For int[][][], 1 to 3 counts are allowed.
            if (dims < 1 || dims > vdepth(w))
                QORsplitVerifyError(s, E_MULTIANEWARRAY);
            for (unsigned k = 0; k < dims; k++)
                QORsplitVerifyPop(s, QOR_VTYPE_INT);
            // The result has the full type even when fewer dimensions were given.
            QORsplitVerifyPush(s, w);
            break;
        }
        case QOR_OPC_arraylength: {
            VType a = QORsplitVerifyPop(s, s->objectWord);
            // A plain Object fits the pop above but has no length, so only null and arrays go on.
            if (!(a == VT_NULL || vdepth(a) > 0))
                QORsplitVerifyError(s, E_ARRAYLENGTH);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        }
        case QOR_OPC_athrow:
            // null is accepted, as it is assignable to any class.
            QORsplitVerifyPop(s, s->throwableWord);
            noFallThrough = true;
            break;
        case QOR_OPC_checkcast: {
            VType w = classEntryWord(s, QORopU2(code + pc + 1));
            // Any initialized reference may be cast; whether the cast succeeds is decided at run
            // time, and from here on the value has the named type.
            QORsplitVerifyPop(s, s->objectWord);
            QORsplitVerifyPush(s, w);
            break;
        }
        case QOR_OPC_instanceof:
            (void)classEntryWord(s, QORopU2(code + pc + 1));
            QORsplitVerifyPop(s, s->objectWord);
            QORsplitVerifyPush(s, QOR_VTYPE_INT);
            break;
        case QOR_OPC_monitorenter: case QOR_OPC_monitorexit:
            QORsplitVerifyPop(s, s->objectWord);
            break;
        case QOR_OPC_wide: {
            // The widened opcode follows the prefix, then a 16-bit local index. The length check
            // has made sure these bytes, and the constant of a wide iinc, are present.
            int wop = code[pc + 1];
            unsigned index = QORopU2(code + pc + 2);
            switch (wop) {
            case QOR_OPC_iload:
                QORsplitVerifyCheckLocal(s, index, QOR_VTYPE_INT);
                QORsplitVerifyPush(s, QOR_VTYPE_INT);
                break;
            case QOR_OPC_fload:
                QORsplitVerifyCheckLocal(s, index, QOR_VTYPE_FLOAT);
                QORsplitVerifyPush(s, QOR_VTYPE_FLOAT);
                break;
            case QOR_OPC_lload: loadPair(s, index, QOR_VTYPE_LONG); break;
            case QOR_OPC_dload: loadPair(s, index, QOR_VTYPE_DOUBLE); break;
            case QOR_OPC_aload: QORsplitVerifyPush(s, QORsplitVerifyCheckLocal(s, index, VT_REF)); break;
            case QOR_OPC_istore: QORsplitVerifyPop(s, QOR_VTYPE_INT); QORsplitVerifySetLocal(s, index, QOR_VTYPE_INT); break;
            case QOR_OPC_fstore:
                QORsplitVerifyPop(s, QOR_VTYPE_FLOAT);
                QORsplitVerifySetLocal(s, index, QOR_VTYPE_FLOAT);
                break;
            case QOR_OPC_astore: QORsplitVerifySetLocal(s, index, QORsplitVerifyPop(s, VT_REF)); break;
            case QOR_OPC_lstore:
                QORsplitVerifyPop(s, QOR_VTYPE_LONG2);
                QORsplitVerifyPop(s, QOR_VTYPE_LONG);
                setLocalPair(s, index, QOR_VTYPE_LONG);
                break;
            case QOR_OPC_dstore:
                QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE2);
                QORsplitVerifyPop(s, QOR_VTYPE_DOUBLE);
                setLocalPair(s, index, QOR_VTYPE_DOUBLE);
                break;
            case QOR_OPC_iinc:
                QORsplitVerifyCheckLocal(s, index, QOR_VTYPE_INT);
                QORsplitVerifySetLocal(s, index, QOR_VTYPE_INT);
                break;
            default:
                QORsplitVerifyError(s, E_OPCODE);
            }
            break;
        }
        default:
            // Opcodes without a case end here, among them jsr and ret: subroutines are not
            // accepted in code checked against frames.
            QORsplitVerifyError(s, E_OPCODE);
        }
        (void)current;
        prev = pc;
        pc = next;
    }
}

// ---- Drivers ------------------------------------------------------------------------------------

static bool isVerifiable(const QORMethodBlock* mb) {
    unsigned access = QORmethodAccess(mb);
    unsigned invoker = QORmethodInvoker(mb);
    return !(access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) && invoker != QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS &&
           invoker != QOR_INVOKER_MIRANDA_ABSTRACT && QORmethodCode(mb) != nullptr;
}

// The walk inside the error exit's scope; out of line so that none of its
// locals live across the jump.
__attribute__((noinline)) static void verifyMethodBody(St* s, QORMethodBlock* mb) {
    QORsplitVerifyCode(s, mb);
    QORVerifierStackMaps* m = s->maps;
    if (m != nullptr) {
        unsigned length = QORmethodCode(mb)->codeLength;
        // This has to wait until the walk is over, since a frame may name a new instruction that
        // comes later in the code.
        for (unsigned i = 0; i < m->frameCount; i++) {
            QORVerifierFrame* f = QORsplitVerifyFrameAt(m, i);
            for (unsigned k = 0; k < (unsigned)f->localCount + f->stackCount; k++) {
                VType t = f->types[k];
                if (vtag(t) != QOR_VTYPE_UNINIT || vdepth(t) != 0)
                    continue;
                uint32_t p = vclass(t);
                // The offset is tested against the code length first, because the bitmap covers
                // only that many bits.
                if (p >= length || !(s->newSites[p / 8] & (1u << (p % 8))))
                    QORsplitVerifyError(s, E_NEW_SITE);
            }
        }
    }
}

// Verifies one method and returns 0 or the error code. The arrays were sized for the largest
// method, so only the part this method uses is cleared.
static int QORsplitVerifyMethod(St* s, QORClassBlock* cb, QORMethodBlock* mb) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    s->maxLocals = mi->maxLocals;
    // The operand stack's size is recovered from the frame capacity. QORsplitVerifyClass uses the
    // same formula to size the arrays, so the two must change together.
    s->maxStack = (uint16_t)(mi->frameCapacity - mi->maxLocals - 8);
    memset(s->stack, 0, (size_t)s->maxStack * sizeof(VType));
    memset(s->locals, 0, (size_t)s->maxLocals * sizeof(VType));
    // One bit per code byte, rounded up to whole bytes. A bit left over from the previous method
    // would confirm a site that this one does not have.
    memset(s->newSites, 0, ((size_t)mi->codeLength + 7) / 8);
    s->hasSwitch = false;
    s->depth = 0;
    // The jump target is set before anything that can report an error. After a jump only s is
    // used, which has not changed since, and code_ is in heap memory, so both still hold their
    // values.
    if (setjmp(s->exit) != 0)
        return s->code_;
    s->mb = mb;
    s->code = QORmethodInfoCode(mi);
    s->cpCount = cb->constantPoolCount;
    // A method may have no maps at all. Then branches, covered instructions and code after a jump
    // fail for want of a frame, and only straight-line code passes.
    s->maps = QORsplitVerifyFindStackMaps(cb, mb->memberID);
    s->constructor = nameIs(mb->memberID, QORglobals.initMemberID);
    verifyMethodBody(s, mb);
    // Written only after the method has passed, so a rejected method's flags stay as they were.
    if (s->hasSwitch)
        mi->codeFlags |= QOR_CODE_HAS_SWITCH;
    return 0;
}

// The flag is a read-modify-write on the class block, done between entering and leaving the
// GC-unsafe state. The result of the enter call goes back to the leave call.
static void setVerified(QORExecutionEnv* ee, QORClassBlock* cb) {
    bool entered = QORcsEnterUnsafe(ee);
    cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_VERIFIED);
    QORcsLeaveUnsafe(ee, entered);
}

// Verifies a class and returns 0 or the code of the first error. All ways out release the class's
// stack maps, so a second call finds the class either marked as verified or without its maps.
int QORsplitVerifyClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    // A class without methods has nothing to check and is marked at once.
    if (cb->methodCount == 0 || (cb->stateFlags & QOR_CLASS_STATE_VERIFIED)) {
        setVerified(ee, cb);
        QORsplitVerifyFreeStackMaps(cb);
        return 0;
    }
    // A first pass over the methods finds the largest stack, locals and code, so that one
    // allocation serves them all.
    unsigned maxLocals = 0, maxStack = 0, maxCode = 0;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (!isVerifiable(mb))
            continue;
        QORJavaMethodInfo* mi = QORmethodCode(mb);
        unsigned stack = (uint16_t)(mi->frameCapacity - mi->maxLocals - 8);
        if (mi->maxLocals > maxLocals)
            maxLocals = mi->maxLocals;
        if (stack > maxStack)
            maxStack = stack;
        if (mi->codeLength > maxCode)
            maxCode = mi->codeLength;
    }
    // The state comes first, then the stack, the locals and the bitmap. The 32-bit words precede
    // the bytes, which keeps them aligned, and the rounding leaves the bitmap at least as large as
    // the clearing in QORsplitVerifyMethod needs.
    size_t bytes = sizeof(St) + ((size_t)maxStack + maxLocals) * sizeof(VType) + ((size_t)maxCode + 31) / 8;
    St* s = (St*)calloc(1, bytes);
    if (s == nullptr) {
        // An exception that is already pending is kept and not replaced.
        if (!QORexceptionIsPending(ee))
            QORthrowVerifyError(ee, "%C: Out of memory", cb);
        QORsplitVerifyFreeStackMaps(cb);
        return QOR_SPLIT_NO_MEMORY;
    }
    s->ee = ee;
    s->cb = cb;
    s->stack = (VType*)(s + 1);
    s->locals = s->stack + maxStack;
    s->newSites = (uint8_t*)(s->locals + maxLocals);
    // The well-known classes are turned into type words once, so the walk can compare against them
    // by plain equality.
    s->objectWord = vclassWord(QORclassWellKnownClass(QOR_WKC_OBJECT)->classTypeID & 0xFFFF);
    s->throwableWord = vclassWord(QORclassWellKnownClass(QOR_WKC_THROWABLE)->classTypeID & 0xFFFF);
    s->cloneableWord = vclassWord(QORclassWellKnownClass(QOR_WKC_CLONEABLE)->classTypeID & 0xFFFF);
    s->serializableWord = vclassWord(QORclassWellKnownClass(QOR_WKC_SERIALIZABLE)->classTypeID & 0xFFFF);
    // The numbers are the lengths of the names.
    int32_t stringID = QORtypeidLookupClassID(ee, "java/lang/String", 16);
    int32_t classID = QORtypeidLookupClassID(ee, "java/lang/Class", 15);
    s->stringWord = vclassWord((uint32_t)stringID & 0xFFFF);
    s->classWord = vclassWord((uint32_t)classID & 0xFFFF);
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (!isVerifiable(mb))
            continue;
        int code = QORsplitVerifyMethod(s, cb, mb);
        if (code != 0) {
            // An assignability question may have loaded a class and failed with an exception of
            // its own. That one stays as the result, and neither a verify error nor a failure
            // record is made then.
            bool thrown = !QORexceptionIsPending(ee);
            if (thrown)
                QORthrowVerifyError(ee, "%C.%M: %s", cb, mb, QORsplitVerifyErrorText(code));
            QORsplitVerifyFreeStackMaps(cb);
            // The same text is formatted again for the record. It goes into a fixed buffer, whose
            // size is passed along.
            if (thrown) {
                char message[512];
                QORformatString(message, sizeof message, "%C.%M: %s", cb, mb, QORsplitVerifyErrorText(code));
                QORverifyFailureRecord(cb, QOR_VERIFY_FAILURE_VERIFY_ERROR, message);
            }
            free(s);
            return code;
        }
    }
    // Reached only when all methods have passed; the flag lets later calls skip the work.
    setVerified(ee, cb);
    QORsplitVerifyFreeStackMaps(cb);
    free(s);
    return 0;
}
