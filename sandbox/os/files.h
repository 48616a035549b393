#pragma once
// The sandbox's own file calls, each with POSIX and _WIN32 branches: what a path names, whether
// two paths are one file and a path in the plug-in's form.
// Paths are UTF-8; on Windows they are opened through the wide calls. Writing a file whole is
// beside/beside.h's.

#include <cstddef>
#include <cstdio>

// path as the plug-in takes paths, in the system's ANSI code page (on Windows; elsewhere as it
// is), into out; zero when a character of it has no form there or it does not fit.
int Platform_AnsiPath(const char* path, char* out, std::size_t size);
// The same of an existing folder, or else of its short (8.3) name when that has a form there.
int Platform_AnsiFolder(const char* folder, char* out, std::size_t size);

// Opens the file at path with a C mode ("rb", "wb"); null when it cannot.
std::FILE* Platform_OpenPath(const char* path, const char* mode);

enum PlatformPathKind { kPathMissing = 0, kPathRegularFile = 1, kPathOther = 2, kPathUnknown = -1 };
// What path names, links followed: nothing, a regular file, something else (a folder, device or
// pipe), or unknown when it cannot be asked (no permission, a name too long).
int Platform_PathKind(const char* path);
enum PlatformLinkKind { kNoLink = 0, kLinkToOwnFile = 1, kLinkToOthersFile = 2, kLinkToNothing = 3 };
// Whether path is a symbolic link and what it leads to, links followed: a file (or folder) this
// user owns, one another user owns, or nothing. Windows: kNoLink (links there need a privilege).
int Platform_LinkKind(const char* path);
// Non-zero when a and b both exist and are one file (device and inode, volume and file id).
int Platform_SameFile(const char* a, const char* b);
