// Object registry: classes the host registered by name, found by name and kind.

#include <algorithm>
#include <string>

#include "../_INCLUDE/zorObjClass.h"
#include "../engine/objreg.h"
#include "host_api.h"
#include "internal.h"

namespace host {
namespace {
struct Entry {
  std::string name;
  vexObjClass* cls;
};

std::vector<Entry>& Entries() {
  static auto* entries = new std::vector<Entry>;
  return *entries;
}

// The class comes from a plug-in whose type information this library does not link, so the
// sanitizer's dynamic type check cannot run on the call.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool Accepts(vexObjClass* cls, const char* kind) {
  return cls->Identify(kind) != 0;
}
}  // namespace

void RegisterClass(const char* name, vexObjClass* cls) {
  if (name == nullptr || cls == nullptr) return;
  for (const Entry& entry : Entries()) {
    if (entry.cls == cls && internal::SameName(entry.name.c_str(), name)) return;
  }
  Entries().push_back({name, cls});
}

void UnregisterClass(const char* name) {
  if (name == nullptr) return;
  std::erase_if(Entries(),
                [name](const Entry& entry) { return internal::SameName(entry.name.c_str(), name); });
}

void ClearRegistry() {
  Entries().clear();
}

}  // namespace host

extern "C" vexObjClass* zorObj_GetClass(const char* name, const char* kind) {
  if (name == nullptr || kind == nullptr) return nullptr;
  for (const host::Entry& entry : host::Entries()) {
    if (host::internal::SameName(entry.name.c_str(), name) && host::Accepts(entry.cls, kind))
      return entry.cls;
  }
  return nullptr;
}
