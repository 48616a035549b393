#pragma once
// wp_laser.dll as an engine built with Microsoft's C++ compiler for 32-bit Windows declares it:
// the factory, the classes' virtual tables in binary slot order, the fields and records the
// engine reads, and the engine services the DLL imports, with the library each comes from.
// docs/engine-abi.md tells the same contract in prose.
//
// Calling conventions: the factory, every service and the beam's process function are
// __cdecl; every member is __thiscall (this in ECX, the compiler's default for members).
// No C++ exception leaves the DLL: it is built without exceptions, and every failure is a
// plain result (null, 0). Nothing here is constructed by the engine; it calls the objects the
// DLL gives it through their tables.
//
// Everything is in namespace wp_laser, so this header may follow <stdio.h>, <windows.h> and the
// engine's own headers. The engine's D3DX headers define D3DXVECTOR3 and D3DXMATRIX: define
// WPL_ENGINE_HAS_D3DX before this header to use those instead of the declarations below.

#include <stddef.h>

#if defined(WPL_ENGINE_HAS_D3DX)
namespace wp_laser {
using ::D3DXMATRIX;
using ::D3DXVECTOR3;
}  // namespace wp_laser
#endif

namespace wp_laser {

#if !defined(WPL_ENGINE_HAS_D3DX)
struct D3DXVECTOR3 {
  float x, y, z;
};
struct D3DXMATRIX {
  float m[4][4];  // row-major; a point is transformed as the row vector (x, y, z, 1) times m
};
#endif

class vexParam;
class vexObj;
class vexObjClass;
struct zorEntityRef;
struct zorSurfaceInfo;

// ---- records -------------------------------------------------------------------------------

// Process function of an entity; the beam's is the DLL's and the world calls it for every message.
typedef long(__cdecl* zorEntityProc)(zorEntityRef* entity, void* data, unsigned long message, long arg,
                                     unsigned long aux);

// An entity record, owned by the world (hxWorld).
struct zorEntityRef {
  unsigned long flags;   // a beam: 0x100000 when fired, 0x80000 when split off another
  unsigned long flags2;  // a beam: 0x100000, with 0x40000000 when slowdown is off
  D3DXVECTOR3 position;
  unsigned long id;
  unsigned long reserved[2];
  zorEntityProc proc;
};
static_assert(offsetof(zorEntityRef, flags2) == 4 && offsetof(zorEntityRef, position) == 8);
static_assert(offsetof(zorEntityRef, id) == 20 && offsetof(zorEntityRef, proc) == 32);

// What zorWorld_FindIntersection hit.
struct zorSurfaceInfo {
  long kind;                    // 4: an entity
  unsigned char surface_flags;  // 0x04: never reflects a beam
  unsigned char pad[3];
  unsigned long material;
  zorEntityRef* entity;
  float fraction;  // of the traced segment, 0..1
  unsigned long reserved[3];
};
static_assert(offsetof(zorSurfaceInfo, surface_flags) == 4 && offsetof(zorSurfaceInfo, material) == 8);
static_assert(offsetof(zorSurfaceInfo, entity) == 12 && offsetof(zorSurfaceInfo, fraction) == 16);
static_assert(sizeof(zorSurfaceInfo) == 32);

// Payload of MSG_DAMAGE (3), which the DLL sends to entities in the splash radius.
struct DamageInfo {
  long damage;
  float impulse;
  unsigned char reserved[4];
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  unsigned short damage_flags;  // 1 splash, 32 flame
  unsigned char pad[2];
  long terminator;
};
static_assert(offsetof(DamageInfo, origin) == 12 && offsetof(DamageInfo, direction) == 24);
static_assert(offsetof(DamageInfo, damage_flags) == 36 && offsetof(DamageInfo, terminator) == 40);
static_assert(sizeof(DamageInfo) == 44);

// A console variable (hxKernel's): the DLL reads only the current integer value at offset 4.
struct vexVariable {
  long type;
  long int_value;
};
static_assert(offsetof(vexVariable, int_value) == 4);

// A beam's data block, 44 bytes, in the entity the DLL creates with zorWorld_CreateEntity.
struct laser_data {
  unsigned char spare;
  unsigned char pad[3];
  D3DXVECTOR3 velocity;
  long elapsed;  // timer ticks lived; at 5000 the beam explodes
  unsigned long owner_id;
  float damage_scale;
  long deflections_left;
  float intensity;
  class vexLaserClass* laser_class;  // the class that fired it, which must outlive it
  long timer_channel;
};
static_assert(offsetof(laser_data, velocity) == 4 && offsetof(laser_data, elapsed) == 16);
static_assert(offsetof(laser_data, owner_id) == 20 && offsetof(laser_data, damage_scale) == 24);
static_assert(offsetof(laser_data, deflections_left) == 28 && offsetof(laser_data, intensity) == 32);
static_assert(offsetof(laser_data, laser_class) == 36 && offsetof(laser_data, timer_channel) == 40);
static_assert(sizeof(laser_data) == 44);

// A beam's saved-game record, 112 bytes, written on MSG_SAVE (21) and read on MSG_LOAD (22).
struct BeamSaveRecord {
  unsigned long class_id;  // GetClassID of the beam's class
  float frame[4][4];       // every row at the beam's position, w 0 but row 3's 1
  unsigned char spare;     // laser_data's first 36 bytes from here
  unsigned char kept[3];   // bytes the stream held are left as they were
  D3DXVECTOR3 velocity;
  long elapsed;
  unsigned long owner_id;
  float damage_scale;
  long deflections_left;
  float intensity;
  unsigned char kept2[8];
};
static_assert(offsetof(BeamSaveRecord, frame) == 4 && offsetof(BeamSaveRecord, spare) == 68);
static_assert(offsetof(BeamSaveRecord, velocity) == 72 && offsetof(BeamSaveRecord, intensity) == 100);
static_assert(sizeof(BeamSaveRecord) == 112);

// ---- fields the engine reads in the DLL's objects ----------------------------------------
// The classes below declare only their tables; these fields sit at these byte offsets. The
// parameters' fields are reached through their records (GetParam, then the record's data).
namespace layout {
// vexParam (a record on the DLL's heap): key, kind, address of the bound field, extra (-1).
constexpr int kParamName = 4;  // char[64]
constexpr int kParamType = 68;
constexpr int kParamData = 72;
constexpr int kParamExtra = 76;
// vexModuleClass
constexpr int kModuleId = 4;
constexpr int kModuleName = 8;     // char[64]
constexpr int kModuleModule = 72;  // char[64]
constexpr int kModuleFile = 136;   // char[256]
constexpr int kModuleNext = 392;
constexpr int kModuleParams = 396;  // vexParam**, a tracked block
constexpr int kModuleNumParams = 400;
constexpr int kModuleRefCount = 408;
// vexObj
constexpr int kObjClass = 4;
}  // namespace layout

// Message numbers the beam handles (the world sends them) and sends.
enum : unsigned long {
  MSG_UPDATE = 1,
  MSG_RENDER = 2,
  MSG_DAMAGE = 3,
  MSG_SAVE = 21,
  MSG_LOAD = 22,
  MSG_SAVE_SIZE = 23,
  MSG_ADVANCE = 33,
  MSG_GET_TIMER = 67,
};

// ---- classes, in slot order ----------------------------------------------------------------
// Slot 0 of every class is the scalar deleting destructor (one unsigned flags argument, bit 0
// frees the memory): `delete p` from the engine frees through it. Each table continues with
// its base's slots. Slot numbers are given on the right.

// A module: named parameters bound to its fields, a module file, a reference count.
class vexModuleClass {
 public:
  virtual ~vexModuleClass() {}             // 0
  virtual void AddParam(vexParam* param);  // 1: the module owns the record from then on
  virtual void SortParams();               // 2
  virtual void SetModule(char* module);    // 3
  virtual char* GetModule();               // 4
  virtual void AddRef();                   // 5
  virtual void Release();                  // 6
  virtual int GetRefCount();               // 7
  // The engine's compiler puts overloads side by side in reverse order of declaration: declared
  // this way round, the lookup by key takes slot 8 and the one by index slot 9.
  virtual vexParam* GetParam(int index);  // 9: null out of range
  virtual vexParam* GetParam(char* key);  // 8: key compared ignoring case; null if missing
  virtual void PrintParams();             // 10: on the console
  virtual long Create();                  // 11: sorts the parameters; 0
  virtual void Setup(char* name, char* file, char* module, vexModuleClass* next);  // 12
  virtual char* GetName();                                                         // 13
  virtual vexModuleClass* GetNext();                                               // 14
  virtual void SetNext(vexModuleClass* next);                                      // 15
  virtual void PrintComments(void* stream);  // 16: a FILE*; does nothing
  virtual int Save(char* path);              // 17: null writes the module's file; 1 or 0
  virtual int Backup();                      // 18: copies the module's file; non-zero on success
  virtual int backup_file(char* path);       // 19
};

// A class the object registry (hxObj) knows by name and kind; it makes instances.
class vexObjClass : public vexModuleClass {
 public:
  virtual vexObj* CreateObj();                 // 20: null when it cannot be allocated
  virtual int Identify(char* kind);            // 21: 1 when the kind word is accepted
  virtual void ParamChanged(vexParam* param);  // 22: call after changing a parameter's value
  virtual void PrintInfo();                    // 23
  virtual void LoadData(unsigned char* data);  // 24
  virtual void SaveData(unsigned char* data);  // 25
  virtual unsigned GetDataSize();              // 26
  virtual unsigned GetClassID();               // 27
  virtual void SetClassID(unsigned id);        // 28: 0 is ignored
};

// A fly-effect class (kind "flyeffect"), the engine's: the laser class finds it with
// zorObj_GetClass, calls its AddRef (5) and Release (6), and slot 29 on every beam it fires
// while g_FlyEffects is on. The registry owns it; the DLL never deletes it.
class vexFlyEffectClass : public vexObjClass {
 public:
  virtual int CreateFlyEffect(zorEntityRef* entity);  // 29
};

// A weapon class (kind "weapon").
class vexWeaponClass : public vexObjClass {
 public:
  // frame: the muzzle frame, 16 floats; row 2 is the direction, row 3 the position. The beam
  // entity, or null.
  virtual zorEntityRef* Fire(float* frame, unsigned long owner_id, float damage_scale);  // 29
  virtual void Explode(D3DXVECTOR3& point, D3DXVECTOR3& normal, D3DXVECTOR3& velocity,
                       zorSurfaceInfo* surface, unsigned long owner_id, float damage_scale);  // 30
  virtual void LoadEffects();  // 31: precaches mat_weapon once
  virtual int GetMat();        // 32
};

// The laser class CreateObjClass returns: vexWeaponClass's 33 slots, no more.
class vexLaserClass : public vexWeaponClass {};

// An instance of an object class; it holds a reference on its class while it lives.
class vexObj {
 public:
  virtual ~vexObj() {}                              // 0: releases the class's reference
  virtual char* GetName();                          // 1: its class's name
  virtual vexObjClass* GetClass();                  // 2
  virtual void LoadData(unsigned char** cursor);    // 3
  virtual void SaveData(unsigned char** cursor);    // 4
  virtual unsigned GetDataSize();                   // 5
  virtual void LoadData_2(unsigned char** cursor);  // 6
  virtual void SaveData_2(unsigned char** cursor);  // 7
  virtual unsigned GetDataSize_2();                 // 8
};

// A parameter record; deleted by its module (slot 0), never by the engine.
class vexParam {
 public:
  virtual ~vexParam() {}  // 0
};

// ---- the DLL's entry points -----------------------------------------------------------------
// Load hook (DllMain), under the loader lock: on process attach it calls vexConsole_GetVar
// ("g_FlyEffects", 2 (integer), "1", no callback) and keeps the variable; nothing else, and
// nothing at all for the other notifications. hxKernel must be loadable at that moment.
//
// The factory, exported undecorated: a new laser class in a zero-filled tracked block (moveable
// global memory, locked), registered with hxMemLeak; null when that allocation fails. The
// engine owns it and deletes it through slot 0 after its last Release, once no beam of it
// is alive.
typedef vexObjClass*(__cdecl* CreateObjClassFn)();
constexpr const char* kFactoryName = "CreateObjClass";

// ---- services the DLL imports, by library ---------------------------------------------------
// As pointer types, so this header does not collide with the engine's own declarations: each
// is the prototype of the C-linkage, __cdecl function of that name (zorWorld_CreateEntityFn:
// zorWorld_CreateEntity), which the DLL imports from the library named above it. The two
// vector calls, D3DXMatrixRotationAxis and D3DXVec3TransformCoord, are linked into the DLL.
// hxWorld.dll
using zorWorld_CreateEntityFn = zorEntityRef*(__cdecl*)(unsigned long kind, long size, unsigned long options);
using zorWorld_DestroyEntityFn = void(__cdecl*)(zorEntityRef* entity);
using zorWorld_GetEntityDataFn = void*(__cdecl*)(zorEntityRef* entity);
using zorWorld_FindEntityFn = zorEntityRef*(__cdecl*)(unsigned long id);
using zorWorld_SendMessageFn = long(__cdecl*)(zorEntityRef* entity, unsigned long message, long arg,
                                              unsigned long aux);
using zorWorld_FindIntersectionFn = int(__cdecl*)(const D3DXVECTOR3* start, D3DXVECTOR3* end,
                                                  D3DXVECTOR3* normal, zorSurfaceInfo* surface,
                                                  unsigned long skip_id, unsigned long mask, int entities);
using zorWorld_PickEntitiesFn = int(__cdecl*)(const D3DXVECTOR3* min, const D3DXVECTOR3* max,
                                              zorEntityRef** out, int capacity, int filter,
                                              unsigned long options);
using zorWorld_GetEntityBoxFn = void(__cdecl*)(zorEntityRef* entity, D3DXVECTOR3* min, D3DXVECTOR3* max);
using zorWorld_ExplodeFn = int(__cdecl*)(int material, const D3DXVECTOR3* point, const D3DXVECTOR3* normal,
                                         const D3DXVECTOR3* velocity, const zorSurfaceInfo* surface,
                                         unsigned long owner, int damage, float impulse, float rot_impulse,
                                         int signature, unsigned char flags);
using zorWorld_GetClientCameraFn = void(__cdecl*)(void* position, void* direction);
using zorWorld_PrecacheMatWeaponFn = void(__cdecl*)(int material);
// hxKernel.dll
using vexConsole_PrintFn = long(__cdecl*)(const char* format, ...);
using vexConsole_GetVarFn = vexVariable*(__cdecl*)(const char* name, long kind, const char* default_text,
                                                   int(__cdecl* on_change)(char* name, char* value));
using vexTimer_GetDeltaTicksFn = unsigned long(__cdecl*)(long channel);
using vexTimer_GetDeltaTimeFn = float(__cdecl*)(long channel);
using vexRandom_RandFn = unsigned long(__cdecl*)();  // 0..32767
// hxMemLeak.dll: every tracked block (class objects, instances, parameter arrays)
using vexMemLeak_AllocFn = int(__cdecl*)(void* block, const char* file, int line);
using vexMemLeak_FreeFn = int(__cdecl*)(void* block);
using vexMemLeak_AllocFailedFn = int(__cdecl*)(unsigned long bytes, const char* file, int line);
// hxsh.dll: the handle is written through handle, null when there is no shader
using zorShader_CreateShaderFn = long(__cdecl*)(const char* name, int flags, int fallback, void** handle,
                                                int options);
using zorShader_DestroyShaderFn = long(__cdecl*)(void** handle);  // and leaves the handle null
using zorShader_DrawBeamFn = long(__cdecl*)(void* shader, D3DXVECTOR3* start, D3DXVECTOR3* end, float width,
                                            float length, unsigned long color);
using zorShader_DrawSpriteFn = long(__cdecl*)(void* shader, void* position, float size, unsigned long color,
                                              float rotation, unsigned char flags, float scale);
// hxObj.dll
using zorObj_GetClassFn = vexObjClass*(__cdecl*)(const char* name, const char* kind);

}  // namespace wp_laser
