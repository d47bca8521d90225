; expect VerifyError (class: t.WrongInit, method: m()V)Call to wrong initialization method
; openjdk reject
.class public t/WrongInit
.super java/lang/Object
.method public static m()V
  .limit stack 2
  .limit locals 0
  new java/lang/String
  invokespecial java/lang/Object/<init>()V
  return
.end method
