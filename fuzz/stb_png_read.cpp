// stb's image reader, PNG only, compiled once for the fuzz targets that decode what they wrote.
// Third-party code: built without our warning flags (see CMakeLists.txt).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
