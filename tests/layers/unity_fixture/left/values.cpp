/*
 * Returns 1 from LeftValue through a Helper that only this translation unit sees.
 */
namespace {
int Helper() { return 1; }
}  // namespace

int LeftValue() { return Helper(); }
