; expect VerifyError (class: t.FallsOff, method: m()V)Falling off the end of the code
; openjdk reject
.class public t/FallsOff
.super java/lang/Object
.method public static m()V
  .limit stack 2
  .limit locals 0
  iconst_1
  iconst_1
  iadd
.end method
