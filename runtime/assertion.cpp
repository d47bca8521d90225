// assertion.cpp: assertion directives from the command line and the status
// lookup for a class.
#include "runtime/assertion.h"

#include "runtime/globals.h"

#include <cstdlib>
#include <cstring>

// ---- Directives -----------------------------------------------------------------

int QORassertionAddOption(const char* name, int enabled, QORAssertionDirective** classList,
                          QORAssertionDirective** packageList) {
    size_t len = strlen(name);
    // The length test comes first because name + len - 3 would otherwise point before the text.
    // For "a.b..." len drops from 6 to 3; a bare "..." leaves 0, which stores the empty name of
    // the unnamed package.
    bool isPackage = len > 2 && strcmp(name + len - 3, "...") == 0;
    if (isPackage) len -= 3;

    // Both allocations are made and checked before either list is touched, so a failure changes
    // nothing. One test serves both, since free ignores a null pointer.
    QORAssertionDirective* node = (QORAssertionDirective*)malloc(sizeof(QORAssertionDirective));
    char* copy = (char*)malloc(len + 1);
    if (node == nullptr || copy == nullptr) {
        free(node);
        free(copy);
        return 0;
    }
    for (size_t i = 0; i < len; i++) copy[i] = name[i] == '.' ? '/' : name[i];
    copy[len] = '\0';

    QORAssertionDirective** list = isPackage ? packageList : classList;
    node->name = copy;
    node->enabled = enabled ? 1 : 0;
    // An older directive for the same name stays in the list, shadowed by this one but still
    // counted by QORassertionCount.
    node->next = *list;
    *list = node;
    return 1;
}

// The first node of list whose name is the len characters at name.
static const QORAssertionDirective* findDirective(const QORAssertionDirective* list,
                                                  const char* name, size_t len) {
    // Comparing lengths first keeps memcmp inside d->name and stops "a/b" from matching "a/bc".
    // The text at name need not end after len characters, so a prefix of a class name can be
    // passed without copying.
    for (const QORAssertionDirective* d = list; d != nullptr; d = d->next)
        if (strlen(d->name) == len && memcmp(d->name, name, len) == 0) return d;
    return nullptr;
}

// ---- Status lookup ----------------------------------------------------------------

int QORassertionStatusIn(const QORAssertionDirective* classList,
                         const QORAssertionDirective* packageList, int appDefault,
                         int systemDefault, const char* className, int isSystem) {
    size_t len = strlen(className);
    const QORAssertionDirective* d = findDirective(classList, className, len);
    if (d != nullptr) return d->enabled;

    // The class's package, then each enclosing package, most specific first;
    // a class without a package only by the unnamed-package directive.
    const char* slash = strrchr(className, '/');
    if (slash == nullptr) {
        d = findDirective(packageList, "", 0);
        if (d != nullptr) return d->enabled;
    } else {
        // For "a/b/C" prefix starts at 3 ("a/b"); the scan back stops at 2, just after a slash,
        // and the decrement gives 1 ("a"). The next scan reaches 0 and ends the loop, so a class
        // in a package never consults the unnamed-package directive.
        size_t prefix = (size_t)(slash - className);
        for (;;) {
            d = findDirective(packageList, className, prefix);
            if (d != nullptr) return d->enabled;
            while (prefix > 0 && className[prefix - 1] != '/') prefix--;
            if (prefix == 0) break;
            prefix--;  // drop the "/" before the enclosing package's end
        }
    }
    return isSystem ? (systemDefault ? 1 : 0) : (appDefault ? 1 : 0);
}

int QORassertionStatusForClass(const char* className, int isSystem) {
    return QORassertionStatusIn(QORglobals.assertionClassList, QORglobals.assertionPackageList,
                                QORglobals.assertionsEnabled, QORglobals.systemAssertionsEnabled, className,
                                isSystem);
}

void QORassertionFreeLists(void) {
    QORassertionFreeList(&QORglobals.assertionClassList);
    QORassertionFreeList(&QORglobals.assertionPackageList);
}

int QORassertionCount(const QORAssertionDirective* list) {
    int n = 0;
    for (const QORAssertionDirective* d = list; d != nullptr; d = d->next) n++;
    return n;
}

void QORassertionFreeList(QORAssertionDirective** list) {
    QORAssertionDirective* d = *list;
    while (d != nullptr) {
        // The link must be read before the node that holds it is freed.
        QORAssertionDirective* next = d->next;
        free(d->name);
        free(d);
        d = next;
    }
    *list = nullptr;
}
