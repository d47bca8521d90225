; expect VerifyError (class: t.JoinMismatch, method: m(I)V)Mismatched stack types
; openjdk reject
.class public t/JoinMismatch
.super java/lang/Object
.method public static m(I)V
  .limit stack 1
  .limit locals 1
  iload_0
  ifeq Lf
  iconst_1
  goto Join
Lf:
  fconst_1
Join:
  pop
  return
.end method
