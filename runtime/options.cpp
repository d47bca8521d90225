// options.cpp: the option list, the size parser and the table-driven option
// processor with its usage and value printers, and the -Xss and -Xopt parsers.
#include "runtime/options.h"

#include "runtime/console.h"
#include "runtime/globals.h"
#include "porting/threads.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// ---- Messages -------------------------------------------------------------------

static const char kOutOfMemory[] = "Out of memory while parsing options.\n";
static const char kIllegalOption[] = "Illegal %s option: \"%s\"\n";
static const char kIllegalValue[] = "Illegal value for option \"%s\": \"%s\"\n";

// ---- Option lists ---------------------------------------------------------------

int QORoptAppendList(QOROptionList* list, const char* text) {
    // A null text counts as success and leaves the list as it was. An empty text still adds one
    // item, the empty string.
    if (text == nullptr) return 1;
    size_t len = strlen(text);
    char* copy = (char*)malloc(len + 1);
    if (copy == nullptr) {
        QORconsolePrintf(kOutOfMemory);
        return 0;
    }
    // The items become pointers into this private copy, whose commas are overwritten below, so the
    // caller's text is neither changed nor kept.
    memcpy(copy, text, len + 1);

    // One more item than there are commas: "a=1,b=2" gives 2, and "a,,b" gives 3 with an empty one
    // in the middle.
    int32_t added = 1;
    for (const char* p = copy; *p != '\0'; p++)
        if (*p == ',') added++;

    // Both new arrays are obtained before the list is touched, so running out of memory leaves the
    // old list whole and usable.
    char** items = (char**)calloc((size_t)(list->count + added), sizeof(char*));
    char** texts = (char**)calloc((size_t)(list->textCount + 1), sizeof(char*));
    if (items == nullptr || texts == nullptr) {
        free(items);
        free(texts);
        free(copy);
        QORconsolePrintf(kOutOfMemory);
        return 0;
    }
    // The guards keep memcpy from being handed the null arrays of an empty list.
    if (list->count > 0) memcpy(items, list->items, (size_t)list->count * sizeof(char*));
    if (list->textCount > 0) memcpy(texts, list->texts, (size_t)list->textCount * sizeof(char*));
    texts[list->textCount] = copy;

    int32_t n = list->count;
    char* start = copy;
    for (char* p = copy;; p++) {
        if (*p == ',' || *p == '\0') {
            // Must be read before the next statement, after which a comma can no longer be told
            // from the end of the text.
            bool end = *p == '\0';
            *p = '\0';
            items[n++] = start;
            if (end) break;
            start = p + 1;
        }
    }
    QOR_ASSERT_EQ(n, list->count + added);

    // Only the old pointer arrays go. The strings stay, because the pointers copied into the new
    // arrays still refer to them.
    free(list->items);
    free(list->texts);
    list->items = items;
    list->count = n;
    list->texts = texts;
    list->textCount++;
    return 1;
}

// Frees the text copies but not the single items, which point into the middle of those copies.
// Values found in the list are invalid afterwards. The fields are reset to the empty state, so the
// list can be filled or freed again.
void QORoptFreeList(QOROptionList* list) {
    for (int32_t i = 0; i < list->textCount; i++) free(list->texts[i]);
    free(list->texts);
    free(list->items);
    list->texts = nullptr;
    list->items = nullptr;
    list->count = 0;
    list->textCount = 0;
}

// Whether item names the option name: name followed by the end or "=".
static bool itemNames(const char* item, const char* name) {
    size_t n = strlen(name);
    // The character after the name decides: for the name "stackMinSize" the item "stackMinSize=64"
    // matches and "stackMinSizes=64" does not. It is read only once the whole name has matched, so
    // the access stays inside the item.
    return strncmp(item, name, n) == 0 && (item[n] == '\0' || item[n] == '=');
}

