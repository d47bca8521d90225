; expect VerifyError t.SProtected.m(Ljava/lang/String;)Ljava/lang/Object;: unexpected entity type on stack
; openjdk reject
; major 50
.class public t/SProtected
.super java/lang/Object
.method public static m(Ljava/lang/String;)Ljava/lang/Object;
  .limit stack 1
  .limit locals 1
  aload_0
  invokevirtual java/lang/Object/clone()Ljava/lang/Object;
  areturn
.end method
