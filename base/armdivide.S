@ armdivide.S: the 32-bit division routines the ARM build's compiler calls
@ (__aeabi_uidiv, __aeabi_uidivmod, __aeabi_idiv, __aeabi_idivmod and their
@ older names), in place of the C runtime library's.
@
@ The library's routines enter a 32-step unrolled body at a computed offset,
@ so every distinct quotient length is a separate entry point; under an
@ emulator that translates code on first use, each of them is translated
@ anew (about a thousand instructions at start-up for some hundred
@ divisions). These routines run the same shift-and-subtract steps four to
@ a group, entering the group at one of four points and looping over it:
@ at most four entry points and one loop, at a cost of one loop test per
@ four quotient bits. Results are the library's, also for a zero divisor
@ (the same value, then __aeabi_idiv0) and for INT_MIN / -1 (INT_MIN).
@
@ QORarmUDivMod and QORarmSDivMod name the same code for the unit tests,
@ so that a test links these routines whatever the link order.

        .syntax unified
        .arm
        .section .qor_interp,"ax",%progbits

@ Unsigned n / d for d != 0: quotient in r0, remainder in r1; uses r2, r3
@ and ip. For n > d the quotient has k + 1 bits, k = clz(d) - clz(n); the
@ steps run from bit k down to bit 0 with the divisor held as d << (k & ~3)
@ and each step of a group comparing with it shifted by 3, 2, 1 and 0. The
@ top group is entered by compare and branch, and both entry points expand
@ the core in place: under qemu-arm a computed jump, a call or a return
@ each costs a lookup of the next translated block, while direct branches
@ within a page are chained, so the routines share one 512-byte block. It
@ lies in the interpreter loop's section, after the loop, whose idiv and
@ irem handlers are its hottest callers: there no edit of other code moves
@ it, and aligning it shifts no other code.
        .macro  UDIVMOD
        cmp     r0, r1
        bls     .Lsmall\@              @ n <= d: a quotient of 0 or 1
        clz     r3, r0
        clz     r2, r1
        sub     r3, r2, r3              @ k, 0..31 (d << k does not overflow)
        bic     ip, r3, #3              @ the shift of the top group
        lsl     r1, r1, ip
        mov     r2, #0
        ands    r3, r3, #3              @ steps of the top group, less one
        beq     .Lstep0\@
        cmp     r3, #2
        blo     .Lstep1\@
        beq     .Lstep2\@
.Lgroup\@:
        cmp     r0, r1, lsl #3
        adc     r2, r2, r2
        subcs   r0, r0, r1, lsl #3
.Lstep2\@:
        cmp     r0, r1, lsl #2
        adc     r2, r2, r2
        subcs   r0, r0, r1, lsl #2
.Lstep1\@:
        cmp     r0, r1, lsl #1
        adc     r2, r2, r2
        subcs   r0, r0, r1, lsl #1
.Lstep0\@:
        cmp     r0, r1
        adc     r2, r2, r2
        subcs   r0, r0, r1
        subs    ip, ip, #4
        lsrpl   r1, r1, #4
        bpl     .Lgroup\@
        mov     r1, r0
        mov     r0, r2
        b       .Ldone\@
.Lsmall\@:
        movne   r1, r0                  @ n < d: 0 remainder n
        movne   r0, #0
        moveq   r1, #0                  @ n == d: 1 remainder 0
        moveq   r0, #1
.Ldone\@:
        .endm

        .balign 512
        .global __aeabi_uidivmod
        .global __aeabi_uidiv
        .global __udivsi3
        .global QORarmUDivMod
        .type   __aeabi_uidivmod, %function
        .type   __aeabi_uidiv, %function
        .type   __udivsi3, %function
        .type   QORarmUDivMod, %function
__aeabi_uidivmod:
__aeabi_uidiv:
__udivsi3:
QORarmUDivMod:
        cmp     r1, #0
        beq     .Ludiv0
        UDIVMOD
        bx      lr
.Ludiv0:
        cmp     r0, #0                  @ a zero divisor: all ones unless n is 0
        mvnne   r0, #0
        b       __aeabi_idiv0
        .size   __aeabi_uidivmod, . - __aeabi_uidivmod
        .size   __aeabi_uidiv, . - __aeabi_uidiv
        .size   __udivsi3, . - __udivsi3
        .size   QORarmUDivMod, . - QORarmUDivMod

@ Signed: the magnitudes through the unsigned core, then the quotient
@ negative when the signs differ and the remainder with the dividend's sign.
        .balign 4
        .global __aeabi_idivmod
        .global __aeabi_idiv
        .global __divsi3
        .global QORarmSDivMod
        .type   __aeabi_idivmod, %function
        .type   __aeabi_idiv, %function
        .type   __divsi3, %function
        .type   QORarmSDivMod, %function
__aeabi_idivmod:
__aeabi_idiv:
__divsi3:
QORarmSDivMod:
        cmp     r1, #0
        beq     .Lsdiv0
        push    {r0, r1}                @ n and d, for the signs
        cmp     r0, #0
        rsblt   r0, r0, #0              @ |INT_MIN| is 0x80000000 unsigned
        cmp     r1, #0
        rsblt   r1, r1, #0
        UDIVMOD
        pop     {r2, r3}
        cmp     r2, #0
        rsblt   r1, r1, #0
        teq     r2, r3
        rsbmi   r0, r0, #0
        bx      lr
.Lsdiv0:
        cmp     r0, #0                  @ INT_MAX, INT_MIN or 0 by the sign of n
        mvngt   r0, #0x80000000
        movlt   r0, #0x80000000
        b       __aeabi_idiv0
        .size   __aeabi_idivmod, . - __aeabi_idivmod
        .size   __aeabi_idiv, . - __aeabi_idiv
        .size   __divsi3, . - __divsi3
        .size   QORarmSDivMod, . - QORarmSDivMod

        .section .note.GNU-stack,"",%progbits