// The last item naming name, or NULL; *bare tells whether it has no "=".
static const char* findValue(const QOROptionList* list, const char* name, bool* bare) {
    if (list == nullptr) return nullptr;
    // Searching from the end lets the later setting win: "a=1,a=2" yields "2", and text appended
    // later overrides earlier text. When nothing matches, *bare is not written, so a caller that
    // reads it must initialize it.
    for (int32_t i = list->count - 1; i >= 0; i--) {
        const char* item = list->items[i];
        if (itemNames(item, name)) {
            const char* eq = item + strlen(name);
            *bare = *eq == '\0';
            // An item without "=" is returned itself instead of NULL, so that a bare name stays
            // distinct from an option that was not given.
            return *bare ? item : eq + 1;
        }
    }
    return nullptr;
}

// Drops the bare flag, so a bare item comes back as its own name. The result points into the
// list's text and lasts only until the list is freed.
const char* QORoptFindValue(const QOROptionList* list, const char* name) {
    bool bare;
    return findValue(list, name, &bare);
}

// ---- Sizes ------------------------------------------------------------------------

int32_t QORoptParseSize(const char* text) {
    // -1 can stand for every failure because negative sizes are refused below.
    if (text == nullptr) return -1;
    char* end;
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would otherwise reject a good number.
    errno = 0;
    long long v = strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return -1;
    long long scale = 1;
    // At most one suffix letter is taken: "64k" gives 65536 and "2M" gives 2097152, while "64kb"
    // fails the end check below.
    if (*end == 'K' || *end == 'k') {
        scale = 1024;
        end++;
    } else if (*end == 'M' || *end == 'm') {
        scale = 1024 * 1024;
        end++;
    }
    if (*end != '\0') return -1;
    // Dividing the limit avoids an overflow in the multiplication. With K the limit is 2097151, so
    // "2097151k" gives 2147482624 and "2097152k" is refused.
    if (v < 0 || v > 0x7FFFFFFFLL / scale) return -1;
    return (int32_t)(v * scale);
}

// ---- Processing a table -------------------------------------------------------------

// Parses "<n>%" exactly; returns false for anything else.
static bool parsePercent(const char* v, long* out) {
    char* end;
    errno = 0;
    long n = strtol(v, &end, 10);
    // "50%" passes, "50" and "50%x" do not. end[1] is looked at only when end[0] is the percent
    // sign, so the read never goes past the terminator.
    if (end == v || errno == ERANGE || end[0] != '%' || end[1] != '\0') return false;
    *out = n;
    return true;
}

// Applies a flag-set value to the row's default; false for an unknown name,
// with the value built so far in *out.
static bool parseFlags(const QOROptionDesc* row, const char* v, uint32_t* out) {
    // For a flag-set row, max carries the address of the name and mask pairs and min their number.
    const QOROptionFlagName* pairs = (const QOROptionFlagName*)row->max;
    uint32_t value;
    char sign;
    const char* p = v;
    // A leading sign edits the default, while a leading name starts from no flags. With default 1
    // and a name b of mask 2, "+b" gives 3 and "b" gives 2.
    if (*p == '+' || *p == '-') {
        value = (uint32_t)row->defaultValue;
        sign = *p++;
    } else {
        value = 0;
        sign = '+';
    }
    for (;;) {
        size_t len = strcspn(p, "+-");
        const QOROptionFlagName* pair = nullptr;
        for (int32_t i = 0; i < row->min; i++) {
            if (strncmp(pairs[i].name, p, len) == 0) {
                pair = &pairs[i];
                break;
            }
        }
        if (pair == nullptr) {
            *out = value;
            return false;
        }
        // Names are applied from left to right, each with the sign before it. With default 5 and
        // masks a = 1 and b = 2, "-a+b" goes from 5 to 4 to 6.
        if (sign == '+')
            value |= pair->mask;
        else
            value &= ~pair->mask;
        // strcspn stopped either at the terminator or at the sign that belongs to the next name.
        if (p[len] == '\0') break;
        sign = p[len];
        p += len + 1;
    }
    *out = value;
    return true;
}

