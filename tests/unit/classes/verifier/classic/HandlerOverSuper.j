; expect VerifyError (class: t.HandlerOverSuper, method: <init>()V)Cannot return normally
; openjdk reject
.class public t/HandlerOverSuper
.super java/lang/Object
.method public <init>()V
  .limit stack 1
  .limit locals 1
Start:
  aload_0
  invokespecial java/lang/Object/<init>()V
End:
  return
Handler:
  pop
  return
.catch java/lang/Throwable from Start to End using Handler
.end method
