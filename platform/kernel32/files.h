// Finding files by name as the platform does: a name with no exact match
// matches one that differs only in letter case.
#pragma once

#include <string>

namespace standin {

// The path of the file the name refers to, or an empty string when there is
// none. Each component of a relative or absolute path is matched on its own,
// first exactly, then ignoring ASCII letter case.
std::string ResolveFileName(const char* name);

}  // namespace standin
