#include <cstdio>

int LeftValue();
int LeftTwice();
int RightValue();

// Each folder's helper answers for its own folder.
int main() {
  std::printf("%d %d %d\n", LeftValue(), LeftTwice(), RightValue());
  return LeftValue() == 1 && LeftTwice() == 42 && RightValue() == 2 ? 0 : 1;
}
