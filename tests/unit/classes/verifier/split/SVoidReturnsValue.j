; expect VerifyError t.SVoidReturnsValue.m()V: void method returns value
; openjdk reject
; major 50
.class public t/SVoidReturnsValue
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  iconst_1
  ireturn
.end method
