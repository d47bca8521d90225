; expect VerifyError (class: t.StackOverflow, method: m()V)Stack size too large
; openjdk reject
.class public t/StackOverflow
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  iconst_1
  iconst_2
  pop2
  return
.end method
