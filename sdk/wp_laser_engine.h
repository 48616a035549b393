#pragma once
// wp_laser.dll as an engine built with Microsoft's C++ compiler for 32-bit Windows declares it:
// the factory, the classes' virtual tables in binary slot order and their exported members, the
// fields and records the engine reads, and the engine services the DLL imports, with the library
// each comes from. docs/engine-abi.md tells the same contract in prose.
//
// Language: C++17 or later (static_assert without a message).
//
// Calling conventions: the factory, every service and the beam's process function are
// __cdecl; every member is __thiscall (this in ECX, the compiler's default for members).
// No C++ exception leaves the DLL: it is built without exceptions, and every failure is a
// plain result (null, 0). The engine constructs none of these classes; it calls the objects the
// DLL gives it through their tables, or a member directly through wp_laser.lib.
//
// RTTI: the DLL is built without it. The word before each of its virtual tables is 0, so typeid
// and dynamic_cast on its objects fail (the runtime reports a missing type record) instead of
// reading another compiler's data. Ask a class what it is with Identify ("weapon", "flyeffect").
//
// The classes and records are in the global namespace with the engine's own names, as the
// engine's headers declare them, so the members' decorated names are the ones wp_laser.dll
// exports: include this header in place of those declarations. What the header adds of its
// own (field offsets, service pointer types, the factory's name) is in namespace wp_laser. It
// may follow <stdio.h> and <windows.h>. The engine's D3DX headers define D3DXVECTOR3 and
// D3DXMATRIX: define WPL_ENGINE_HAS_D3DX before this header to use those instead.
//
// Define WPL_LASER_IMPORTS to call members directly (SplashDamage, LaserProc, ...): the classes
// are then __declspec(dllimport), and the program links with wp_laser.lib.
//
// Names are the engine's where it gives them. A field or argument whose meaning the engine does
// not give is reserved or unnamed; a name marked "(name ours)" is this header's.

#include <stddef.h>

#if defined(WPL_LASER_IMPORTS)
#define WPL_LASER_API __declspec(dllimport)
#else
#define WPL_LASER_API
#endif

#if !defined(WPL_ENGINE_HAS_D3DX)
struct D3DXVECTOR3 {
  float x, y, z;
};
struct D3DXMATRIX {
  float m[4][4];  // row-major; a point is transformed as the row vector (x, y, z, 1) times m
};
#endif

struct _iobuf;  // FILE of a Microsoft C runtime
class vexParam;
class vexObj;
class vexObjClass;
class vexLaserClass;
struct zorEntityRef;
struct zorSurfaceInfo;

// ---- records -------------------------------------------------------------------------------

// Process function of an entity; the beam's is the DLL's and the world calls it for every message.
typedef long(__cdecl* zorEntityProc)(zorEntityRef* entity, void* data, unsigned long message, long arg,
                                     unsigned long aux);

// An entity record, owned by the world (hxWorld). The DLL touches these fields only.
struct zorEntityRef {
  unsigned long flags;   // a beam: 0x100000 when fired, 0x80000 when split off another
  unsigned long flags2;  // a beam: 0x100000, with 0x40000000 when slowdown is off
  D3DXVECTOR3 position;
  unsigned char reserved[12];
  zorEntityProc proc;
};
static_assert(offsetof(zorEntityRef, flags2) == 4 && offsetof(zorEntityRef, position) == 8);
static_assert(offsetof(zorEntityRef, proc) == 32);

// What zorWorld_FindIntersection hit: 32 bytes, which the beam clears before every trace.
struct zorSurfaceInfo {
  long kind;                    // 4: an entity
  unsigned char surface_flags;  // 0x04: never reflects a beam
  unsigned char reserved[7];
  zorEntityRef* entity;  // the entity hit when kind is 4; may be null
  unsigned char reserved2[16];
};
static_assert(offsetof(zorSurfaceInfo, surface_flags) == 4 && offsetof(zorSurfaceInfo, entity) == 12);
static_assert(sizeof(zorSurfaceInfo) == 32);

// Payload of MSG_DAMAGE (3), which the DLL sends to entities in the splash radius.
struct DamageInfo {
  long damage;
  float impulse;
  unsigned char reserved[4];  // not written
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  unsigned short damage_flags;  // 1 splash, 32 flame
  unsigned char pad[2];         // not written
  long terminator;              // 0
};
static_assert(offsetof(DamageInfo, origin) == 12 && offsetof(DamageInfo, direction) == 24);
static_assert(offsetof(DamageInfo, damage_flags) == 36 && offsetof(DamageInfo, terminator) == 40);
static_assert(sizeof(DamageInfo) == 44);

