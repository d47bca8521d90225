; expect VerifyError t.CldcNewSite.m()V: 'new' object doesn't reference new op
; StackMap m 0002 0003 0000 0001 080001 0004 0000 0000
.class public t/CldcNewSite
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  goto L2
L1:
  pop
L2:
  return
.end method
