public class MissingSuper extends Gone { }
