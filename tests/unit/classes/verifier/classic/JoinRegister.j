; expect VerifyError (class: t.JoinRegister, method: m(I)I)Register 1 contains wrong type
; openjdk reject
.class public t/JoinRegister
.super java/lang/Object
.method public static m(I)I
  .limit stack 1
  .limit locals 3
  iconst_0
  istore_2
  iload_0
  ifeq Lf
  iconst_1
  istore_1
  goto Join
Lf:
  fconst_1
  fstore_1
Join:
  iload_1
  ireturn
.end method
