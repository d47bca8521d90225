; expect VerifyError t.CldcMissingFrame.m(I)V: bad typematch at branch/handler target
; StackMap m 0001 0004 0001 01 0000
.class public t/CldcMissingFrame
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  iload_0
  ifeq L
  nop
L:
  return
.end method
