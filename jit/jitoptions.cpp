// jitoptions.cpp: the -Xjit option table, its binding to a JIT group, the
// compile policy and the per-depth inlining thresholds. Target-neutral.
#include "jit/jit.h"
#include "jit/jitoptions.h"

#include "runtime/console.h"

#include <cstdlib>

// ---- Option table ---------------------------------------------------------------

static const char* const kCompileNames[] = {"none", "all", "policy"};
static_assert(QOR_JIT_COMPILE_NONE == 0 && QOR_JIT_COMPILE_ALL == 1 && QOR_JIT_COMPILE_POLICY == 2,
              "compile values are the indices of kCompileNames");

// "default" and "all" select the same bits, and "none" contributes no bit.
static const QOROptionFlagName kInlineNames[] = {
    {"none", 0},
    {"default", QOR_JIT_INLINE_DEFAULT},
    {"all", QOR_JIT_INLINE_DEFAULT},
    {"virtual", QOR_JIT_INLINE_VIRTUAL},
    {"nonvirtual", QOR_JIT_INLINE_NONVIRTUAL},
    {"vhints", QOR_JIT_INLINE_VHINTS},
    {"ihints", QOR_JIT_INLINE_IHINTS},
    {"Xvsync", QOR_JIT_INLINE_XVSYNC},
    {"Xnvsync", QOR_JIT_INLINE_XNVSYNC},
    {"Xdopriv", QOR_JIT_INLINE_XDOPRIV},
};

// jitoptions.def is expanded twice. This first pass builds the table rows and drops the field f;
// the second keeps only f. Both follow the order of the .def file, so index i means the same
// option in each array.
#define QOR_JIT_INT(n, f, d, lo, hi, def) QOR_OPT_ROW_INT(n, d, lo, hi, def, nullptr),
#define QOR_JIT_BOOL(n, f, d, def) QOR_OPT_ROW_BOOL(n, d, def, nullptr),
#define QOR_JIT_PERCENT(n, f, d, lo, hi, def) QOR_OPT_ROW_PERCENT(n, d, lo, hi, def, nullptr),
#define QOR_JIT_CHOICE(n, f, d, names, def) QOR_OPT_ROW_CHOICE(n, d, names, def, nullptr),
#define QOR_JIT_FLAGS(n, f, d, pairs, def) QOR_OPT_ROW_FLAGS(n, d, pairs, def, nullptr),
QOROptionDesc QORJIToptionTable[] = {
#include "jit/jitoptions.def"
    QOR_OPT_ROW_END,
};
#undef QOR_JIT_INT
#undef QOR_JIT_BOOL
#undef QOR_JIT_PERCENT
#undef QOR_JIT_CHOICE
#undef QOR_JIT_FLAGS

#define QOR_JIT_FIELD(f) offsetof(QORJITGlobals, f),
#define QOR_JIT_INT(n, f, d, lo, hi, def) QOR_JIT_FIELD(f)
#define QOR_JIT_BOOL(n, f, d, def) QOR_JIT_FIELD(f)
#define QOR_JIT_PERCENT(n, f, d, lo, hi, def) QOR_JIT_FIELD(f)
#define QOR_JIT_CHOICE(n, f, d, names, def) QOR_JIT_FIELD(f)
#define QOR_JIT_FLAGS(n, f, d, pairs, def) QOR_JIT_FIELD(f)
static const size_t kFieldOffsets[] = {
#include "jit/jitoptions.def"
};
#undef QOR_JIT_FIELD
#undef QOR_JIT_INT
#undef QOR_JIT_BOOL
#undef QOR_JIT_PERCENT
#undef QOR_JIT_CHOICE
#undef QOR_JIT_FLAGS

static_assert(QOR_ARRAY_LENGTH(kFieldOffsets) == QOR_JIT_OPTION_COUNT, "18 -Xjit options");
// The end row has no field to bind, hence the extra one: 18 offsets against 19 rows.
static_assert(QOR_ARRAY_LENGTH(kFieldOffsets) + 1 == sizeof(QORJIToptionTable) / sizeof(QOROptionDesc),
              "one offset per row of the table");

// ---- Binding, policy and thresholds -------------------------------------------------

void QORJITbindOptionTable(QORJITGlobals* jit) {
    // The table is global and holds one set of destinations, so binding another group redirects
    // all later parsing to that group. The loop stops before the end row.
    for (size_t i = 0; i < QOR_ARRAY_LENGTH(kFieldOffsets); i++)
        QORJIToptionTable[i].destination = (char*)jit + kFieldOffsets[i];
}

int QORJITparseOptions(QORJITGlobals* jit, const char* optionText) {
    jit->XregisterLocals = 1;
    jit->XregisterPhis = 1;
    jit->XcompilingCausesClassLoading = 0;
    jit->compiling = 0;
    jit->destroyed = 0;
    if (!QORoptAppendList(&jit->options, optionText)) return 0;
    // Must precede the processing step, which stores the values through the destinations set here.
    QORJITbindOptionTable(jit);
    if (!QORoptProcessTable(QORJIToptionTable, "-Xjit", &jit->options)) {
        QORJITprintOptionsHelp();
        return 0;
    }
    return 1;
}

// Runs between parsing and QORJITbuildInliningThresholds: it overrides parsed values, and the
// thresholds are computed from the resulting climit.
void QORJITapplyCompilePolicy(QORJITGlobals* jit) {
    if (jit->compile == QOR_JIT_COMPILE_NONE) {
        jit->climit = 1000;
        jit->icost = 0;
        jit->mcost = 0;
        jit->bcost = 0;
    } else if (jit->compile == QOR_JIT_COMPILE_ALL) {
        // With climit 0 every inlining threshold also becomes 0.
        jit->climit = 0;
    }
}

int QORJITbuildInliningThresholds(QORJITGlobals* jit) {
    // A depth of zero or less still gives one entry, so t[0] exists.
    int32_t n = jit->maxInliningDepth > 0 ? jit->maxInliningDepth : 1;
    int32_t* t = (int32_t*)malloc((size_t)n * sizeof(int32_t));
    if (t == nullptr) return 0;
    // Widened to 64 bits because the product below reaches climit * 2500 at depth 5, which
    // overflows 32 bits for a climit above 858993.
    int64_t climit = jit->climit;
    for (int32_t d = 0; d < n; d++) {
        if (d <= 5) {
            // The threshold falls with the square of the depth. For climit 1000, depth 0 gives
            // 1000, depth 1 gives 1000 - 27 = 973, depth 3 gives 750 and depth 5 gives 306. At
            // depth 6 the formula would reach 0, so deeper levels reuse the value of depth 5.
            int64_t v = climit - climit * d * d * 100 / 3600;
            t[d] = (int32_t)(v > 0 ? v : 0);
        } else {
            // t[5] is already filled, because the loop runs upwards.
            t[d] = t[5];
        }
    }
    // The old array is released only once the new one is complete, so a failed allocation leaves
    // the previous thresholds in place. The field must therefore be null or a malloc result on
    // entry.
    free(jit->inliningThresholds);
    jit->inliningThresholds = t;
    return 1;
}

void QORJITprintOptionsHelp(void) {
    QORconsolePrintf("Valid -Xjit options include:\n");
    QORoptPrintUsage(QORJIToptionTable);
}
