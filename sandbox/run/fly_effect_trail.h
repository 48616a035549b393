#pragma once
// The sandbox's own fly effect: remembers the path of every entity it is attached to,
// sampling the positions once per frame.

#include <cstdint>
#include <map>
#include <vector>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../engine/vecmath.h"

namespace sandbox {

class FlyEffectTrail : public vexFlyEffectClass {
 public:
  // The name it is registered under in the object registry.
  static constexpr const char* kName = "trail";

  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }

  int CreateFlyEffect(zorEntityRef* entity) override;

  // Appends the position of every attached entity still alive; forgets none.
  void Sample();

  struct Path {
    std::vector<D3DXVECTOR3> points;
    bool alive = true;
  };
  // Paths by entity id.
  const std::map<std::uint32_t, Path>& Paths() const { return paths_; }
  std::size_t PointCount() const { return points_; }

 private:
  std::map<std::uint32_t, Path> paths_;
  std::vector<std::uint32_t> alive_;  // ids of the paths still alive, in attachment order
  std::size_t points_ = 0;
};

}  // namespace sandbox
