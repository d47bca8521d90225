; expect VerifyError (class: t.ProtectedAccess, method: m(Ljava/lang/String;)Ljava/lang/Object;)Bad access to protected data
; openjdk reject
.class public t/ProtectedAccess
.super java/lang/Object
.method public static m(Ljava/lang/String;)Ljava/lang/Object;
  .limit stack 1
  .limit locals 1
  aload_0
  invokevirtual java/lang/Object/clone()Ljava/lang/Object;
  areturn
.end method
