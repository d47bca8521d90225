; expect VerifyError (class: t.BadBranch, method: m()V)Illegal target of jump or branch
; openjdk reject
; patch a70003b1 a7fffeb1
.class public t/BadBranch
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  sipush 1000
  goto Next
Next:
  return
.end method
