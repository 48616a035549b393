/*
 * Adds class identity and instance creation to modules, and ties each instance to its class by a
 * reference count. Constructing or copying a vexObj takes a reference, and destroying it gives
 * that reference back, which changes the count but never frees the class. Most data and
 * notification operations here are empty defaults that derived classes override as needed.
 */
#include "zorObjClass.h"

#include "../engine/kernel.h"

namespace {
constexpr const char* kFlyEffectKind = "flyeffect";
}  // namespace

// ---- vexObjClass ---------------------------------------------------------------------------

// data_size and obj_reserved2 get the 0 a zero-filled class object holds, so a class made
// anywhere else starts the same.
vexObjClass::vexObjClass() : obj_reserved(0), data_size(0), obj_reserved2(0) {}

// The destructor is not virtual, so DestroySelf must be instantiated with this exact type;
// inheriting the base's version would skip the derived part of the chain.
void* vexObjClass::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexObjClass::~vexObjClass() = default;

void vexObjClass::AddRef() {
  // Printed on each rise from 0, so it appears again if all references were released in between.
  if (ref_count == 0) vexConsole_Print("\n  Creating object: '%s'", name);
  ++ref_count;
}

void vexObjClass::Release() {
  --ref_count;
}

vexObj* vexObjClass::CreateObj() {
  // A failed allocation yields null without running the constructor, so no reference is taken.
  return new ("_INCLUDE/zorObjClass", 66) vexObj(this);
}

int vexObjClass::Identify(const char*) {
  return 0;
}

void vexObjClass::ParamChanged(vexParam*) {}

void vexObjClass::PrintInfo() {}

void vexObjClass::LoadData(unsigned char*) {}

void vexObjClass::SaveData(unsigned char*) {}

std::uint32_t vexObjClass::GetDataSize() {
  return data_size;
}

std::uint32_t vexObjClass::GetClassID() {
  return id;
}

void vexObjClass::SetClassID(std::uint32_t class_id) {
  // Zero is ignored and leaves the current id, such as the one Setup assigned.
  if (class_id != 0) id = class_id;
}

// ---- vexObj --------------------------------------------------------------------------------

vexObj::vexObj(vexObjClass* cls) : obj_class(cls) {
  if (obj_class != nullptr) obj_class->AddRef();
}

vexObj::vexObj(const vexObj& other) : obj_class(other.obj_class) {
  if (obj_class != nullptr) obj_class->AddRef();
}

// Releasing first would let a count of 1 touch 0 on self-assignment, and AddRef would print the
// creation message again.
vexObj& vexObj::operator=(const vexObj& other) {
  if (other.obj_class != nullptr) other.obj_class->AddRef();  // first, in case both name one class
  if (obj_class != nullptr) obj_class->Release();
  obj_class = other.obj_class;
  return *this;
}

void* vexObj::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexObj::~vexObj() {
  if (obj_class != nullptr) obj_class->Release();
}

char* vexObj::GetName() {
  return obj_class->GetName();
}

vexObjClass* vexObj::GetClass() {
  return obj_class;
}

void vexObj::LoadData(unsigned char**) {}

void vexObj::SaveData(unsigned char**) {}

std::uint32_t vexObj::GetDataSize() {
  return 0;
}

void vexObj::LoadData_2(unsigned char**) {}

void vexObj::SaveData_2(unsigned char**) {}

std::uint32_t vexObj::GetDataSize_2() {
  return 0;
}

// ---- vexFlyEffectClass ---------------------------------------------------------------------

vexFlyEffectClass::vexFlyEffectClass() = default;

void* vexFlyEffectClass::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexFlyEffectClass::~vexFlyEffectClass() = default;

int vexFlyEffectClass::Identify(const char* kind) {
  // CompareKeys ignores ASCII case, so "FlyEffect" gives 1; a null kind gives 0.
  return (kind != nullptr && CompareKeys(kind, kFlyEffectKind) == 0) ? 1 : 0;
}

int vexFlyEffectClass::CreateFlyEffect(zorEntityRef*) {
  return 0;
}
