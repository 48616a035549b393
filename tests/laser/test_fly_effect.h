#pragma once
// A fly-effect class that records what a laser class asks of it; register it with
// host::RegisterClass. Allocate it with `new (source, line)`: it is a tracked block.

#include <cstddef>
#include <vector>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../host/host_api.h"

namespace wpl::testing {

class TestFlyEffect : public vexFlyEffectClass {
 public:
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }
  void AddRef() override {
    vexFlyEffectClass::AddRef();
    add_ref_after_shader_calls.push_back(host::ShaderCalls().size());
  }
  void Release() override {
    vexFlyEffectClass::Release();
    release_after_shader_calls.push_back(host::ShaderCalls().size());
  }
  int CreateFlyEffect(zorEntityRef* entity) override {
    effects.push_back(entity);
    return 1;
  }

  // Number of shader calls made before each AddRef / Release: places them in that sequence.
  std::vector<std::size_t> add_ref_after_shader_calls;
  std::vector<std::size_t> release_after_shader_calls;
  std::vector<zorEntityRef*> effects;
};

}  // namespace wpl::testing
