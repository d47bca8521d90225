; expect VerifyError (class: t.JoinHeight, method: m(I)V)Inconsistent stack height 1 != 0
; openjdk reject
.class public t/JoinHeight
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  iload_0
  ifeq Join
  iconst_1
Join:
  return
.end method
