; expect VerifyError t.SCatchNotThrowable.m()V: catching non-throwable
; openjdk reject
; major 50
.class public t/SCatchNotThrowable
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
