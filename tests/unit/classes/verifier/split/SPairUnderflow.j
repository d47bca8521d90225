; expect VerifyError t.SPairUnderflow.m()V: pop would underflow stack
; openjdk reject
; major 50
.class public t/SPairUnderflow
.super java/lang/Object
.method public static m()V
  .limit stack 3
  .limit locals 0
  iconst_1
  dup2_x1
  return
.end method
