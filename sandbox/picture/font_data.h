#pragma once
// The font the picture's text is drawn in, embedded at build time.

namespace sandbox {

extern const unsigned char kFontData[];

}  // namespace sandbox
