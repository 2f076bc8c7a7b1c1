// Finding files by name as the platform does: a name with no exact match
// matches one that differs only in letter case.
#pragma once

#include <string>
#include <vector>

namespace standin {

// The path of the file the name refers to, or an empty string when there is
// none. Each component of a relative or absolute path is matched on its own,
// first exactly, then ignoring ASCII letter case.
std::string ResolveFileName(const char* name);

// A descriptor open for reading on the regular file at `path`, or -1. Pipes,
// devices, sockets and directories count as missing, and opening one never
// waits (for a FIFO's writer, say). `size`, if given, receives the file's.
int OpenRegularFile(const std::string& path, long long* size = nullptr);

// The whole of the regular file `name` refers to (found as ResolveFileName
// finds it, opened as OpenRegularFile opens it), read at once. False, with
// errno set, when there is no such file, it cannot be read, or it is larger
// than `maxSize` (EFBIG). The copies KeepWorkingDirectoryInMemory keeps may
// answer.
bool ReadRegularFile(const char* name, std::vector<unsigned char>* bytes,
                     unsigned long long maxSize = ~0ull);

// The working directory's files, as they are now, kept in memory: until
// ForgetFilesInMemory, ReadRegularFile reads a name without a folder from
// these copies and never asks the file system (in the browser each file call
// of a worker waits for the page's thread). For a folder that nothing but the
// program changes, and only through fopen, which forgets them before writing.
void KeepWorkingDirectoryInMemory();
void ForgetFilesInMemory();
}  // namespace standin
