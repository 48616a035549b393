#pragma once
// A file written beside its target and put in the target's place only once it is complete and on
// the disk: made exclusively under a random name in the target's folder, written, flushed, and
// renamed over the target in one step. Shared by the plug-in's module files and the sandbox's
// outputs. Nothing here throws or uses the C++ heap: every path lives in a fixed buffer, so the
// plug-in's own code may call it.

#include <cstddef>
#include <cstdio>

namespace beside {

// How a path's bytes name a file on Windows: in the system's ANSI code page (the plug-in's paths)
// or in UTF-8 (the sandbox's). Elsewhere a path is its bytes either way.
enum class Names { kAnsi, kUtf8 };
// How the file's stream writes: text (the system's line ends) or bytes as they are.
enum class Writing { kText, kBytes };

// Room for any path the system can open, and for a file's name beside it.
inline constexpr std::size_t kPathSize = 4096;
inline constexpr std::size_t kNameSize = kPathSize + 16;

// A file being written beside its target.
struct Draft {
  std::FILE* stream = nullptr;  // null once committed or discarded
  char name[kNameSize] = "";    // where the file is while it is written; empty while it has no
                                // name (an unnamed file in the target's folder, on Linux)
  Names names = Names::kUtf8;
};

// Makes draft a new file beside path, open for writing: on Linux an unnamed file in path's folder,
// which gets a random name only when committed; elsewhere, and where the file system has no
// unnamed files, one made exclusively under a random name (a name someone else took, a link too,
// is never opened: another is drawn). It has the mode
// (permission bits) of the file at mode_of, or of the file at path when mode_of is null and a
// file is there, set through its descriptor. False, nothing made, when no file can be made.
bool Create(Draft& draft, const char* path, Names names, Writing writing, const char* mode_of = nullptr);
// Makes an empty file of a fresh random name beside path and closes it, for a writer that opens
// files by name: draft.name holds it (Replace or Remove it by that name). False when none can be
// made.
bool Reserve(Draft& draft, const char* path, Names names);
// Flushes the draft, puts it on the disk and renames it over target in one step (target replaced
// if it exists). may_replace(target, context), when given, is asked once the file is on the disk,
// just before the rename. False when any step failed or it said no: the draft is removed and
// target is as it was.
bool Commit(Draft& draft, const char* target,
            bool (*may_replace)(const char* target, void* context) = nullptr, void* context = nullptr);
// Closes the draft if it is open and removes its file; target is as it was.
void Discard(Draft& draft);

// Makes draft a new file beside path holding the bytes of the regular file at src, with src's
// mode; false, nothing made, when src is no regular file or cannot be read to its end, or no file
// can be made.
bool CreateCopy(Draft& draft, const char* src, const char* path, Names names);

enum class Placed { kPlaced, kTaken, kFailed };
// Flushes the draft and puts it on the disk (the first time), then gives it name, which must name
// nothing yet: no file is ever replaced. kTaken when something has the name: the draft stays, on
// the disk, for another name. kFailed when a step failed: the draft is removed.
Placed CommitNew(Draft& draft, const char* name);

// Flushes stream, puts its file on the disk and closes it; false when a step failed. The stream
// is closed either way.
bool Finish(std::FILE* stream);
// True when this user may open the file at path for writing, or nothing is there yet: the
// effective user's permission on POSIX, the read-only attribute on Windows.
bool MayWrite(const char* path, Names names);
// Renames from over to in one step (to replaced if it exists); false when it cannot.
bool Replace(const char* from, const char* to, Names names);
bool Remove(const char* path, Names names);

// path as the system's wide calls take it (Windows), into out (size characters); false when it
// cannot be converted or does not fit. Elsewhere always false.
bool WidePath(const char* path, Names names, wchar_t* out, std::size_t size);

// For tests: while on is false, Create makes every file under its name, as where the file system
// has no unnamed files (on Linux; elsewhere every file is named).
void SetUnnamedFiles(bool on);
// For tests: probe(name, context) runs before each file Create makes, so a test can take the name
// first; null for none.
void SetNameProbe(void (*probe)(const char* name, void* context), void* context);
// For tests: while fail is true, Finish and Commit write what the stream holds and then fail, as
// a disk that fills up would.
void SetFinishFailure(bool fail);
// For tests: while on is false, a finished file is given its new name as where the file system
// has no hard links (on Linux; Windows names it without them either way).
void SetHardLinks(bool on);

}  // namespace beside
