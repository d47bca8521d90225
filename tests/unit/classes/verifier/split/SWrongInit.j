; expect VerifyError t.SWrongInit.m()V: <init> called with wrong object type
; openjdk reject
; major 50
.class public t/SWrongInit
.super java/lang/Object
.method public static m()V
  .limit stack 2
  .limit locals 0
  new java/lang/String
  invokespecial java/lang/Object/<init>()V
  return
.end method