// Stores the value of one row: 1, 0 for an illegal value, -1 when memory is
// short (message printed).
static int storeRow(const QOROptionDesc* row, const char* v) {
    int32_t* dest = (int32_t*)row->destination;
    switch (row->kind) {
    case QOR_OPT_INT_RANGE: {
        // In every kind of row a null value means that the option was not given. The default is
        // then stored as it stands, without a range check.
        if (v == nullptr) {
            *dest = (int32_t)row->defaultValue;
            return 1;
        }
        int32_t n = QORoptParseSize(v);
        // A failed parse returns -1 and is caught by the first test, so the unsigned comparison
        // sees no negative number.
        if (n < 0 || n < row->min || (uint32_t)n > (uint32_t)row->max) return 0;
        *dest = n;
        return 1;
    }
    case QOR_OPT_BOOLEAN:
        if (v == nullptr)
            *dest = (int32_t)row->defaultValue;
        else if (strcmp(v, "true") == 0)
            *dest = 1;
        else if (strcmp(v, "false") == 0)
            *dest = 0;
        else
            return 0;
        return 1;
    case QOR_OPT_PERCENT: {
        if (v == nullptr) {
            *dest = (int32_t)row->defaultValue;
            return 1;
        }
        long n;
        // n is set only when the parse succeeded, so the range tests must come after it.
        if (!parsePercent(v, &n) || n < row->min || n > (long)row->max) return 0;
        *dest = (int32_t)n;
        return 1;
    }
    case QOR_OPT_TEXT: {
        // The destination of a text row is a char pointer, not an int32_t, so dest must not be
        // used here.
        char** textDest = (char**)row->destination;
        if (v == nullptr) {
            *textDest = (char*)row->defaultValue;
            return 1;
        }
        size_t len = strlen(v);
        char* copy = (char*)malloc(len + 1);
        if (copy == nullptr) {
            QORconsolePrintf(kOutOfMemory);
            // Differs from 0 so that the caller does not add an illegal-value message to the one
            // just printed.
            return -1;
        }
        memcpy(copy, v, len + 1);
        *textDest = copy;
        return 1;
    }
    case QOR_OPT_CHOICE: {
        if (v == nullptr) {
            *dest = (int32_t)row->defaultValue;
            return 1;
        }
        // For a choice row, max carries the address of the name array and min its length. The
        // stored value is the index of the name, so the third name stores 2.
        const char* const* names = (const char* const*)row->max;
        for (int32_t i = 0; i < row->min; i++) {
            if (strcmp(names[i], v) == 0) {
                *dest = i;
                return 1;
            }
        }
        return 0;
    }
    case QOR_OPT_FLAGS: {
        if (v == nullptr) {
            *dest = (int32_t)row->defaultValue;
            return 1;
        }
        uint32_t value;
        // The value is stored even on failure, so the destination then holds the flags gathered
        // before the unknown name.
        bool ok = parseFlags(row, v, &value);
        *dest = (int32_t)value;
        return ok ? 1 : 0;
    }
    default:
        QOR_CHECK_MSG(false, "option table row of unknown kind");
        return 0;
    }
}

// Works in two passes. The first checks every item's name, so an unknown option fails before any
// destination is written. The second goes by rows, not items, so that options not given receive
// their defaults; a null list sets all rows to defaults. An illegal value stops the second pass,
// with the rows before it already stored.
int QORoptProcessTable(const QOROptionDesc* table, const char* prefix, const QOROptionList* list) {
    int32_t count = list != nullptr ? list->count : 0;
    for (int32_t i = 0; i < count; i++) {
        const char* item = list->items[i];
        bool known = false;
        for (const QOROptionDesc* row = table; row->name != nullptr && !known; row++)
            known = itemNames(item, row->name);
        if (!known) {
            QORconsolePrintf(kIllegalOption, prefix, item);
            return 0;
        }
    }
    for (const QOROptionDesc* row = table; row->name != nullptr; row++) {
        bool bare = false;
        // Only the last item for a name is ever parsed: "stackMinSize=x,stackMinSize=64" is
        // accepted and stores 64.
        const char* v = findValue(list, row->name, &bare);
        int stored = storeRow(row, v);
        if (stored <= 0) {
            // A bare item's value is its own name, so the message shows an empty value for it
            // instead.
            if (stored == 0) QORconsolePrintf(kIllegalValue, row->name, bare ? "" : v);
            return 0;
        }
    }
    return 1;
}

