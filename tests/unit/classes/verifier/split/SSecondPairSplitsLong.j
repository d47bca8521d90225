; expect VerifyError t.SSecondPairSplitsLong.m()V: unexpected entity type on stack
; openjdk reject
; major 50
.class public t/SSecondPairSplitsLong
.super java/lang/Object
.method public static m()V
  .limit stack 8
  .limit locals 0
  lconst_1
  iconst_1
  iconst_1
  iconst_1
  dup2_x2
  return
.end method
