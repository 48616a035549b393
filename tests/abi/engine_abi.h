#pragma once
// The plug-in's classes as an engine built with Microsoft's compiler declares them: a virtual
// destructor first (its scalar deleting destructor), then the operations in slot order. The
// engine never constructs these; it calls them through the tables of the objects it is given.
// Fields are read at their byte offsets, so only the tables are declared here.

struct zorEntityRef;
struct D3DXVECTOR3;
struct zorSurfaceInfo;
struct FILE;
class vexParam;
class vexObj;

class vexModuleClass {
 public:
  virtual ~vexModuleClass();
  virtual void AddParam(vexParam* param);
  virtual void SortParams();
  virtual void SetModule(char* module);
  virtual char* GetModule();
  virtual void AddRef();
  virtual void Release();
  virtual int GetRefCount();
  // That compiler lays out overloads side by side in reverse order of declaration: declared
  // this way round, the lookup by key takes the earlier slot and the one by index the next.
  virtual vexParam* GetParam(int index);
  virtual vexParam* GetParam(char* key);
  virtual void PrintParams();
  virtual long Create();
  virtual void Setup(char* name, char* file, char* module, vexModuleClass* next);
  virtual char* GetName();
  virtual vexModuleClass* GetNext();
  virtual void SetNext(vexModuleClass* next);
  virtual void PrintComments(FILE* stream);
  virtual int Save(char* path);
  virtual int Backup();
  virtual int backup_file(char* path);
};

class vexObjClass : public vexModuleClass {
 public:
  virtual vexObj* CreateObj();
  virtual int Identify(char* kind);
  virtual void ParamChanged(vexParam* param);
  virtual void PrintInfo();
  virtual void LoadData(unsigned char* data);
  virtual void SaveData(unsigned char* data);
  virtual unsigned GetDataSize();
  virtual unsigned GetClassID();
  virtual void SetClassID(unsigned id);
};

class vexWeaponClass : public vexObjClass {
 public:
  virtual zorEntityRef* Fire(float* frame, unsigned owner_id, float damage_scale);
  virtual void Explode(D3DXVECTOR3& point, D3DXVECTOR3& normal, D3DXVECTOR3& velocity,
                       zorSurfaceInfo* surface, unsigned owner_id, float damage_scale);
  virtual void LoadEffects();
  virtual int GetMat();
};

class vexObj {
 public:
  virtual ~vexObj();
  virtual char* GetName();
  virtual vexObjClass* GetClass();
  virtual void LoadData(unsigned char** cursor);
  virtual void SaveData(unsigned char** cursor);
  virtual unsigned GetDataSize();
  virtual void LoadData_2(unsigned char** cursor);
  virtual void SaveData_2(unsigned char** cursor);
  virtual unsigned GetDataSize_2();
};

class vexParam {
 public:
  virtual ~vexParam();
};

// Byte offsets of the fields the engine reads, as that compiler lays out 32-bit objects.
namespace layout {
constexpr int kModuleId = 4;
constexpr int kModuleNumParams = 400;
constexpr int kModuleParams = 396;
constexpr int kModuleRefCount = 408;
constexpr int kParamName = 4;
constexpr int kParamType = 68;
constexpr int kParamData = 72;
constexpr int kParamExtra = 76;
constexpr int kObjClass = 4;
constexpr int kEntityFlags = 0;
constexpr int kEntityFlags2 = 4;
constexpr int kEntityPosition = 8;
constexpr int kEntityProc = 32;
constexpr int kBeamVelocity = 4;
constexpr int kBeamOwner = 20;
constexpr int kBeamDamageScale = 24;
constexpr int kBeamDeflections = 28;
constexpr int kBeamIntensity = 32;
constexpr int kBeamClass = 36;
}  // namespace layout
