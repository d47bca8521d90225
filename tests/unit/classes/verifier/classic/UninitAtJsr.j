; expect VerifyError (class: t.UninitAtJsr, method: m()V)Expecting to find unitialized object on stack
; openjdk reject
.class public t/UninitAtJsr
.super java/lang/Object
.method public static m()V
  .limit stack 3
  .limit locals 1
  new java/lang/Object
  jsr Sub
  invokespecial java/lang/Object/<init>()V
  return
Sub:
  astore_0
  ret 0
.end method
