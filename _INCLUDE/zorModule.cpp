/*
 * Keeps a module's name, source and module texts, its link to the next module, a reference count
 * and an array of pointers to parameter records that the module owns. Records enter through
 * AddParam, Create puts them in key order unless sort_on_create is off, and lookup, printing and
 * destruction walk the same array up to num_params. Lookup by key scans from the start, so it also
 * works before sorting, while an index refers to the current order and may name another record
 * once SortParams has run.
 */
#include <cstdlib>
#include <cstring>

#include "../engine/kernel.h"
#include "../engine/tracked_block.h"
#include "zorModule.h"

namespace {

constexpr int kParamGrowth = 10;
constexpr const char* kParamArraySource = "_INCLUDE/zorModule";
constexpr int kParamArrayLine = 50;

// qsort passes the addresses of array elements, and the elements are themselves pointers, hence
// the double indirection.
int CompareParamKeys(const void* a, const void* b) {
  const vexParam* pa = *static_cast<vexParam* const*>(a);
  const vexParam* pb = *static_cast<vexParam* const*>(b);
  return CompareKeys(pa->name, pb->name);
}

}  // namespace

// Because this is noexcept, the new expression tests the result, and a null from TrackedAlloc
// skips the constructor.
void* TrackedObject::operator new(std::size_t bytes, const char* source, int line) noexcept {
  return TrackedAlloc(bytes, source, line);
}

// Pairs with the placement new above: the language calls this form only when a constructor throws.
void TrackedObject::operator delete(void* block, const char*, int) noexcept {
  TrackedFree(block);
}

void TrackedObject::operator delete(void* block) noexcept {
  TrackedFree(block);
}

vexModuleClass::vexModuleClass()
    : id(1),
      name{},
      module{},
      file{},
      next(nullptr),
      params(nullptr),
      num_params(0),
      sort_on_create(true),
      params_lost(false),
      ref_count(0) {}

void* vexModuleClass::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexModuleClass::~vexModuleClass() {
  // Records go before the array that lists them. AddParam never stores null, so the entries below
  // num_params are real records.
  for (int i = 0; i < num_params; ++i) DestroyObject(params[i]);
  TrackedFree(params);
  params = nullptr;
  num_params = 0;
}

void vexModuleClass::AddParam(vexParam* param) {
  // A null record (failed allocation) or a failed growth adds nothing, and the module is
  // marked as lacking a parameter. The record is the module's from here on: one it cannot
  // store is deleted.
  if (param == nullptr) {
    params_lost = true;
    return;
  }
  // No capacity is stored: the array is full whenever the count is a multiple of 10. With 10
  // records held, a block of 20 slots replaces the old one. A failed growth leaves the old array
  // and count intact, so the next call tries again.
  if (num_params % kParamGrowth == 0) {
    const std::size_t capacity = static_cast<std::size_t>(num_params) + kParamGrowth;
    auto** grown = static_cast<vexParam**>(
        TrackedAlloc(capacity * sizeof(vexParam*), kParamArraySource, kParamArrayLine));
    if (grown == nullptr) {
      DestroyObject(param);
      params_lost = true;
      return;
    }
    if (num_params > 0) std::memcpy(grown, params, static_cast<std::size_t>(num_params) * sizeof(vexParam*));
    TrackedFree(params);
    params = grown;
  }
  params[num_params++] = param;
}

void vexModuleClass::SortParams() {
  if (num_params < 2) return;
  // qsort is not stable, so keys that differ only in case may end up in either order.
  std::qsort(params, static_cast<std::size_t>(num_params), sizeof(vexParam*), CompareParamKeys);
}

void vexModuleClass::SetModule(const char* module_name) {
  CopyText(module, sizeof(module), module_name);
}

char* vexModuleClass::GetModule() {
  return module;
}

void vexModuleClass::AddRef() {
  ++ref_count;
}

void vexModuleClass::Release() {
  --ref_count;
}  // never destroys, whatever the count

int vexModuleClass::GetRefCount() {
  return ref_count;
}

vexParam* vexModuleClass::GetParam(const char* key) {
  if (key == nullptr) return nullptr;
  for (int i = 0; i < num_params; ++i) {
    if (CompareKeys(params[i]->name, key) == 0) return params[i];
  }
  return nullptr;
}

vexParam* vexModuleClass::GetParam(int index) {
  if (index < 0 || index >= num_params) return nullptr;
  return params[index];
}

void vexModuleClass::PrintParams() {
  char text[PARAM_TEXT_SIZE];
  for (int i = 0; i < num_params; ++i) {
    params[i]->GetValueText(text);
    vexConsole_Print("\n%2d: %s = %s", i + 1, params[i]->name, text);
  }
}

std::int32_t vexModuleClass::Create() {
  if (sort_on_create) SortParams();
  return 0;
}

void vexModuleClass::Setup(const char* new_name, const char* new_file, const char* new_module,
                           vexModuleClass* new_next) {
  CopyText(name, sizeof(name), new_name);
  CopyText(file, sizeof(file), new_file);
  CopyText(module, sizeof(module), new_module);
  next = new_next;
  // Ids count up towards the head of the chain: ahead of a module with id 4 this one becomes 5,
  // and with no successor it keeps the id it has, 1 from the constructor.
  if (next != nullptr) id = next->id + 1;
}

char* vexModuleClass::GetName() {
  return name;
}

vexModuleClass* vexModuleClass::GetNext() {
  return next;
}

void vexModuleClass::SetNext(vexModuleClass* new_next) {
  next = new_next;
}
