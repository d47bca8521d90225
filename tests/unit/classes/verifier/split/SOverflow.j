; expect VerifyError t.SOverflow.m()V: push would overflow stack
; openjdk reject
; major 50
.class public t/SOverflow
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  iconst_1
  iconst_2
  pop2
  return
.end method
