; expect VerifyError t.SUnderflow.m()I: pop would underflow stack
; openjdk reject
; major 50
.class public t/SUnderflow
.super java/lang/Object
.method public static m()I
  .limit stack 2
  .limit locals 0
  iadd
  ireturn
.end method
