; expect VerifyError t.SFrameInside.m()V: stackmap format error
; major 50
; StackMapTable m 0001 01
.class public t/SFrameInside
.super java/lang/Object
.method public static m()V
  .limit stack 1
  .limit locals 0
  sipush 1000
  pop
  return
.end method
