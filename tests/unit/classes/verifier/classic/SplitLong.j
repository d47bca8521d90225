; expect VerifyError (class: t.SplitLong, method: m()V)Attempt to split long or double on the stack
; openjdk reject
.class public t/SplitLong
.super java/lang/Object
.method public static m()V
  .limit stack 3
  .limit locals 0
  lconst_1
  iconst_1
  pop2
  return
.end method
