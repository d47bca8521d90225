; expect VerifyError (class: t.UninitUsed, method: m()I)Expecting to find object/array on stack
; openjdk reject
.class public t/UninitUsed
.super java/lang/Object
.method public static m()I
  .limit stack 2
  .limit locals 0
  new java/lang/Object
  invokevirtual java/lang/Object/hashCode()I
  ireturn
.end method
