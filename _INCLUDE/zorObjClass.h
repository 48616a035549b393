#pragma once
// Object classes (class id, kind test, first-use message, instances), their instances and
// the fly-effect class base.

#include <cstdint>

#include "zorModule.h"

struct zorEntityRef;
class vexObj;

// A module the registry knows by name and kind, which creates instances of itself.
class WPL_EXPORT vexObjClass : public vexModuleClass {
 public:
  vexObjClass();
  void* ScalarDeletingDestructor(unsigned flags) override;
  ~vexObjClass();

  void AddRef() override;
  void Release() override;

  virtual vexObj* CreateObj();
  virtual int Identify(const char* kind);
  virtual void ParamChanged(vexParam* param);
  virtual void PrintInfo();
  virtual void LoadData(unsigned char* data);
  virtual void SaveData(unsigned char* data);
  virtual std::uint32_t GetDataSize();
  virtual std::uint32_t GetClassID();
  virtual void SetClassID(std::uint32_t class_id);

  std::uint32_t obj_reserved;
  std::uint32_t data_size;
  std::uint32_t obj_reserved2;
};

// An instance: points to its class and holds one reference on it while it lives. Instances are
// tracked blocks, like module objects.
class WPL_EXPORT vexObj : public TrackedObject {
 public:
  explicit vexObj(vexObjClass* cls);
  vexObj(const vexObj& other);  // takes its own reference
  vexObj& operator=(const vexObj& other);
  virtual void* ScalarDeletingDestructor(unsigned flags);
  ~vexObj();

  virtual char* GetName();
  virtual vexObjClass* GetClass();
  virtual void LoadData(unsigned char** cursor);
  virtual void SaveData(unsigned char** cursor);
  virtual std::uint32_t GetDataSize();
  virtual void LoadData_2(unsigned char** cursor);
  virtual void SaveData_2(unsigned char** cursor);
  virtual std::uint32_t GetDataSize_2();

  vexObjClass* obj_class;
};

// Object class of the kind "flyeffect": attaches an effect to a flying entity.
class WPL_EXPORT vexFlyEffectClass : public vexObjClass {
 public:
  vexFlyEffectClass();
  void* ScalarDeletingDestructor(unsigned flags) override;
  ~vexFlyEffectClass();

  int Identify(const char* kind) override;
  virtual int CreateFlyEffect(zorEntityRef* entity);
};
