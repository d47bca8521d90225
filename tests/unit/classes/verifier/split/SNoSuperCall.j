; expect VerifyError t.SNoSuperCall.<init>()V: <init> doesn't initialize
; openjdk reject
; major 50
.class public t/SNoSuperCall
.super java/lang/Object
.method public <init>()V
  .limit stack 1
  .limit locals 1
  return
.end method
