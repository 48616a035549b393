// stb's PNG writer, compiled once for the sandbox. Third-party code: built without our
// warning flags (see CMakeLists.txt); only the in-memory encoder is used.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
