#pragma once
// Object registry: classes registered by name, found by name and kind.

#include "export.h"

class vexObjClass;

extern "C" {
// The registered class of that name whose Identify accepts kind, or null.
ENGINE_API vexObjClass* zorObj_GetClass(const char* name, const char* kind);
}
