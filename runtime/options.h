// options.h: prefix QORopt. The table-driven option parser behind "-Xopt:",
// "-Xjit:" and "-Xgc:": an option list holds the comma-separated name=value
// items of one or more option texts; a table of QOROptionDesc rows says for
// each option its kind, range or choices, default and destination. The same
// table prints the help lines and the current values. Also the size parser
// used by the heap and stack sizes, the -Xss and -Xopt parsers, and the
// build-options text.
//
// Every message goes through QORconsolePrintf. Nothing here touches objects
// or takes locks; callers run at start-up or hold what they need. The -Xss and
// -Xopt parsers store the stack sizes in the global record.
#pragma once

#include "base/base.h"

// ---- Constants ----------------------------------------------------------------

enum {
    // Native thread stacks (-Xss) below this are refused.
    QOR_XSS_MINIMUM = 32768,

    // Defaults and limits of the Java stack sizes (-Xopt), in words.
    QOR_JAVA_STACK_CHUNK_DEFAULT = 2048,
    QOR_JAVA_STACK_MIN_DEFAULT = 3072,
    QOR_JAVA_STACK_MAX_DEFAULT = 131072,
};

// ---- Records ------------------------------------------------------------------

// Items of one or more comma-separated option texts. items[i] points into a
// private copy of the text it came from; the copies are kept in texts[] and
// freed with the list (QORoptFreeList). A zero-filled list is empty.
struct QOROptionList {
    int32_t count;   // number of items
    char** items;    // count entries
    int32_t textCount;
    char** texts;    // the private copies, textCount entries
};

// Kinds of QOROptionDesc rows.
enum QOROptionKind : int32_t {
    QOR_OPT_INT_RANGE = 1,  // integer (size suffixes K and M allowed) in [min, max]
    QOR_OPT_BOOLEAN = 2,    // "true" or "false"
    QOR_OPT_PERCENT = 3,    // "<n>%" with min <= n <= max
    QOR_OPT_TEXT = 4,       // any text; a new copy is stored
    QOR_OPT_CHOICE = 5,     // one name of a list; the index is stored
    QOR_OPT_FLAGS = 6,      // names joined by "+" and "-"; a bit mask is stored
};

// One {name, bit mask} pair of a flag-set row's name table.
struct QOROptionFlagName {
    const char* name;
    uint32_t mask;
};

// One row of an option table; a table ends with a row whose name is null.
// The meaning of min, max and defaultValue depends on the kind:
//   int range, percent: min and max bound the value (max compared unsigned)
//   text:   max is the value syntax shown by the help (const char*),
//           defaultValue the default text (const char*), destination a char**
//   choice: min = entries of the name table, max = the table (const char* const*)
//   flags:  min = entries of the name table, max = the table (QOROptionFlagName*)
// Every other destination is the address of a 32-bit value.
struct QOROptionDesc {
    const char* name;
    const char* description;
    int32_t kind;           // QOROptionKind
    int32_t min;
    QORWord max;
    QORWord defaultValue;
    void* destination;
};

// Row builders, so that tables read as one line per option.
#define QOR_OPT_ROW_INT(name, desc, lo, hi, def, dest) \
    { name, desc, QOR_OPT_INT_RANGE, (int32_t)(lo), (QORWord)(uint32_t)(hi), (QORWord)(uint32_t)(def), dest }
#define QOR_OPT_ROW_BOOL(name, desc, def, dest) \
    { name, desc, QOR_OPT_BOOLEAN, 0, 1, (QORWord)(uint32_t)(def), dest }
#define QOR_OPT_ROW_PERCENT(name, desc, lo, hi, def, dest) \
    { name, desc, QOR_OPT_PERCENT, (int32_t)(lo), (QORWord)(uint32_t)(hi), (QORWord)(uint32_t)(def), dest }
#define QOR_OPT_ROW_TEXT(name, desc, syntax, def, dest) \
    { name, desc, QOR_OPT_TEXT, 0, (QORWord)(const char*)(syntax), (QORWord)(const char*)(def), dest }
#define QOR_OPT_ROW_CHOICE(name, desc, names, def, dest) \
    { name, desc, QOR_OPT_CHOICE, (int32_t)QOR_ARRAY_LENGTH(names), (QORWord)(names), (QORWord)(uint32_t)(def), dest }
#define QOR_OPT_ROW_FLAGS(name, desc, pairs, def, dest) \
    { name, desc, QOR_OPT_FLAGS, (int32_t)QOR_ARRAY_LENGTH(pairs), (QORWord)(pairs), (QORWord)(uint32_t)(def), dest }
#define QOR_OPT_ROW_END { nullptr, nullptr, 0, 0, 0, 0, nullptr }

// ---- Functions ----------------------------------------------------------------

// Appends the comma-separated items of text (copied) to list; empty items are
// kept. A null text adds nothing and returns 1. Returns 0 after printing
// "Out of memory while parsing options." when memory is short (list unchanged).
[[nodiscard]] int QORoptAppendList(QOROptionList* list, const char* text);

// Frees the list's items and copies and leaves it empty.
void QORoptFreeList(QOROptionList* list);

// The value of the last item named name: the text after "=", or the item
// itself (which equals name) when it has no "=". NULL when no item matches.
const char* QORoptFindValue(const QOROptionList* list, const char* name);

// A decimal size with an optional single suffix K/k (x1024) or M/m
// (x1048576). Returns the value, or -1 when the text is not such a number or
// the value is negative or above 0x7FFFFFFF (computed in 64 bits).
[[nodiscard]] int32_t QORoptParseSize(const char* text);

// Checks every item of list against table, then stores each row's value (or
// default) into its destination in table order. prefix names the option in
// messages ("-Xjit"). Returns 1, or 0 after printing one message: an unknown
// item stores nothing; a bad value leaves earlier rows stored, later untouched.
[[nodiscard]] int QORoptProcessTable(const QOROptionDesc* table, const char* prefix,
                                     const QOROptionList* list);

// Prints one usage line per row: "\t<name>=<syntax> - <description>".
void QORoptPrintUsage(const QOROptionDesc* table);

// Prints the current value of every row: "\t<description> (<name>): <value>".
void QORoptPrintValues(const QOROptionDesc* table);

// ---- -Xss and -Xopt -----------------------------------------------------------

// -Xss: 1 (also for unparsable text: a warning, default kept), 0 below 32768
// (message printed). Stores the native stack size for threads the VM creates.
[[nodiscard]] int QORoptParseXss(const char* text);

// -Xopt: appends the text to the -Xopt list and applies the -Xopt table.
// Returns 1, or 0 after the parser's message and the -Xopt help.
[[nodiscard]] int QORoptParseXopt(const char* text);
// The -Xopt table: stackChunkSize, stackMinSize, stackMaxSize (words).
extern const QOROptionDesc QORXoptOptionTable[];

// Prints "Valid -Xopt options include:" and the table's usage lines.
void QORoptPrintXoptHelp(void);

// ---- Build options ------------------------------------------------------------

// The build-options text: NAME=value lines, each ended by a newline, that
// describe how the system was configured (shown by -XshowBuildOptions).
extern const char QORoptBuildOptionsText[];
