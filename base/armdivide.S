@ armdivide.S: the division routines the ARM build's compiler calls, in
@ place of the C runtime library's: 32-bit (__aeabi_uidiv, __aeabi_uidivmod,
@ __aeabi_idiv, __aeabi_idivmod and their older names) and 64-bit
@ (__aeabi_uldivmod, __aeabi_ldivmod).
@
@ The library's 32-bit routines enter a 32-step unrolled body at a computed
@ offset, so every distinct quotient length is a separate entry point; under
@ an emulator that translates code on first use, each of them is translated
@ anew (about a thousand instructions at start-up for some hundred
@ divisions). These routines run the same shift-and-subtract steps four to
@ a group, entering the group at one of four points and looping over it:
@ at most four entry points and one loop, at a cost of one loop test per
@ four quotient bits. Results are the library's, also for a zero divisor
@ (the same value, then __aeabi_idiv0) and for INT_MIN / -1 (INT_MIN).
@
@ The library's 64-bit division goes through two calls and a general
@ routine that divides in 16-bit digits with 32-bit divisions: under qemu
@ some 5,000 host instructions for a Java ldiv of a large long by a small
@ one. Here a divisor below 2^32 takes one 32-bit division for the high
@ word and 32 unrolled steps for the low one, a larger divisor a loop over
@ the quotient's at most 32 bits, and two words below 2^32 the 32-bit core.
@
@ ARMv7-A leaves udiv and sdiv optional (most later cores have them, and
@ so does qemu's default processor). Where the processor has them, the
@ routines use them: a 32-bit division is one instruction and a multiply,
@ a 64-bit one by a divisor below 2^16 three of each.
@
@ QORarmUDivMod, QORarmSDivMod, QORarmULDivMod and QORarmSLDivMod run the
@ shift-and-subtract code alone, for the unit tests; as names in this file
@ they also make a test link these routines whatever the link order.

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

@ The hardware-divide flag into reg: non-zero when the processor has udiv
@ and sdiv in ARM state (set at start-up, base/armdivide.cpp). Until then,
@ and on processors without them, the shift-and-subtract code runs.
        .macro  LOADFLAG reg, word
        ldr     \reg, \word
.Lpic\@:
        ldr     \reg, [pc, \reg]
        .set    .Lpicat\word, .Lpic\@
        .endm
        .macro  FLAGWORD word
\word:  .word   QORarmHardwareDivide - (.Lpicat\word + 8)
        .endm

        .arch_extension idiv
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
        cmp     r1, #0
        beq     .Ludiv0
        LOADFLAG ip, .Luflag
        cmp     ip, #0
        beq     .Lusoft
        udiv    ip, r0, r1
        mls     r1, ip, r1, r0
        mov     r0, ip
        bx      lr
@ The shift-and-subtract code alone (the unit tests' entry).
QORarmUDivMod:
        cmp     r1, #0
        beq     .Ludiv0
.Lusoft:
        UDIVMOD
        bx      lr
.Ludiv0:
        cmp     r0, #0                  @ a zero divisor: all ones unless n is 0
        mvnne   r0, #0
        b       __aeabi_idiv0
        FLAGWORD .Luflag
        .size   __aeabi_uidivmod, . - __aeabi_uidivmod
        .size   __aeabi_uidiv, . - __aeabi_uidiv
        .size   __udivsi3, . - __udivsi3
        .size   QORarmUDivMod, . - QORarmUDivMod

@ Signed: the magnitudes through the unsigned core, then the quotient
@ negative when the signs differ and the remainder with the dividend's sign.
@ sdiv gives INT_MIN for INT_MIN / -1 as well.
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
        cmp     r1, #0
        beq     .Lsdiv0
        LOADFLAG ip, .Lsflag
        cmp     ip, #0
        beq     .Lssoft
        sdiv    ip, r0, r1
        mls     r1, ip, r1, r0
        mov     r0, ip
        bx      lr
QORarmSDivMod:
        cmp     r1, #0
        beq     .Lsdiv0
.Lssoft:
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
        FLAGWORD .Lsflag
        .size   __aeabi_idivmod, . - __aeabi_idivmod
        .size   __aeabi_idiv, . - __aeabi_idiv
        .size   __divsi3, . - __divsi3
        .size   QORarmSDivMod, . - QORarmSDivMod

@ 64-bit n / d for d != 0, n in r0:r1 and d in r2:r3 (low word first): the
@ quotient in r0:r1, the remainder in r2:r3. The signed entry divides the
@ magnitudes (|INT64_MIN| is 2^63 unsigned) and then gives the quotient the
@ sign of n xor d and the remainder that of n, held in r7 and r6; the
@ unsigned entry holds 0 there. Both then share one body, so that a
@ division makes one call and one return; lr holds the hardware flag.
@ QORarmULDivMod and QORarmSLDivMod take the shift-and-subtract paths
@ alone (the unit tests' entries).
        .balign 2048
        .global __aeabi_uldivmod
        .global QORarmULDivMod
        .type   __aeabi_uldivmod, %function
        .type   QORarmULDivMod, %function
__aeabi_uldivmod:
        orrs    ip, r2, r3
        beq     .Luldiv0
        push    {r4-r8, lr}
        LOADFLAG lr, .Lulflag
        mov     r6, #0
        mov     r7, #0
        b       .Lldivmod
QORarmULDivMod:
        orrs    ip, r2, r3
        beq     .Luldiv0
        push    {r4-r8, lr}
        mov     lr, #0
        mov     r6, #0
        mov     r7, #0
        b       .Lldivmod
.Luldiv0:
        orrs    ip, r0, r1              @ a zero divisor: all ones unless n is 0
        mvnne   r0, #0
        mvnne   r1, #0
        b       __aeabi_ldiv0
        FLAGWORD .Lulflag
        .size   __aeabi_uldivmod, . - __aeabi_uldivmod
        .size   QORarmULDivMod, . - QORarmULDivMod

        .global __aeabi_ldivmod
        .global QORarmSLDivMod
        .type   __aeabi_ldivmod, %function
        .type   QORarmSLDivMod, %function
__aeabi_ldivmod:
        orrs    ip, r2, r3
        beq     .Lsldiv0
        push    {r4-r8, lr}
        LOADFLAG lr, .Lslflag
        b       .Lmagnitudes
QORarmSLDivMod:
        orrs    ip, r2, r3
        beq     .Lsldiv0
        push    {r4-r8, lr}
        mov     lr, #0
.Lmagnitudes:
        mov     r6, r1
        eor     r7, r1, r3
        asr     ip, r1, #31             @ |n|: (n ^ m) - m, m all ones for n < 0
        eor     r0, r0, ip
        eor     r1, r1, ip
        subs    r0, r0, ip
        sbc     r1, r1, ip
        asr     ip, r3, #31             @ |d|
        eor     r2, r2, ip
        eor     r3, r3, ip
        subs    r2, r2, ip
        sbc     r3, r3, ip
.Lldivmod:
        orrs    ip, r1, r3
        bne     .Lwide
        cmp     lr, #0                  @ both below 2^32
        bne     .Lsmallhw
        mov     r1, r2
        UDIVMOD
        mov     r2, r1
        mov     r1, #0
        mov     r3, #0
        b       .Lsigns
.Lsmallhw:
        udiv    ip, r0, r2
        mls     r2, ip, r2, r0
        mov     r0, ip
        mov     r1, #0
        mov     r3, #0
        b       .Lsigns
.Lwide:
        cmp     r3, #0
        bne     .Lbig
        @ d below 2^32: the quotient's high word is n_hi / d, and the
        @ remainder r with n_lo leaves a division of r:n_lo (r < d) with a
        @ 32-bit quotient. With udiv and d below 2^16 that takes two
        @ divisions of 16 bits each; else 32 steps, whose quotient bits
        @ shift into n_lo as its own bits shift out.
        cmp     lr, #0
        bne     .Lwidehw
        mov     r4, r0
        mov     r5, r2
        mov     r0, r1
        mov     r1, r2
        UDIVMOD
        b       .Lsteps
.Lwidehw:
        mov     r4, r0
        mov     r5, r2
        udiv    r0, r1, r2
        mls     r1, r0, r2, r1
        cmp     r2, #0x10000
        bhs     .Lsteps
        lsl     ip, r1, #16             @ r < d < 2^16: r:(n_lo >> 16) fits
        orr     ip, ip, r4, lsr #16
        udiv    r3, ip, r2
        mls     ip, r3, r2, ip
        lsl     ip, ip, #16
        uxth    r1, r4
        orr     ip, ip, r1
        udiv    r4, ip, r2
        mls     r2, r4, r2, ip
        orr     r4, r4, r3, lsl #16
        mov     r1, r0
        mov     r0, r4
        mov     r3, #0
        b       .Lsigns
.Lsteps:
        .rept   32
        adds    r4, r4, r4
        adcs    r1, r1, r1              @ carry out: r:n_lo above 2^32 > d
        cmpcc   r1, r5
        subcs   r1, r1, r5
        orrcs   r4, r4, #1
        .endr
        mov     r2, r1
        mov     r1, r0
        mov     r0, r4
        mov     r3, #0
        b       .Lsigns
.Lbig:
        @ d at least 2^32: the quotient is below 2^32. For n >= d it has
        @ k + 1 bits, k = clz(d_hi) - clz(n_hi); the steps compare with
        @ d << k, d << (k - 1), ..., d.
        cmp     r1, r3
        cmpeq   r0, r2
        blo     .Lless
        clz     r4, r3
        clz     ip, r1
        sub     r8, r4, ip
        rsb     ip, r8, #32
        lsl     r3, r3, r8
        orr     r3, r3, r2, lsr ip      @ for k = 0 a shift by 32, which gives 0
        lsl     r2, r2, r8
        mov     r5, #0
.Lbigstep:
        subs    ip, r0, r2
        sbcs    r4, r1, r3
        movcs   r0, ip
        movcs   r1, r4
        adc     r5, r5, r5
        lsrs    r3, r3, #1
        rrx     r2, r2
        subs    r8, r8, #1
        bpl     .Lbigstep
        mov     r2, r0
        mov     r3, r1
        mov     r0, r5
        mov     r1, #0
        b       .Lsigns
.Lless:
        mov     r2, r0                  @ n < d: 0 remainder n
        mov     r3, r1
        mov     r0, #0
        mov     r1, #0
.Lsigns:
        asr     ip, r6, #31
        eor     r2, r2, ip
        eor     r3, r3, ip
        subs    r2, r2, ip
        sbc     r3, r3, ip
        asr     ip, r7, #31
        eor     r0, r0, ip
        eor     r1, r1, ip
        subs    r0, r0, ip
        sbc     r1, r1, ip
        pop     {r4-r8, pc}
.Lsldiv0:
        orrs    ip, r0, r1              @ INT64_MAX, INT64_MIN or 0 by the sign of n
        beq     1f
        cmp     r1, #0
        movlt   r0, #0
        movlt   r1, #0x80000000
        mvnge   r0, #0
        mvnge   r1, #0x80000000
1:      b       __aeabi_ldiv0
        FLAGWORD .Lslflag
        .size   __aeabi_ldivmod, . - __aeabi_ldivmod
        .size   QORarmSLDivMod, . - QORarmSLDivMod

        .section .note.GNU-stack,"",%progbits