// A console variable (hxKernel's): the DLL reads only the current integer value at offset 4.
struct vexVariable {
  unsigned char reserved[4];
  long int_value;  // (name ours)
};
static_assert(offsetof(vexVariable, int_value) == 4);

// Value kinds of parameter records and console variables (the laser's records use these four).
enum PARAM_TYPE : long {
  PARAM_STRING = 1,  // a zero-terminated text in a buffer of the field's size (below)
  PARAM_INT = 2,     // 32-bit signed
  PARAM_FLOAT = 3,   // 32-bit float
  PARAM_COLOR = 4,   // 32-bit packed ARGB, alpha in the top byte
};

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
  vexLaserClass* laser_class;  // the class that fired it, which must outlive it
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
//
// Every member declared here is exported from wp_laser.dll under the name the engine's compiler
// gives this declaration. Not declared, as they cannot be called across the two compilers'
// rules: the constructors (this compiler's return this, the DLL's do not), the copies the DLL
// does not offer, the virtual tables. Integer types: "int" where the engine's interface says
// int, long for its other 32-bit signed values, unsigned long for its 32-bit unsigned ones.

// A module: named parameters bound to its fields, a module file, a reference count.
class WPL_LASER_API vexModuleClass {
 public:
  // The DLL's classes offer no copies (a copy would share the parameter array).
  vexModuleClass(const vexModuleClass&) = delete;
  vexModuleClass& operator=(const vexModuleClass&) = delete;
  virtual ~vexModuleClass();               // 0
  virtual void AddParam(vexParam* param);  // 1: the module owns the record from then on
  virtual void SortParams();               // 2
  virtual void SetModule(char* module);    // 3: at most 63 characters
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
  // At most 63, 255 and 63 characters.
  virtual void Setup(char* name, char* file, char* module, vexModuleClass* next);  // 12
  virtual char* GetName();                                                         // 13
  virtual vexModuleClass* GetNext();                                               // 14
  virtual void SetNext(vexModuleClass* next);                                      // 15
  // A FILE* of msvcrt.dll, the DLL's C runtime, not of the engine's: it writes nothing (Save
  // does not call it), and it is not exported by name, only called through the table.
  virtual void PrintComments(_iobuf* stream);  // 16
  virtual int Save(char* path);                // 17: null writes the module's file; 1 or 0
  virtual int Backup();                        // 18: copies the module's file; non-zero on success
  virtual int backup_file(char* path);         // 19
};

// A class the object registry (hxObj) knows by name and kind; it makes instances.
class WPL_LASER_API vexObjClass : public vexModuleClass {
 public:
  ~vexObjClass() override;
  void AddRef() override;                      // the first reference prints "\n  Creating object: '<name>'"
  void Release() override;                     // never destroys
  virtual vexObj* CreateObj();                 // 20: null when it cannot be allocated
  virtual int Identify(char* kind);            // 21: 1 when the kind word is accepted
  virtual void ParamChanged(vexParam* param);  // 22: call after changing a parameter's value
  virtual void PrintInfo();                    // 23
  virtual void LoadData(unsigned char* data);  // 24
  virtual void SaveData(unsigned char* data);  // 25
  virtual unsigned long GetDataSize();         // 26
  virtual unsigned long GetClassID();          // 27
  virtual void SetClassID(unsigned long id);   // 28: 0 is ignored
};

// A fly-effect class (kind "flyeffect"): the laser class finds one with zorObj_GetClass, calls
// its AddRef (5) and Release (6), and slot 29 on every beam it fires while g_FlyEffects is on.
// The registry owns it; the DLL never deletes it.
class WPL_LASER_API vexFlyEffectClass : public vexObjClass {
 public:
  ~vexFlyEffectClass() override;
  int Identify(char* kind) override;                  // "flyeffect"
  virtual int CreateFlyEffect(zorEntityRef* entity);  // 29: 0
};

// A weapon class (kind "weapon").
class WPL_LASER_API vexWeaponClass : public vexObjClass {
 public:
  ~vexWeaponClass() override;
  long Create() override;             // the module's
  int Identify(char* kind) override;  // "weapon"
  // frame: the muzzle frame, 16 floats; row 2 is the direction, row 3 the position. The beam
  // entity, or null.
  virtual zorEntityRef* Fire(float* frame, unsigned long owner_id, float damage_scale);  // 29
  virtual void Explode(D3DXVECTOR3& point, D3DXVECTOR3& normal, D3DXVECTOR3& velocity,
                       zorSurfaceInfo* surface, unsigned long owner_id, float damage_scale);  // 30
  virtual void LoadEffects();  // 31: precaches mat_weapon once
  virtual int GetMat();        // 32

