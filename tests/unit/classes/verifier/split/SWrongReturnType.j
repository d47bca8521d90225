; expect VerifyError t.SWrongReturnType.m()Ljava/lang/String;: method returns wrong type
; openjdk reject
; major 50
.class public t/SWrongReturnType
.super java/lang/Object
.method public static m()Ljava/lang/String;
  .limit stack 2
  .limit locals 0
  new java/lang/Object
  dup
  invokespecial java/lang/Object/<init>()V
  areturn
.end method
