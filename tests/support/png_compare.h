// Compares what a graphics screen shows with a PNG file checked in under tests/: exact
// pixels. On a difference (or a missing file) the actual picture is written beside it as
// NAME.actual.png, so that it can be looked at and, when right, taken as the new file.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/picture.h"
#include "platform/screen.h"

// name: the file's path below tests/, such as "platform/golden/eye.png".
::testing::AssertionResult MatchesPng(const plat::Picture& actual, const std::string& name);
::testing::AssertionResult ShowsPng(const plat::Screen& screen, const std::string& name);
