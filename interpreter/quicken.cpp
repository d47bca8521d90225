// quicken.cpp: the run-time quickener.
#include "interpreter/quicken.h"

#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "classes/quickrule.h"
#include "interpreter/interp-internal.h"
#include "runtime/compiler.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"
#include "runtime/object.h"

// ---- Helpers -------------------------------------------------------------------------

static inline bool classReady(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Apart from its two low flag bits, the word is compared with this thread's ee. A match counts
    // as ready, so code running inside a class's own initialiser can go on using that class
    // instead of asking for it to be initialised again.
    QORWord w = __atomic_load_n(QORclassInitWordPtr(cb), __ATOMIC_ACQUIRE);
    return (w & QOR_INIT_INITIALIZED) != 0 || (w & ~(QORWord)3) == (QORWord)ee;
}

// Stricter than classReady: a class this thread is still initialising is not counted. The
// selection passes this answer to the quick-form rules, so a form chosen during initialisation can
// differ from one chosen after it.
static inline bool classInitialised(QORClassBlock* cb) {
    return (__atomic_load_n(QORclassInitWordPtr(cb), __ATOMIC_ACQUIRE) & QOR_INIT_INITIALIZED) != 0;
}

// A pool without a type table yields tag 0. entryResolved treats every entry of such a pool as
// resolved, so the two helpers must keep agreeing on that case.
static inline unsigned entryTag(const QORConstantPool* cp, unsigned index) {
    return QORcpEntryTypes(cp) == nullptr ? 0 : QORcpEntryTag(cp, index);
}

// Whether entry index is resolved. Another thread may resolve it at any
// moment: the acquiring load orders the read of the entry's word after it,
// so a resolved type byte is never paired with the unresolved word.
static inline bool entryResolved(const QORConstantPool* cp, unsigned index) {
    const uint8_t* t = QORcpEntryTypes(cp);
    return t == nullptr || (__atomic_load_n(&t[index], __ATOMIC_ACQUIRE) & QOR_CP_RESOLVED) != 0;
}

// The class of the method running on the thread's top frame.
static QORClassBlock* currentClass(QORExecutionEnv* ee) {
    QORMethodBlock* mb = QORcompiler.currentMethod(ee);
    return mb != nullptr ? QORmethodGetClassBlock(mb) : nullptr;
}

// Whether mb is <init> of java.lang.Object (the root class).
static bool isObjectInit(QORMethodBlock* mb) {
    QORClassBlock* cb = QORmethodGetClassBlock(mb);
    // Name IDs sit in the upper 16 bits of a member ID, and the lower 16 bits are what the field
    // cases pass on as the type. The interface test is needed because a missing superclass alone
    // is not taken as proof of the root class.
    return QORmethodNameID(mb) == (uint16_t)(QORglobals.initMemberID >> 16) && cb->superClass == 0 &&
           !QORclassIsInterface(cb);
}

static int formResult(uint8_t buf[3], QORQuickForm f) {
    // Operand bytes are copied only when the rule changes them. Otherwise the caller can publish
    // the rewrite with a single byte store, and the pool index stays in the instruction.
    buf[0] = f.opcode;
    if (f.rewritesOperands) {
        buf[1] = f.op1;
        buf[2] = f.op2;
        return QOR_QUICKEN_WRITE_ALL;
    }
    return QOR_QUICKEN_WRITE_OPCODE;
}

// ---- Selection --------------------------------------------------------------------------

