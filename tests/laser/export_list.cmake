# Checks the dynamic symbol table of the plug-in: CreateObjClass undecorated, every other
# export a member, vtable or typeinfo of the framework and laser classes, helpers hidden, and
# the members the engine names but calls directly, not through a table, among the exports.
# cmake -DPLUGIN=<library> -DNM=<nm> -DCXXFILT=<c++filt> -P export_list.cmake

execute_process(COMMAND ${NM} -D --defined-only ${PLUGIN}
                COMMAND ${CXXFILT}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR symbols STREQUAL "")
  message(FATAL_ERROR "cannot list the exports of ${PLUGIN}")
endif()

set(classes "vexParam|vexModuleClass|vexObjClass|vexObj|vexFlyEffectClass|vexWeaponClass|vexLaserClass")
set(class_symbol "^((vtable|typeinfo|typeinfo name) for )?(${classes})(::.*)?$")
set(hidden FastRSqrt FastInvLength FastNormalize BuildRSqrtTable RSqrtTable BeamProc ColorToPacked
           ColorFromPacked ColorLerp SaveBeamRecord LoadBeamRecord g_FlyEffectsVar TrackedAlloc TrackedFree
           CompareKeys CopyText TrackedObject CreateShaders UpdateBeam MakeSplitBeam RenderBeam
           SplashStep)
set(required "vexWeaponClass::SplashDamage" "vexWeaponClass::GetMuzzlePoint" "vexLaserClass::LaserProc"
             "vexLaserClass::RandomRotate")

string(REPLACE "\n" ";" lines "${symbols}")
set(found_factory FALSE)
set(strays "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; the name may hold spaces once demangled.
  if(NOT line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  foreach(member IN LISTS required)
    if(name MATCHES "^${member}\\(")
      list(REMOVE_ITEM required "${member}")
    endif()
  endforeach()
  if(name STREQUAL "CreateObjClass")
    set(found_factory TRUE)
  elseif(NOT name MATCHES "${class_symbol}")
    list(APPEND strays "${name}")
  endif()
  foreach(helper IN LISTS hidden)
    if(name MATCHES "(^|[^A-Za-z0-9_])${helper}([^A-Za-z0-9_]|$)")
      list(APPEND strays "${name}")
    endif()
  endforeach()
endforeach()

if(NOT found_factory)
  message(FATAL_ERROR "CreateObjClass is not exported undecorated")
endif()
if(required)
  string(REPLACE ";" ", " required "${required}")
  message(FATAL_ERROR "not exported: ${required}")
endif()
if(strays)
  list(REMOVE_DUPLICATES strays)
  string(REPLACE ";" "\n  " strays "${strays}")
  message(FATAL_ERROR "exported but not part of the plug-in's interface:\n  ${strays}")
endif()
message(STATUS "export list of ${PLUGIN} is clean")
