// stb's font rasteriser, compiled once for the picture's text. Third-party code: built without
// our warning flags (see CMakeLists.txt).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