  // Splash damage alone, with no world explosion: MSG_DAMAGE to every entity but skip (may be
  // null) whose box is within splash_radius of point, falling off linearly with the distance.
  void SplashDamage(D3DXVECTOR3& point, unsigned long owner_id, zorEntityRef* skip, float damage_scale);

 protected:
  // The first three floats of the frame's rows 0 to 3, in order.
  void GetMuzzlePoint(float* frame, D3DXVECTOR3& row0, D3DXVECTOR3& row1, D3DXVECTOR3& row2,
                      D3DXVECTOR3& row3);
};

// The laser class CreateObjClass returns: vexWeaponClass's 33 slots, no more.
class WPL_LASER_API vexLaserClass : public vexWeaponClass {
 public:
  ~vexLaserClass() override;
  void AddRef() override;   // the first reference creates the shaders and binds the fly effect
  void Release() override;  // the last destroys the shaders and releases the fly effect
  long Create() override;
  void ParamChanged(vexParam* param) override;  // remakes a shader when "shader" or "dot_shader" changed
  zorEntityRef* Fire(float* frame, unsigned long owner_id, float damage_scale) override;

  // The beam's message handler, which its process function calls with the same values.
  long LaserProc(zorEntityRef* entity, laser_data* data, unsigned long message, long arg, unsigned long aux);

 private:
  void RandomRotate(D3DXVECTOR3& v, D3DXVECTOR3& normal, D3DXVECTOR3& incoming);
};

// An instance of an object class; it holds a reference on its class while it lives.
class WPL_LASER_API vexObj {
 public:
  vexObj(const vexObj&) = delete;                   // a constructor: not exported
  vexObj& operator=(const vexObj& other);           // takes other's class (a reference of its own)
  virtual ~vexObj();                                // 0: releases the class's reference
  virtual char* GetName();                          // 1: its class's name
  virtual vexObjClass* GetClass();                  // 2
  virtual void LoadData(unsigned char** cursor);    // 3
  virtual void SaveData(unsigned char** cursor);    // 4
  virtual unsigned long GetDataSize();              // 5
  virtual void LoadData_2(unsigned char** cursor);  // 6
  virtual void SaveData_2(unsigned char** cursor);  // 7
  virtual unsigned long GetDataSize_2();            // 8
};

// A parameter record; deleted by its module (slot 0), never by the engine.
class vexParam {
 public:
  vexParam(const vexParam&) = delete;
  vexParam& operator=(const vexParam&) = delete;
  virtual ~vexParam() {}  // 0
};

