@ glue.S: the run-time glue region of compiled code, ARM state. Everything
@ between QORCCMcodeCacheCopyStart and QORCCMcodeCacheCopyEnd is copied once
@ into the first block of the code cache at start-up, and compiled code only
@ ever calls the copy. So the region uses pc-relative branches and absolute
@ literal words only, and nothing in it is written at run time except the
@ GC-rendezvous patch points of the copy (relocated by the code cache).
@ The entries are added here as they are written.

        .syntax unified
        .arm
        .text
        .balign 8

        .global QORCCMcodeCacheCopyStart
        .type   QORCCMcodeCacheCopyStart, %object
QORCCMcodeCacheCopyStart:

        .balign 4
        .global QORCCMcodeCacheCopyEnd
        .type   QORCCMcodeCacheCopyEnd, %object
QORCCMcodeCacheCopyEnd:

        .section .note.GNU-stack,"",%progbits
