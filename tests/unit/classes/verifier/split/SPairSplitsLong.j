; expect VerifyError t.SPairSplitsLong.m()V: unexpected entity type on stack
; openjdk reject
; major 50
.class public t/SPairSplitsLong
.super java/lang/Object
.method public static m()V
  .limit stack 6
  .limit locals 0
  lconst_1
  iconst_1
  dup2
  return
.end method
