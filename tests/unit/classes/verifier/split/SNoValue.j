; expect VerifyError t.SNoValue.m()I: non-void method fails to return value
; openjdk reject
; major 50
.class public t/SNoValue
.super java/lang/Object
.method public static m()I
  .limit stack 1
  .limit locals 0
  return
.end method
