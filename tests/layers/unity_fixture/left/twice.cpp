/*
 * Doubles 21 through a helper local to its translation unit, so LeftTwice gives 42.
 */
namespace {
int Twice(int v) { return 2 * v; }
}  // namespace

int LeftTwice() { return Twice(21); }
