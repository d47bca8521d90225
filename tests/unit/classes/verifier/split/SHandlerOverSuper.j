; expect VerifyError t.SHandlerOverSuper.<init>()V: <init> called with wrong object type
; major 50
; StackMapTable <init> 0001 ff0005 0001 06 0001 07{java/lang/Throwable}
.class public t/SHandlerOverSuper
.super java/lang/Object
.method public <init>()V
  .limit stack 1
  .limit locals 1
Start:
  aload_0
  invokespecial java/lang/Object/<init>()V
End:
  return
Handler:
  athrow
.catch java/lang/Throwable from Start to End using Handler
.end method
