// The stb parts the GL backend uses (pictures, atlas packing, font rasterising): the desktop links
// Debian's libstb, the page compiles them here.
#define STB_IMAGE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
