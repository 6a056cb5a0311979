// The reference of the start-up benchmark: a program that does nothing, linked with the
// libraries the real program uses.
int main() { return 0; }
