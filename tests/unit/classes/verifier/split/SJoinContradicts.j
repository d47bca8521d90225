; expect VerifyError t.SJoinContradicts.m(I)V: bad typematch at flow join
; major 50
; StackMapTable m 0001 05
.class public t/SJoinContradicts
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  iload_0
  ifeq L
  fconst_1
L:
  return
.end method