// ---- Printing ------------------------------------------------------------------------

void QORoptPrintUsage(const QOROptionDesc* table) {
    for (const QOROptionDesc* row = table; row->name != nullptr; row++) {
        // The first row of the -Xopt table prints as "stackChunkSize=<32..65536> - Java stack
        // chunk size", indented by a tab.
        QORconsolePrintf("\t%s=", row->name);
        switch (row->kind) {
        case QOR_OPT_INT_RANGE:
            QORconsolePrintf("<%d..%d>", (int)row->min, (int)(uint32_t)row->max);
            break;
        case QOR_OPT_BOOLEAN:
            QORconsolePrintf("{true|false}");
            break;
        case QOR_OPT_PERCENT:
            QORconsolePrintf("<%d%%..%d%%>", (int)row->min, (int)(uint32_t)row->max);
            break;
        case QOR_OPT_TEXT:
            // For a text row, max carries a string that is printed in place of a range; storeRow
            // does not use it.
            QORconsolePrintf("%s", (const char*)row->max);
            break;
        case QOR_OPT_CHOICE: {
            const char* const* names = (const char* const*)row->max;
            QORconsolePrintf("{");
            for (int32_t i = 0; i < row->min; i++) QORconsolePrintf(i == 0 ? "%s" : "|%s", names[i]);
            QORconsolePrintf("}");
            break;
        }
        case QOR_OPT_FLAGS: {
            const QOROptionFlagName* pairs = (const QOROptionFlagName*)row->max;
            QORconsolePrintf("{{+|-}{");
            for (int32_t i = 0; i < row->min; i++)
                QORconsolePrintf(i == 0 ? "%s" : "|%s", pairs[i].name);
            QORconsolePrintf("}}");
            break;
        }
        default:
            break;
        }
        QORconsolePrintf(" - %s\n", row->description);
    }
}

void QORoptPrintValues(const QOROptionDesc* table) {
    for (const QOROptionDesc* row = table; row->name != nullptr; row++) {
        QORconsolePrintf("\t%s (%s): ", row->description, row->name);
        // A text destination holds a pointer, so it is not read as an int32_t here; its case below
        // reads it with the right type.
        int32_t value = row->kind == QOR_OPT_TEXT ? 0 : *(const int32_t*)row->destination;
        switch (row->kind) {
        case QOR_OPT_INT_RANGE:
            QORconsolePrintf("%d\n", (int)value);
            break;
        case QOR_OPT_BOOLEAN:
            QORconsolePrintf(value ? "true\n" : "false\n");
            break;
        case QOR_OPT_PERCENT:
            QORconsolePrintf("%d%%\n", (int)value);
            break;
        case QOR_OPT_TEXT: {
            const char* text = *(char* const*)row->destination;
            QORconsolePrintf("%s\n", text != nullptr ? text : "<unset>");
            break;
        }
        case QOR_OPT_CHOICE: {
            const char* const* names = (const char* const*)row->max;
            // The range check keeps a value that is no valid index from reading outside the name
            // array.
            QORconsolePrintf("%s\n", value >= 0 && value < row->min ? names[value] : "<unset>");
            break;
        }
        case QOR_OPT_FLAGS: {
            const QOROptionFlagName* pairs = (const QOROptionFlagName*)row->max;
            int shown = 0;
            for (int32_t i = 0; i < row->min; i++) {
                uint32_t m = pairs[i].mask;
                // A mask of several bits counts only when all of them are set. A zero mask is
                // passed over because it would match every value.
                if (m == 0 || (m & (uint32_t)value) != m) continue;
                // Entries with these two names are left out even when all their bits are set.
                if (strcmp(pairs[i].name, "default") == 0 || strcmp(pairs[i].name, "all") == 0) continue;
                // The count before the increment picks the format, so the first name has no "+" in
                // front: value 5 with masks 1, 2 and 4 prints the first and third names joined by
                // "+".
                QORconsolePrintf(shown++ ? "+%s" : "%s", pairs[i].name);
            }
            QORconsolePrintf(shown ? "\n" : "none\n");
            break;
        }
        default:
            QORconsolePrintf("\n");
            break;
        }
    }
}

