; expect VerifyError (class: t.CatchNotThrowable, method: m()V)catch_type not a subclass of Throwable
; openjdk reject
.class public t/CatchNotThrowable
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
Start:
  nop
End:
  return
Handler:
  pop
  return
.catch java/lang/String from Start to End using Handler
.end method
