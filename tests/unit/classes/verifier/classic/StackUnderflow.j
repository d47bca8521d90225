; expect VerifyError (class: t.StackUnderflow, method: m()I)Unable to pop operand off an empty stack
; openjdk reject
.class public t/StackUnderflow
.super java/lang/Object
.method public static m()I
  .limit stack 2
  .limit locals 0
  iadd
  ireturn
.end method
