; expect VerifyError (class: t.RecursiveJsr, method: m()V)Recursive call to jsr entry
; openjdk reject
.class public t/RecursiveJsr
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 1
  jsr Sub
  return
Sub:
  astore_0
  jsr Sub
  ret 0
.end method
