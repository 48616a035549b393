#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "../WEAPONS/wpLaser/wpLaser.h"

namespace fuzz {

void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

vexLaserClass* NewLaser() {
  vexLaserClass* laser = new ("fuzz", 1) vexLaserClass;
  Require(laser != nullptr, "the laser class is made");
  return laser;
}

void DeleteLaser(vexLaserClass* laser) {
  DestroyObject(laser);
}

std::vector<std::string> ParamTexts(vexLaserClass& laser) {
  std::vector<std::string> texts;
  char text[PARAM_TEXT_SIZE];
  for (int i = 0; i < laser.num_params; ++i) {
    laser.GetParam(i)->GetValueText(text);
    texts.emplace_back(laser.GetParam(i)->name);
    texts.back() += '=';
    texts.back() += text;
  }
  return texts;
}

}  // namespace fuzz
