; expect VerifyError t.SAfterGoto.m()V: bad typematch at flow join
; major 50
; StackMapTable m 0001 04
.class public t/SAfterGoto
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  goto L
  nop
L:
  return
.end method
