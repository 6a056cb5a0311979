// The folder of the PIC tests' data files.
#pragma once
#include <filesystem>

inline const std::filesystem::path kPicTestData = std::filesystem::path(__FILE__).parent_path() / "data";
