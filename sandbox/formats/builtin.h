#pragma once
// The built-in scene and laser module (the same texts as examples/room.json and
// examples/laser.txt, embedded when the program is built).

namespace sandbox {
extern const char* const kBuiltinScene;
extern const char* const kBuiltinModule;
}  // namespace sandbox
