; expect VerifyError t.SFallsOff.m()V: method flow falls off end
; openjdk reject
; major 50
.class public t/SFallsOff
.super java/lang/Object
.method public static m()V
  .limit stack 2
  .limit locals 0
  iconst_1
  iconst_1
  iadd
.end method