// ---- -Xopt and -Xss ------------------------------------------------------------------

// The three values are in words of the Java stack, used for every thread's Java stack.
const QOROptionDesc QORXoptOptionTable[] = {
    QOR_OPT_ROW_INT("stackChunkSize", "Java stack chunk size", 32, 65536, QOR_JAVA_STACK_CHUNK_DEFAULT,
                    &QORglobals.javaStackChunkSize),
    QOR_OPT_ROW_INT("stackMinSize", "Java stack minimum size", 32, 65536, QOR_JAVA_STACK_MIN_DEFAULT,
                    &QORglobals.javaStackMinSize),
    QOR_OPT_ROW_INT("stackMaxSize", "Java stack maximum size", 1024, 1048576, QOR_JAVA_STACK_MAX_DEFAULT,
                    &QORglobals.javaStackMaxSize),
    QOR_OPT_ROW_END,
};

void QORoptPrintXoptHelp(void) {
    QORconsolePrintf("Valid -Xopt options include:\n");
    QORoptPrintUsage(QORXoptOptionTable);
}

// A Java stack never grows past its maximum, so its first chunk (the
// minimum size) and every later one (at least the chunk size) must fit in
// it. A size left at its default follows a smaller maximum (the defaults are
// 3072 and 2048 words, the smallest maximum 1024); a size given above the
// maximum fails start-up with the reason.
static int fitStackSize(uint32_t* size, const char* name, const char* what) {
    uint32_t max = QORglobals.javaStackMaxSize;
    if (*size <= max)
        return 1;
    // The stored number does not show whether it was given or is the default, so the option list
    // is asked. "stackMaxSize=1024" alone lowers the size to 1024, but adding "stackMinSize=2000"
    // makes the check fail.
    if (QORoptFindValue(&QORglobals.xoptList, name) == nullptr) {
        *size = max;
        return 1;
    }
    QORconsolePrintf("%s %d above the Java stack maximum size %d\n", what, (int)*size, (int)max);
    return 0;
}

// Each call appends to the one global list and processes all of it again, so settings from earlier
// calls stay in force unless a later item names the same option. A null text adds nothing but
// still stores the defaults.
int QORoptParseXopt(const char* text) {
    if (!QORoptAppendList(&QORglobals.xoptList, text))
        return 0;
    if (!QORoptProcessTable(QORXoptOptionTable, "-Xopt", &QORglobals.xoptList)) {
        QORoptPrintXoptHelp();
        return 0;
    }
    // Has to follow the table processing, which stores the maximum that both sizes are compared
    // with. If the minimum size fails, the chunk size is not checked.
    return fitStackSize(&QORglobals.javaStackMinSize, "stackMinSize", "Java stack minimum size") &&
           fitStackSize(&QORglobals.javaStackChunkSize, "stackChunkSize", "Java stack chunk size");
}

// Treats two bad inputs differently: text that does not parse only prints a warning and returns 1
// with the stack size unchanged, while a parsed size below the minimum returns 0.
int QORoptParseXss(const char* text) {
    int32_t size = QORoptParseSize(text);
    if (size == -1) {
        QORconsolePrintf("Warning: Could not parse stack size string \"%s\", setting default\n", text);
        return 1;
    }
    if (size < QOR_XSS_MINIMUM) {
        QORconsolePrintf("Stack size %d below minimum stack size (%d)\n", (int)size, (int)QOR_XSS_MINIMUM);
        return 0;
    }
    QORglobals.nativeStackSize = size;
    // The cast loses nothing, since -1 is the only negative result of the parser and has been
    // dealt with above.
    QORthreadSetDefaultStackSize((size_t)size);
    return 1;
}

