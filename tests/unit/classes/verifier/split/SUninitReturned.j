; expect VerifyError t.SUninitReturned.m()Ljava/lang/Object;: unexpected entity type on stack
; openjdk reject
; major 50
.class public t/SUninitReturned
.super java/lang/Object
.method public static m()Ljava/lang/Object;
  .limit stack 1
  .limit locals 0
  new java/lang/Object
  areturn
.end method
