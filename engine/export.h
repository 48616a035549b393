#pragma once
// Symbol visibility of the engine library (ENGINE_API) and of plug-ins (WPL_EXPORT).
// Everything else is built hidden; WPL_LOCAL hides a member of an exported class. A Windows
// plug-in exports the factory alone: the engine reaches the classes through their tables.

#if defined(_WIN32)
#if defined(HXENGINE_BUILD)
#define ENGINE_API __declspec(dllexport)
#else
#define ENGINE_API __declspec(dllimport)
#endif
#define WPL_EXPORT
#define WPL_LOCAL
#define WPL_C_EXPORT extern "C" __declspec(dllexport)
#else
#define ENGINE_API __attribute__((visibility("default")))
#define WPL_EXPORT __attribute__((visibility("default")))
#define WPL_LOCAL __attribute__((visibility("hidden")))
#define WPL_C_EXPORT extern "C" __attribute__((visibility("default")))
#endif