// ---- Build options -----------------------------------------------------------------------

const char QORoptBuildOptionsText[] =
    "QOR_AGENTLIB=false\n"
    "QOR_AOT=false\n"
    "QOR_CCM_COLLECT_STATS=false\n"
    "QOR_CLASSLIB_JCOV=false\n"
    "QOR_CLASSLOADING=true\n"
    "QOR_CREATE_RTJAR=false\n"
    "QOR_CSTACKANALYSIS=false\n"
    "QOR_DEBUG=false\n"
    "QOR_DEBUG_ASSERTS=false\n"
    "QOR_DEBUG_CLASSINFO=false\n"
    "QOR_DEBUG_DUMPSTACK=false\n"
    "QOR_DEBUG_STACKTRACES=true\n"
    "QOR_DUAL_STACK=false\n"
    "QOR_DYNAMIC_LINKING=true\n"
    "QOR_EMBEDDED_HOOK=false\n"
    "QOR_FORCE_HARD_FLOAT=false\n"
    "QOR_GCCHOICE=generational\n"
    "QOR_GCOV=false\n"
    "QOR_GPROF=false\n"
    "QOR_GPROF_NO_CALLGRAPH=true\n"
    "QOR_INCLUDE_COMMCONNECTION=false\n"
    "QOR_INSPECTOR=false\n"
    "QOR_INSTRUCTION_COUNTING=false\n"
    "QOR_INTERPRETER_LOOP=Standard\n"
    "QOR_JAVAC_DEBUG=false\n"
    "QOR_JIT=true\n"
    "QOR_JIT_CODE_SCHED=false\n"
    "QOR_JIT_COLLECT_STATS=\n"
    "QOR_JIT_COPY_CCMCODE_TO_CODECACHE=true\n"
    "QOR_JIT_DEBUG=false\n"
    "QOR_JIT_ESTIMATE_COMPILATION_SPEED=false\n"
    "QOR_JIT_PMI=false\n"
    "QOR_JIT_PROFILE=false\n"
    "QOR_JIT_REGISTER_LOCALS=true\n"
    "QOR_JIT_USE_FP_HARDWARE=false\n"
    "QOR_JVMPI=false\n"
    "QOR_JVMPI_TRACE_INSTRUCTION=false\n"
    "QOR_JVMTI=false\n"
    "QOR_JVMTI_IOVEC=false\n"
    "QOR_JVMTI_ROM=false\n"
    "QOR_LVM=false\n"
    "QOR_MP_SAFE=false\n"
    "QOR_MTASK=false\n"
    "QOR_NO_CODE_COMPACTION=false\n"
    "QOR_OPTIMIZED=true\n"
    "QOR_PRELOAD_LIB=true\n"
    "QOR_REFLECT=true\n"
    "QOR_SERIALIZATION=true\n"
    "QOR_SPLIT_VERIFY=true\n"
    "QOR_STATICLINK_LIBS=true\n"
    "QOR_STATICLINK_TOOLS=\n"
    "QOR_SYMBOLS=false\n"
    "QOR_TEST_GC=false\n"
    "QOR_TEST_GENERATION_GC=false\n"
    "QOR_THREAD_SUSPENSION=false\n"
    "QOR_TIMESTAMPING=true\n"
    "QOR_TRACE=false\n"
    "QOR_TRACE_JIT=false\n"
    "QOR_USE_QOR_MEMALIGN=false\n"
    "QOR_USE_MEM_MGR=false\n"
    "QOR_USE_NATIVE_TOOLS=false\n"
    "QOR_VERIFY_HEAP=false\n"
    "QOR_XRUN=false\n"
    "J2ME_CLASSLIB=foundation\n"
    "LINUX_ENABLE_SET_AFFINITY=false\n"
    "OPT_PKGS=\n"
    "USE_AAPCS=true\n"
    "USE_CDC_COM=\n"
    "USE_GCI=false\n"
    "USE_MIDP=false\n";
