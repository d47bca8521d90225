// verifyfailures.cpp: the list of classes that failed verification, with the
// error each one raised.
#include "classes/verifyfailures.h"

#include "porting/threads.h"
#include "runtime/exceptions.h"

#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace {

// Remembers, per class, the kind and text of a verification failure so the same error can be
// raised again later. Records sit in one global list under a lock created on first use; each owns
// its message but only borrows the class pointer, compared by address.
struct Failure {
    const QORClassBlock* cb;
    int kind;
    Failure* next;
    char* message;
};

} // namespace

static Failure* failures;
static pthread_once_t lockOnce = PTHREAD_ONCE_INIT;
static QORMutex failuresLock;

static void initLock(void) { QOR_CHECK_MSG(QORmutexInit(&failuresLock) == 1, "verification failure list lock"); }

static void lockList(void) {
    pthread_once(&lockOnce, initLock);
    QORmutexLock(&failuresLock);
}

static void unlockList(void) { QORmutexUnlock(&failuresLock); }

void QORverifyFailureRecord(const QORClassBlock* cb, int kind, const char* message) {
    Failure* f = (Failure*)calloc(1, sizeof(Failure));
    char* text = strdup(message != nullptr ? message : "");
    // Out of memory drops the record silently; free accepts whichever pointer is null.
    if (f == nullptr || text == nullptr) {
        free(f);
        free(text);
        return;
    }
    f->cb = cb;
    f->kind = kind;
    f->message = text;
    lockList();
    // Pushing at the head makes the newest record win when a class has several.
    f->next = failures;
    failures = f;
    unlockList();
}

int QORverifyFailureRaiseAgain(QORExecutionEnv* ee, const QORClassBlock* cb) {
    lockList();
    Failure* f = failures;
    while (f != nullptr && f->cb != cb)
        f = f->next;
    // Kind 0 means no record, so recorded kinds must be nonzero.
    int kind = f != nullptr ? f->kind : 0;
    // Copied under the lock, since a concurrent forget may free the record once it is released.
    char* text = f != nullptr ? strdup(f->message) : nullptr;
    unlockList();
    if (kind == 0)
        return 0;
    if (text == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return 1;
    }
    if (kind == QOR_VERIFY_FAILURE_FORMAT_ERROR)
        QORthrowClassFormatError(ee, "%s", text);
    else
        QORthrowVerifyError(ee, "%s", text);
    free(text);
    return 1;
}

void QORverifyFailureForget(const QORClassBlock* cb) {
    lockList();
    // p addresses the link itself, so unlinking the head needs no special case, and duplicates all
    // go.
    for (Failure** p = &failures; *p != nullptr;) {
        Failure* f = *p;
        if (f->cb == cb) {
            *p = f->next;
            free(f->message);
            free(f);
        } else {
            p = &f->next;
        }
    }
    unlockList();
}
