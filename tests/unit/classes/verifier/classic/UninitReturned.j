; expect VerifyError (class: t.UninitReturned, method: m()Ljava/lang/Object;)Expecting to find object/array on stack
; openjdk reject
.class public t/UninitReturned
.super java/lang/Object
.method public static m()Ljava/lang/Object;
  .limit stack 1
  .limit locals 0
  new java/lang/Object
  areturn
.end method
