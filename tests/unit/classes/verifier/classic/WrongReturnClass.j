; expect VerifyError (class: t.WrongReturnClass, method: m()Ljava/lang/String;)Wrong return type in function
; openjdk reject
.class public t/WrongReturnClass
.super java/lang/Object
.method public static m()Ljava/lang/String;
  .limit stack 2
  .limit locals 0
  new java/lang/Object
  dup
  invokespecial java/lang/Object/<init>()V
  areturn
.end method
