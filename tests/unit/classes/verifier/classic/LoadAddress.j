; expect VerifyError (class: t.LoadAddress, method: m()V)Cannot load return address from register 1
; openjdk reject
.class public t/LoadAddress
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 2
  jsr Sub
  return
Sub:
  astore_1
  iload_1
  pop
  ret 1
.end method
