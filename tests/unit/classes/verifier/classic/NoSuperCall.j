; expect VerifyError (class: t.NoSuperCall, method: <init>()V)Constructor must call super() or this()
; openjdk reject
.class public t/NoSuperCall
.super java/lang/Object
.method public <init>()V
  .limit stack 1
  .limit locals 1
  return
.end method
