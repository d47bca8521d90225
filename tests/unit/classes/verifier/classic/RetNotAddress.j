; expect VerifyError (class: t.RetNotAddress, method: m()V)Register 0 contains wrong type
; openjdk reject
.class public t/RetNotAddress
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 1
  iconst_0
  istore_0
  ret 0
.end method