namespace wp_laser {

// ---- fields the engine reads in the DLL's objects ----------------------------------------
// The classes above declare only their tables and members; these fields sit at these byte
// offsets. The parameters' fields are reached through their records (GetParam, then the
// record's data).
namespace layout {
// vexParam (a record on the DLL's heap): key, kind, address of the bound field, extra (-1).
constexpr int kParamName = 4;   // char[64]
constexpr int kParamType = 68;  // PARAM_TYPE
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

// Sizes of the laser's PARAM_STRING fields, terminator included: a module reader writes at most
// one character less. Every other record of the laser class is of kind 2, 3 or 4.
constexpr int kFlyEffectSize = 256;  // fly_effect
constexpr int kShaderSize = 64;      // shader, dot_shader

// ---- the DLL's entry points -----------------------------------------------------------------
// Load hook (DllMain), under the loader lock: on process attach it calls vexConsole_GetVar
// ("g_FlyEffects", PARAM_INT, "1", no callback) and keeps the variable; nothing else, and
// nothing at all for the other notifications. hxKernel must be loadable at that moment.
//
// The factory, exported undecorated: a new laser class in a zero-filled tracked block (moveable
// global memory, locked), registered with hxMemLeak. Null when that allocation fails, and when
// one of the class's 26 parameters cannot be registered (its record or the growth of the
// parameter array fails); nothing is left allocated then. The engine owns the class and
// deletes it through slot 0 after its last Release, once no beam of it is alive.
typedef vexObjClass*(__cdecl* CreateObjClassFn)();
constexpr const char* kFactoryName = "CreateObjClass";

}  // namespace wp_laser

#if defined(WPL_LASER_IMPORTS)
extern "C" __declspec(dllimport) vexObjClass* __cdecl CreateObjClass();
#endif

namespace wp_laser {

// ---- services the DLL imports, by library ---------------------------------------------------
// As pointer types, so this header does not collide with the engine's own declarations: each
// is the prototype of the C-linkage, __cdecl function of that name (zorWorld_CreateEntityFn:
// zorWorld_CreateEntity), which the DLL imports from the library named above it. The two
// vector calls, D3DXMatrixRotationAxis and D3DXVec3TransformCoord, are linked into the DLL.
// hxWorld.dll
using zorWorld_CreateEntityFn = zorEntityRef*(__cdecl*)(unsigned long, long size, unsigned long);
using zorWorld_DestroyEntityFn = void(__cdecl*)(zorEntityRef* entity);
using zorWorld_GetEntityDataFn = void*(__cdecl*)(zorEntityRef* entity);
using zorWorld_FindEntityFn = zorEntityRef*(__cdecl*)(unsigned long id);
using zorWorld_SendMessageFn = long(__cdecl*)(zorEntityRef* entity, unsigned long message, long arg,
                                              unsigned long aux);
// Non-zero on a hit: end becomes the hit point, normal the unit normal, surface is filled.
using zorWorld_FindIntersectionFn = int(__cdecl*)(const D3DXVECTOR3* start, D3DXVECTOR3* end,
                                                  D3DXVECTOR3* normal, zorSurfaceInfo* surface, unsigned long,
                                                  unsigned long, int);
// At most capacity entries filled; their number (0 or less: none).
using zorWorld_PickEntitiesFn = int(__cdecl*)(const D3DXVECTOR3* min, const D3DXVECTOR3* max,
                                              zorEntityRef** out, int capacity, int filter, unsigned long);
using zorWorld_GetEntityBoxFn = void(__cdecl*)(zorEntityRef* entity, D3DXVECTOR3* min, D3DXVECTOR3* max);
using zorWorld_ExplodeFn = int(__cdecl*)(int material, const D3DXVECTOR3* point, const D3DXVECTOR3* normal,
                                         const D3DXVECTOR3* velocity, const zorSurfaceInfo* surface,
                                         unsigned long owner, int damage, float impulse, float rot_impulse,
                                         int signature, unsigned char flags);
// The first vector receives the camera's world position.
using zorWorld_GetClientCameraFn = void(__cdecl*)(void* position, void*);
using zorWorld_PrecacheMatWeaponFn = void(__cdecl*)(int material);
// hxKernel.dll
using vexConsole_PrintFn = long(__cdecl*)(const char* format, ...);
using vexConsole_GetVarFn = vexVariable*(__cdecl*)(const char* name, long kind, const char* default_text,
                                                   int(__cdecl* on_change)(char*, char*));
using vexTimer_GetDeltaTicksFn = unsigned long(__cdecl*)(long channel);
using vexTimer_GetDeltaTimeFn = float(__cdecl*)(long channel);
using vexRandom_RandFn = unsigned long(__cdecl*)();  // 0..32767
// hxMemLeak.dll: every tracked block (class objects, instances, parameter arrays). The source
// name given to vexMemLeak_Alloc and vexMemLeak_AllocFailed points into wp_laser.dll's own
// constants: valid while the DLL is loaded. A tracker that reports after FreeLibrary copies the
// text when it records the block.
using vexMemLeak_AllocFn = int(__cdecl*)(void* block, const char* file, int line);
using vexMemLeak_FreeFn = int(__cdecl*)(void* block);
using vexMemLeak_AllocFailedFn = int(__cdecl*)(unsigned long bytes, const char* file, int line);
// hxsh.dll: the handle is written through handle, null when there is no shader. The DLL passes
// 0 for both ints and for the DEFAULT_TYPE value (an enumeration of the engine's).
using zorShader_CreateShaderFn = long(__cdecl*)(const char* name, int, int, void** handle, int);
using zorShader_DestroyShaderFn = long(__cdecl*)(void** handle);  // and leaves the handle null
using zorShader_DrawBeamFn = int(__cdecl*)(void* shader, D3DXVECTOR3* start, D3DXVECTOR3* end, float width,
                                           float length, unsigned long color);
// The DLL passes 0.0, 0 and 1.0 as the last three.
using zorShader_DrawSpriteFn = long(__cdecl*)(void* shader, void* position, float size, unsigned long color,
                                              float, unsigned char, float);
// hxObj.dll
using zorObj_GetClassFn = vexObjClass*(__cdecl*)(const char* name, const char* kind);

}  // namespace wp_laser
