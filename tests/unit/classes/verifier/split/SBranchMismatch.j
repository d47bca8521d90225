; expect VerifyError t.SBranchMismatch.m(I)V: bad typematch at branch/handler target
; openjdk reject
; major 50
; StackMapTable m 0002 08 4001
.class public t/SBranchMismatch
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  iload_0
  ifeq L
  fconst_1
  goto J
L:
  iconst_1
J:
  pop
  return
.end method
