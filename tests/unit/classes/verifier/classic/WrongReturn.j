; expect VerifyError (class: t.WrongReturn, method: m()V)Wrong return type in function
; openjdk reject
.class public t/WrongReturn
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  iconst_1
  ireturn
.end method
