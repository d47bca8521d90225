; expect VerifyError t.SMissingFrame.m(I)V: bad typematch at branch/handler target
; major 50
.class public t/SMissingFrame
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  iload_0
  ifeq L
L:
  return
.end method
