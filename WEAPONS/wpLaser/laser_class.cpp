/*
 * Gives the laser weapon its module parameters and ties its shaders and fly-effect class to the
 * reference count. The constructor sets defaults and hands each parameter record the address of a
 * member. The first AddRef then turns the names held in those members into shader handles and a
 * class pointer, and the Release that brings the count to zero gives them back. ParamChanged swaps
 * a single shader in between, and RenderBeam calls CreateShaders itself when shaders_created is 0.
 */
#include <new>

#include "../../engine/objreg.h"
#include "../../engine/shader.h"
#include "wpLaser.h"

namespace {

// An empty handle is skipped, so callers need not know whether the optional shader was ever made.
void DestroyShader(void** handle) {
  if (*handle != nullptr) zorShader_DestroyShader(handle);
}

void CreateShader(const char* name, void** handle) {
  zorShader_CreateShader(name, 0, DEFAULT_NONE, handle, 0);
}

}  // namespace

vexLaserClass::vexLaserClass()
    : fly_effect{},
      fly_effect_class(nullptr),
      shader{},
      thickness(5.0f),
      length(64.0f),
      color(0xFFFFFFFFu),
      shader_handle(nullptr),
      dot_shader{},
      dot_size(0.0f),
      dot_shader_handle(nullptr),
      deflects(0),
      deflect_rnd(0.0f),
      splitting(0),
      pow_beam(0.1f),
      pow_dot(0.1f),
      num_dots(3),
      alpha_beam(0),
      alpha_dot(0),
      prestep(100),
      shaders_created(0),
      holds_fly_effect_ref(false) {
  // The base constructor has already added its ten records, so these sixteen follow them. With
  // nothrow, a failed allocation passes null to AddParam instead of throwing out of the
  // constructor.
  AddParam(new (std::nothrow) vexParam("fly_effect", fly_effect, -1));
  AddParam(new (std::nothrow) vexParam("shader", shader, -1));
  AddParam(new (std::nothrow) vexParam("thickness", &thickness, -1));
  AddParam(new (std::nothrow) vexParam("length", &length, -1));
  AddParam(new (std::nothrow) vexParam("color", &color, -1));
  AddParam(new (std::nothrow) vexParam("deflects", &deflects, -1));
  AddParam(new (std::nothrow) vexParam("deflect_rnd", &deflect_rnd, -1));
  AddParam(new (std::nothrow) vexParam("dot_shader", dot_shader, -1));
  AddParam(new (std::nothrow) vexParam("dot_size", &dot_size, -1));
  AddParam(new (std::nothrow) vexParam("splitting", &splitting, -1));
  AddParam(new (std::nothrow) vexParam("pow_beam", &pow_beam, -1));
  AddParam(new (std::nothrow) vexParam("pow_dot", &pow_dot, -1));
  AddParam(new (std::nothrow) vexParam("num_dots", &num_dots, -1));
  AddParam(new (std::nothrow) vexParam("alpha_beam", &alpha_beam, -1));
  AddParam(new (std::nothrow) vexParam("alpha_dot", &alpha_dot, -1));
  AddParam(new (std::nothrow) vexParam("prestep", &prestep, -1));
}

// Shaders and the fly-effect reference belong to Release; the module teardown does the rest.
void* vexLaserClass::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexLaserClass::~vexLaserClass() = default;

void vexLaserClass::AddRef() {
  vexObjClass::AddRef();  // first-use message, then the count
  // Later users share what the first one set up. A count that rises from -1 to 0 also gets past
  // this test.
  if (ref_count > 1) return;

  CreateShaders();
  if (fly_effect[0] != '\0') {
    // A count that went below zero can bind again while a reference is still held.
    if (holds_fly_effect_ref) fly_effect_class->Release();
    fly_effect_class = static_cast<vexFlyEffectClass*>(zorObj_GetClass(fly_effect, "flyeffect"));
    // A failed lookup leaves the flag false, so Release never calls through a null class pointer.
    holds_fly_effect_ref = fly_effect_class != nullptr;
    if (holds_fly_effect_ref) fly_effect_class->AddRef();
  }
}

void vexLaserClass::Release() {
  --ref_count;
  if (ref_count > 0) return;

  DestroyShader(&shader_handle);
  DestroyShader(&dot_shader_handle);
  // The pointer stays; only a reference this class took is given back, and only once.
  if (holds_fly_effect_ref) {
    fly_effect_class->Release();
    holds_fly_effect_ref = false;
  }
  // A beam drawn after this point finds 0 here and has RenderBeam create the shaders again.
  shaders_created = 0;
}

std::int32_t vexLaserClass::Create() {
  return vexWeaponClass::Create();
}

void vexLaserClass::ParamChanged(vexParam* param) {
  char* name = nullptr;
  void** handle = nullptr;
  if (CompareKeys(param->name, "shader") == 0) {
    name = shader;
    handle = &shader_handle;
  } else if (CompareKeys(param->name, "dot_shader") == 0) {
    name = dot_shader;
    handle = &dot_shader_handle;
  } else {
    return;
  }
  // The old shader goes first, even when the new name is empty and nothing replaces it.
  DestroyShader(handle);
  if (name[0] != '\0') CreateShader(name, handle);
}

// A handle may still hold a shader made by ParamChanged while unreferenced: replace it.
void vexLaserClass::CreateShaders() {
  if (shader[0] != '\0') {
    DestroyShader(&shader_handle);
    CreateShader(shader, &shader_handle);
  }
  if (dot_shader[0] != '\0') {
    DestroyShader(&dot_shader_handle);
    CreateShader(dot_shader, &dot_shader_handle);
  }
  // Set even when both names are empty, so RenderBeam does not come back here for each beam it
  // draws.
  shaders_created = 1;
}
