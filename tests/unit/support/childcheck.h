// childcheck.h: checks for tests that run in a forked child process of their
// own (a VM is made once per process), where GoogleTest's assertions do not
// reach the parent. CHILD_CHECK prints each failed check with its place and
// counts it in childCheckFailures; the child ends with _exit(0) only when
// every check held, which the parent's death-test expectation reads.
#pragma once

#include <cstdio>

inline int childCheckFailures;

#define CHILD_CHECK(cond)                                                                  \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);       \
            childCheckFailures++;                                                          \
        }                                                                                  \
    } while (0)
#define CHILD_CHECK_EQ(a, b) CHILD_CHECK((a) == (b))
#define CHILD_CHECK_NE(a, b) CHILD_CHECK((a) != (b))
#define CHILD_CHECK_GE(a, b) CHILD_CHECK((a) >= (b))
