#pragma once
// Typed parameters bound to module fields, and the module class that owns, sorts, finds,
// prints and saves them. Module objects live in zero-filled tracked blocks.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "../engine/export.h"
#include "../engine/param_type.h"
#include "zorDelete.h"

// Writes the text of a PARAM_CUSTOM value into text (256 bytes); called with mode 2.
using vexParamFormatFn = int (*)(char* text, void* value, int mode);

constexpr std::size_t PARAM_TEXT_SIZE = 256;

// One configurable field of a module: its key, its kind and the field's address.
class WPL_EXPORT vexParam {
 public:
  vexParam(const char* key, char* text, std::size_t capacity, std::intptr_t extra);  // PARAM_STRING
  template <std::size_t N>
  vexParam(const char* key, char (&text)[N], std::intptr_t extra) : vexParam(key, text, N, extra) {}
  vexParam(const char* key, std::int32_t* value, std::intptr_t extra);   // PARAM_INT
  vexParam(const char* key, float* value, std::intptr_t extra);          // PARAM_FLOAT
  vexParam(const char* key, std::uint32_t* value, std::intptr_t extra);  // PARAM_COLOR
  // Kinds 5 to 12 and 13: vectors of floats or integers, and the undefined kind.
  vexParam(const char* key, PARAM_TYPE type, void* value, std::intptr_t extra);
  vexParam(const char* key, void* value, vexParamFormatFn format);  // PARAM_CUSTOM
  virtual void* ScalarDeletingDestructor(unsigned flags);
  ~vexParam();

  vexParam(const vexParam&) = delete;
  vexParam& operator=(const vexParam&) = delete;

  // The bound value as text, zero-terminated, into a buffer of PARAM_TEXT_SIZE bytes.
  void GetValueText(char* text) const;

  static char* FloatsToText(char* text, const float* values, int count);
  static char* IntsToText(char* text, const int* values, int count);

  char name[64];
  PARAM_TYPE type;
  void* data;
  std::intptr_t extra;
  std::size_t capacity;  // bytes of the bound text buffer (PARAM_STRING only)
};

// Key comparison: A to Z folded to lower case, bytes compared unsigned.
int CompareKeys(const char* a, const char* b);
// Bounded copy into a buffer of size bytes, always terminated.
void CopyText(char* dst, std::size_t size, const char* src);

// A framework object in a tracked block: `new (file, line) T` allocates under that source name
// and line and yields null (constructing nothing) when the allocation fails. The base is empty,
// so it changes no layout.
class WPL_LOCAL TrackedObject {
 public:
  static void* operator new(std::size_t bytes, const char* source, int line) noexcept;
  static void operator delete(void* block, const char* source, int line) noexcept;
  static void operator delete(void* block) noexcept;
};

// Root of every configurable class loaded from a plug-in. The engine calls the virtual
// operations by slot, in this order; none returns a struct by value, which g++ and the engine's
// compiler pass back differently.
class WPL_EXPORT vexModuleClass : public TrackedObject {
 public:
  vexModuleClass();
  virtual void* ScalarDeletingDestructor(unsigned flags);
  ~vexModuleClass();

  // Copies would share and both delete one parameter array.
  vexModuleClass(const vexModuleClass&) = delete;
  vexModuleClass& operator=(const vexModuleClass&) = delete;

  virtual void AddParam(vexParam* param);
  virtual void SortParams();
  virtual void SetModule(const char* module_name);
  virtual char* GetModule();
  virtual void AddRef();
  virtual void Release();
  virtual int GetRefCount();
  virtual vexParam* GetParam(const char* key);
  virtual vexParam* GetParam(int index);
  virtual void PrintParams();
  virtual std::int32_t Create();
  virtual void Setup(const char* new_name, const char* new_file, const char* new_module,
                     vexModuleClass* new_next);
  virtual char* GetName();
  virtual vexModuleClass* GetNext();
  virtual void SetNext(vexModuleClass* new_next);
  virtual void PrintComments(FILE* stream);
  virtual int Save(const char* path);
  virtual int Backup();
  virtual int backup_file(const char* path);

  // False once a parameter could not be registered (its record or the array's growth failed).
  bool HasAllParams() const { return !params_lost; }

  std::uint32_t id;
  char name[64];
  char module[64];
  char file[256];
  vexModuleClass* next;
  vexParam** params;
  std::int32_t num_params;
  bool sort_on_create;
  bool params_lost;  // in sort_on_create's padding: the layout the engine reads is unchanged
  std::int32_t ref_count;
};
