; expect VerifyError t.CldcContradicts.m(I)V: bad typematch at flow join
; StackMap m 0001 0002 0001 01 0000
.class public t/CldcContradicts
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  fconst_1
  fstore_0
  nop
  return
.end method
