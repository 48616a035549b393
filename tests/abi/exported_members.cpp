// Every member sdk/wp_laser_engine.h declares, defined empty: compiled for Microsoft's binary
// interface, its symbols are the names that compiler gives the engine's declarations, which
// wp_laser.dll and wp_laser.lib must export (exports.cmake compares them). A definition that
// does not match its header declaration does not compile; a member the DLL exports but this
// file leaves out shows as an export the declarations do not name. PrintComments is declared
// for its slot only: it takes a FILE of the DLL's C runtime, not of the engine's, and is not
// exported.

#include "wp_laser_engine.h"

// clang-format off
vexModuleClass::~vexModuleClass() {}
void vexModuleClass::AddParam(vexParam*) {}
void vexModuleClass::SortParams() {}
void vexModuleClass::SetModule(char*) {}
char* vexModuleClass::GetModule() { return nullptr; }
void vexModuleClass::AddRef() {}
void vexModuleClass::Release() {}
int vexModuleClass::GetRefCount() { return 0; }
vexParam* vexModuleClass::GetParam(int) { return nullptr; }
vexParam* vexModuleClass::GetParam(char*) { return nullptr; }
void vexModuleClass::PrintParams() {}
long vexModuleClass::Create() { return 0; }
void vexModuleClass::Setup(char*, char*, char*, vexModuleClass*) {}
char* vexModuleClass::GetName() { return nullptr; }
vexModuleClass* vexModuleClass::GetNext() { return nullptr; }
void vexModuleClass::SetNext(vexModuleClass*) {}
int vexModuleClass::Save(char*) { return 0; }
int vexModuleClass::Backup() { return 0; }
int vexModuleClass::backup_file(char*) { return 0; }

vexObjClass::~vexObjClass() {}
void vexObjClass::AddRef() {}
void vexObjClass::Release() {}
vexObj* vexObjClass::CreateObj() { return nullptr; }
int vexObjClass::Identify(char*) { return 0; }
void vexObjClass::ParamChanged(vexParam*) {}
void vexObjClass::PrintInfo() {}
void vexObjClass::LoadData(unsigned char*) {}
void vexObjClass::SaveData(unsigned char*) {}
unsigned long vexObjClass::GetDataSize() { return 0; }
unsigned long vexObjClass::GetClassID() { return 0; }
void vexObjClass::SetClassID(unsigned long) {}

vexFlyEffectClass::~vexFlyEffectClass() {}
int vexFlyEffectClass::Identify(char*) { return 0; }
int vexFlyEffectClass::CreateFlyEffect(zorEntityRef*) { return 0; }

vexWeaponClass::~vexWeaponClass() {}
long vexWeaponClass::Create() { return 0; }
int vexWeaponClass::Identify(char*) { return 0; }
zorEntityRef* vexWeaponClass::Fire(float*, unsigned long, float) { return nullptr; }
void vexWeaponClass::Explode(D3DXVECTOR3&, D3DXVECTOR3&, D3DXVECTOR3&, zorSurfaceInfo*, unsigned long, float) {}
void vexWeaponClass::LoadEffects() {}
int vexWeaponClass::GetMat() { return 0; }
void vexWeaponClass::SplashDamage(D3DXVECTOR3&, unsigned long, zorEntityRef*, float) {}
void vexWeaponClass::GetMuzzlePoint(float*, D3DXVECTOR3&, D3DXVECTOR3&, D3DXVECTOR3&, D3DXVECTOR3&) {}

vexLaserClass::~vexLaserClass() {}
void vexLaserClass::AddRef() {}
void vexLaserClass::Release() {}
long vexLaserClass::Create() { return 0; }
void vexLaserClass::ParamChanged(vexParam*) {}
zorEntityRef* vexLaserClass::Fire(float*, unsigned long, float) { return nullptr; }
long vexLaserClass::LaserProc(zorEntityRef*, laser_data*, unsigned long, long, unsigned long) { return 0; }
void vexLaserClass::RandomRotate(D3DXVECTOR3&, D3DXVECTOR3&, D3DXVECTOR3&) {}

vexObj::~vexObj() {}
vexObj& vexObj::operator=(const vexObj&) { return *this; }
char* vexObj::GetName() { return nullptr; }
vexObjClass* vexObj::GetClass() { return nullptr; }
void vexObj::LoadData(unsigned char**) {}
void vexObj::SaveData(unsigned char**) {}
unsigned long vexObj::GetDataSize() { return 0; }
void vexObj::LoadData_2(unsigned char**) {}
void vexObj::SaveData_2(unsigned char**) {}
unsigned long vexObj::GetDataSize_2() { return 0; }
// clang-format on
