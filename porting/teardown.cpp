// teardown.cpp: the process-wide teardown at the last full shutdown. Kept
// apart from sysstate.cpp because it reaches up into the runtime's path
// values, which nothing else of the porting layer needs.
#include "porting/sysstate.h"

#include "porting/threads.h"
#include "runtime/utils.h"

void QORdestroyStaticState(void) {
    QORdestroyPathValues(QORgetPathValues());
    QORthreadKeyDelete();
}
