; expect VerifyError t.SUninitUsed.m()I: unexpected entity type on stack
; openjdk reject
; major 50
.class public t/SUninitUsed
.super java/lang/Object
.method public static m()I
  .limit stack 2
  .limit locals 0
  new java/lang/Object
  invokevirtual java/lang/Object/hashCode()I
  ireturn
.end method
