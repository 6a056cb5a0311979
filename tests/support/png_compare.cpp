/*
 * Compares a picture pixel by pixel with a PNG stored under tests/. Any outcome other than an
 * exact match, including an unreadable file or a size mismatch, writes the actual picture beside
 * the expected one and fails with a reason. ShowsPng renders a screen first and then does the same
 * comparison.
 */
#include "png_compare.h"

#include <cstdio>

namespace {

std::string TestsPath(const std::string& name) { return std::string(Q3M_TESTS_DIR) + "/" + name; }

std::string ActualPath(const std::string& path) {
  // For example, "g/eye.png" becomes "g/eye.actual.png"; a name without ".png" just gets
  // ".actual.png" appended.
  const size_t dot = path.rfind(".png");
  return (dot == std::string::npos ? path : path.substr(0, dot)) + ".actual.png";
}

}  // namespace

::testing::AssertionResult MatchesPng(const plat::Picture& actual, const std::string& name) {
  const std::string path = TestsPath(name), actualPath = ActualPath(path);
  plat::Picture expected;
  std::string error, why;
  if (!plat::ReadPng(path, expected, &error)) {
    why = "cannot read " + path + ": " + error;
  } else if (expected.width != actual.width || expected.height != actual.height) {
    why = "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
          std::to_string(expected.width) + " x " + std::to_string(expected.height);
  } else {
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < actual.rgb.size(); ++i)
      if (actual.rgb[i] != expected.rgb[i] && differ++ == 0) first = i;
    if (differ == 0) {
      // A match deletes any leftover actual picture from an earlier failed run.
      std::remove(actualPath.c_str());
      return ::testing::AssertionSuccess();
    }
    char buf[160];
    // The flat index splits into x and y; with width 640, index 1285 is (5, 2).
    std::snprintf(buf, sizeof buf, "%zu pixels differ, the first at (%zu, %zu): %06X, expected %06X", differ,
                  first % size_t(actual.width), first / size_t(actual.width), actual.rgb[first], expected.rgb[first]);
    why = buf;
  }
  if (!plat::WritePng(actualPath, actual, &error)) return ::testing::AssertionFailure() << why << "; " << error;
  return ::testing::AssertionFailure() << name << ": " << why << "; the picture shown is in " << actualPath;
}

::testing::AssertionResult ShowsPng(const plat::Screen& screen, const std::string& name) {
  return MatchesPng(plat::ShownPicture(screen), name);
}
