#pragma once
// Shared by the fuzz targets: a property that must hold, and the laser class as the engine
// makes it, with its parameter texts; the property of a picture encoded.

#include <string>
#include <vector>

class vexLaserClass;

namespace fuzz {

// Stops the run with the message when a property does not hold, so libFuzzer keeps the input.
void Require(bool holds, const char* property);

// A laser class in a tracked block, as CreateObjClass makes it; deleted by DeleteLaser.
vexLaserClass* NewLaser();
void DeleteLaser(vexLaserClass* laser);
// Every parameter's value as text, in index order.
std::vector<std::string> ParamTexts(vexLaserClass& laser);

// Stops the run unless png is a whole 8-bit RGB PNG of width by height pixels holding exactly
// the bytes rgb, row by row.
void RequirePng(const std::string& png, int width, int height, const std::vector<unsigned char>& rgb);

}  // namespace fuzz
