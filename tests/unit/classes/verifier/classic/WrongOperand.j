; expect VerifyError (class: t.WrongOperand, method: m()I)Expecting to find integer on stack
; openjdk reject
.class public t/WrongOperand
.super java/lang/Object
.method public static m()I
  .limit stack 2
  .limit locals 0
  iconst_1
  fconst_1
  iadd
  ireturn
.end method