int QORquickenSelectOpcode(QORExecutionEnv* ee, uint8_t buf[3], const uint8_t* pc, QORConstantPool* cp,
                           QORClassBlock** classCell, int lockedRead) {
    // The three-byte writer in QORquickenOpcode holds this lock too. Without it a reader could
    // pair the old opcode with new operand bytes and use, for example, a field offset as a pool
    // index.
    if (lockedRead)
        QORmicrolockAcquire(&QORglobals.quickenMicrolock);
    buf[0] = __atomic_load_n(&pc[0], __ATOMIC_ACQUIRE);
    buf[1] = pc[1];
    // A two-byte instruction such as ldc ends at pc[1], so pc[2] would belong to the next
    // instruction. Zero stands in for it.
    buf[2] = QORopLength[buf[0]] > 2 ? pc[2] : 0;
    if (lockedRead)
        QORmicrolockRelease(&QORglobals.quickenMicrolock);

    unsigned op = buf[0];
    // Another thread may have quickened the instruction since the caller fetched it. Its operands
    // may no longer be a pool index, so this must be tested before the index is formed.
    if (QORopFlags[op] & QOR_OPF_QUICK)
        return QOR_QUICKEN_DONE;
    if (!(QORopFlags[op] & QOR_OPF_CP))
        return QOR_QUICKEN_DONE;
    unsigned index = (QORopFlags[op] & QOR_OPF_CP1) ? buf[1] : QORopU2(buf + 1);

    QORClassBlock* current = currentClass(ee);
    if (!entryResolved(cp, index)) {
        if (!QORinterpResolveEntry(ee, current, cp, index))
            return QOR_QUICKEN_EXCEPTION;
    }
    // The entry's word may be read only here, after the acquiring check or a successful
    // resolution. Before that it does not yet hold the block pointer the cases below cast it to.
    QORWord entry = QORcpEntryWords(cp)[index];

    switch (op) {
    case QOR_OPC_ldc:
    case QOR_OPC_ldc_w: {
        unsigned tag = entryTag(cp, index);
        // Class constants go through QORinterpResolveConstant and keep their standard opcode, so
        // one arriving here means the caller skipped that step.
        QOR_CHECK_MSG(tag != QOR_CP_CLASS && tag != QOR_CP_RESOLVED_CLASS, "Trying to quicken ldc of type Class");
        bool wide = op == QOR_OPC_ldc_w;
        // Strings take the indirect forms and keep their index operand, so only the opcode byte
        // changes. Other constants leave the choice to the rule.
        if (tag == QOR_CP_STRING) {
            buf[0] = wide ? QOR_OPC_aldc_ind_w_quick : QOR_OPC_aldc_ind_quick;
            return QOR_QUICKEN_WRITE_OPCODE;
        }
        return formResult(buf, QORquickRuleLdc(wide, false));
    }
    case QOR_OPC_getstatic:
    case QOR_OPC_putstatic: {
        QORFieldBlock* fb = (QORFieldBlock*)entry;
        bool put = op == QOR_OPC_putstatic;
        if (!QORinterpCheckFieldStaticness(ee, fb, 1))
            return QOR_QUICKEN_EXCEPTION;
        if (put && !QORinterpCheckFinalFieldWrite(ee, fb, current))
            return QOR_QUICKEN_EXCEPTION;
        QORClassBlock* fc = QORfieldGetClassBlock(fb);
        // The staticness and final-write checks come before this test, so an illegal access raises
        // its error without first asking for the class to be initialised. After initialising, the
        // caller has to quicken again, because nothing has been rewritten yet.
        if (!classReady(ee, fc)) {
            *classCell = fc;
            return QOR_QUICKEN_NEEDS_INIT;
        }
        return formResult(buf, QORquickRuleStaticField(put, classInitialised(fc),
                                                       QORquickRuleKindOf(fb->memberID & 0xFFFF)));
    }
    case QOR_OPC_getfield:
    case QOR_OPC_putfield: {
        QORFieldBlock* fb = (QORFieldBlock*)entry;
        bool put = op == QOR_OPC_putfield;
        if (!QORinterpCheckFieldStaticness(ee, fb, 0))
            return QOR_QUICKEN_EXCEPTION;
        if (put && !QORinterpCheckFinalFieldWrite(ee, fb, current))
            return QOR_QUICKEN_EXCEPTION;
        // The rule gets the offset, the volatile flag and the kind of the type, since these decide
        // the form. Unlike the static case there is no readiness test on the declaring class.
        return formResult(buf, QORquickRuleInstanceField(put, fb->offset,
                                                         (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0,
                                                         QORquickRuleKindOf(fb->memberID & 0xFFFF)));
    }
    case QOR_OPC_invokevirtual: {
        QORMethodBlock* mb = (QORMethodBlock*)entry;
        if (!QORinterpCheckMethodStaticness(ee, mb, 0))
            return QOR_QUICKEN_EXCEPTION;
        bool finalClass = (QORmethodGetClassBlock(mb)->accessFlags & QOR_CLASS_ACC_FINAL) != 0;
        return formResult(buf, QORquickRuleInvokeVirtual((uint16_t)QORmethodAccess(mb), finalClass));
    }
    case QOR_OPC_invokespecial: {
        QORMethodBlock* mb = (QORMethodBlock*)entry;
        if (!QORinterpCheckMethodStaticness(ee, mb, 0))
            return QOR_QUICKEN_EXCEPTION;
        // -1 tells the rule that the resolved method itself is the target. Suppose C extends B
        // extends A, and C makes a super call that resolved to A.f while B overrides f: the search
        // from C finds B.f, so B.f's method table index is passed instead.
        int32_t superTarget = -1;
        if (current != nullptr && QORinterpIsSpecialSuperCall(current, mb) == 1) {
            QORMethodBlock* sm = QORinterpFindSuperclassMethod(current, mb->memberID);
            if (sm != nullptr && sm != mb)
                superTarget = sm->methodTableIndex;
        }
        return formResult(buf, QORquickRuleInvokeSpecial(superTarget, isObjectInit(mb)));
    }
    case QOR_OPC_invokestatic: {
        QORMethodBlock* mb = (QORMethodBlock*)entry;
        if (!QORinterpCheckMethodStaticness(ee, mb, 1))
            return QOR_QUICKEN_EXCEPTION;
        QORClassBlock* mc = QORmethodGetClassBlock(mb);
        if (!classReady(ee, mc)) {
            *classCell = mc;
            return QOR_QUICKEN_NEEDS_INIT;
        }
        return formResult(buf, QORquickRuleInvokeStatic(classInitialised(mc)));
    }
    case QOR_OPC_invokeinterface:
        if (!QORinterpCheckMethodStaticness(ee, (QORMethodBlock*)entry, 0))
            return QOR_QUICKEN_EXCEPTION;
        return formResult(buf, QORquickRuleSimple((uint8_t)op));
    case QOR_OPC_new: {
        QORClassBlock* cb = (QORClassBlock*)entry;
        // This check precedes the readiness test, so a class that cannot be instantiated raises
        // its error without being initialised.
        if (!QORinterpCheckInstantiable(ee, cb))
            return QOR_QUICKEN_EXCEPTION;
        if (!classReady(ee, cb)) {
            *classCell = cb;
            return QOR_QUICKEN_NEEDS_INIT;
        }
        return formResult(buf, QORquickRuleNew(classInitialised(cb)));
    }
    default: {
        QORQuickForm f = QORquickRuleSimple((uint8_t)op);
        // Opcode 0 is the rule's answer for an instruction it does not know. Writing it would
        // replace the instruction, so the check stops here instead.
        QOR_CHECK_MSG(f.opcode != 0, "constant-pool instruction without a quick form");
        return formResult(buf, f);
    }
    }
}

// ---- Rewriting ------------------------------------------------------------------------------

int QORquickenOpcode(QORExecutionEnv* ee, uint8_t* pc, QORConstantPool* cp, QORClassBlock** classCell,
                     int lockedRead) {
    QOR_ASSERT_GC_UNSAFE(ee);
    uint8_t buf[3] = {pc[0], 0, 0};
    // Selection may resolve entries, which can take long or block, so a collection must be able to
    // proceed meanwhile. Only raw bytes, code and metadata pointers are carried across the window,
    // not object references.
    QORcsBecomeGCSafe(ee);
    int r = QORquickenSelectOpcode(ee, buf, pc, cp, classCell, lockedRead);
    QORcsBecomeGCUnsafe(ee);
    if (r == QOR_QUICKEN_WRITE_OPCODE) {
        // The operands stay as they were, so no lock is needed. The release order makes the
        // resolved entry visible to a thread that acquires the new opcode.
        __atomic_store_n(&pc[0], buf[0], __ATOMIC_RELEASE);
        return QOR_QUICKEN_DONE;
    }
    if (r == QOR_QUICKEN_WRITE_ALL) {
        QORmicrolockAcquire(&QORglobals.quickenMicrolock);
        // Operands go first and the fence keeps them ahead of the opcode, so a reader that sees
        // the quick opcode also sees its operands. The opposite mix, old opcode with new operands,
        // is what the lock excludes.
        __atomic_store_n(&pc[1], buf[1], __ATOMIC_RELAXED);
        __atomic_store_n(&pc[2], buf[2], __ATOMIC_RELAXED);
        __atomic_thread_fence(__ATOMIC_RELEASE);
        __atomic_store_n(&pc[0], buf[0], __ATOMIC_RELAXED);
        QORmicrolockRelease(&QORglobals.quickenMicrolock);
        return QOR_QUICKEN_DONE;
    }
    return r;
}

// ---- ldc of class constants -----------------------------------------------------------------

int QORinterpResolveConstant(QORExecutionEnv* ee, QORWord* slot, QORConstantPool* cp, unsigned index) {
    unsigned tag = entryTag(cp, index);
    if (tag != QOR_CP_CLASS && tag != QOR_CP_RESOLVED_CLASS)
        return 0;
    if (!entryResolved(cp, index)) {
        QORcsBecomeGCSafe(ee);
        // The entry is tested again inside the window because another thread may have resolved it
        // in the meantime, which saves a second resolution.
        int ok = entryResolved(cp, index) || QORinterpResolveEntry(ee, currentClass(ee), cp, index);
        QORcsBecomeGCUnsafe(ee);
        if (!ok)
            return 0;
    }
    // The Class object is read from its cell only after the thread is GC-unsafe again. A reference
    // taken inside the window could go stale if a collection ran.
    QORClassBlock* cb = (QORClassBlock*)QORcpEntryWords(cp)[index];
    *slot = cb->classObjectCell->ref;
    return 1;
}
