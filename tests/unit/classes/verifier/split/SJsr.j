; expect VerifyError t.SJsr.m()V: bad opcode found
; major 50
.class public t/SJsr
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 1
  jsr Sub
  return
Sub:
  astore_0
  ret 0
.end method
