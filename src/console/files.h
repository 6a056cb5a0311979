// File helpers of the console toolkit.
#pragma once
#include <string_view>

// -1 when the folder of the path holds a file that the path's name (wildcards allowed)
// matches and whose name equals, ignoring case, as many characters at the end of the
// path; 0 otherwise. So a file is found whatever the case it is spelt in, while a
// pattern such as *.hex does not count as an existing file. Ordinary and read-only files
// count; folders, hidden and system files do not.
int FileExist(std::string_view path);
