/*
 * Returns 2 from RightValue through its own unnamed-namespace Helper, separate from the left
 * folder's.
 */
namespace {
int Helper() { return 2; }
}  // namespace

int RightValue() { return Helper(); }
