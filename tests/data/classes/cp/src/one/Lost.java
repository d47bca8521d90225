public class Lost { }
