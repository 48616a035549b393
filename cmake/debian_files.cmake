# What Debian's package checker asks of the Linux packages beside the program, made from the
# project's own files so none of them is kept twice: the licence as a machine-readable copyright
# file, CHANGELOG.md as a Debian changelog signed by WPL_MAINTAINER, and the manual page, which
# help2man makes at build time from `laser-sandbox --help`, the option table as the program
# parses it. Each is compressed as Debian keeps them (gzip -9n: no name, no time).
set(wpl_debian ${PROJECT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${wpl_debian})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# wpl_debian_date(YYYY-MM-DD rfc_out epoch_out): the day at midnight UTC, as a changelog writes it
# and in seconds.
function(wpl_debian_date day rfc_out epoch_out)
  execute_process(COMMAND date -u -R -d "${day}" OUTPUT_VARIABLE rfc OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  execute_process(COMMAND date -u +%s -d "${day}" OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CHANGELOG.md: ${day} is not a date")
  endif()
  set(${rfc_out} ${rfc} PARENT_SCOPE)
  set(${epoch_out} ${epoch} PARENT_SCOPE)
endfunction()

function(wpl_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of ${file} failed")
  endif()
endfunction()

# The changelog: "## VERSION (DATE)" opens a release, "- " an item, two spaces its next line.
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md wpl_log)
string(REPLACE ";" "\\;" wpl_log "${wpl_log}")
string(REPLACE "\n" ";" wpl_log "${wpl_log}")
set(wpl_changes "")
set(wpl_signature "")
set(wpl_first_version "")
foreach(line IN LISTS wpl_log)
  if(line MATCHES "^## ([0-9.]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    string(APPEND wpl_changes "${wpl_signature}")
    if(wpl_first_version STREQUAL "")
      set(wpl_first_version ${CMAKE_MATCH_1})
      wpl_debian_date(${CMAKE_MATCH_2} wpl_release_date WPL_RELEASE_EPOCH)
    endif()
    wpl_debian_date(${CMAKE_MATCH_2} date epoch)
    string(APPEND wpl_changes "laser-sandbox (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(wpl_signature "\n -- ${WPL_MAINTAINER}  ${date}\n\n")
  elseif(NOT wpl_signature STREQUAL "" AND line MATCHES "^- (.+)$")
    string(APPEND wpl_changes "  * ${CMAKE_MATCH_1}\n")
  elseif(NOT wpl_signature STREQUAL "" AND line MATCHES "^  (.+)$")
    string(APPEND wpl_changes "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" wpl_signature "${wpl_signature}")
string(APPEND wpl_changes "${wpl_signature}")
if(NOT wpl_first_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: its newest release is '${wpl_first_version}', the project's version ${PROJECT_VERSION}")
endif()
file(WRITE ${wpl_debian}/changelog "${wpl_changes}")
wpl_gzip(${wpl_debian}/changelog)

# The copyright file: the licence's notice and text, in Debian's machine-readable form.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE wpl_licence)
if(NOT wpl_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line before the licence's text")
endif()
set(wpl_holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" wpl_terms)
string(REGEX REPLACE "\n\n" "\n.\n" wpl_terms "${wpl_terms}")
string(REGEX REPLACE "\n" "\n " wpl_terms "${wpl_terms}")
file(WRITE ${wpl_debian}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: wp_laser\n"
     "Upstream-Contact: ${WPL_MAINTAINER}\n"
     "Comment: laser-sandbox embeds the DejaVu Sans Mono font (fonts-dejavu-core),\n"
     " dygraphs (libjs-dygraphs), stb's PNG writer and font rasteriser (libstb-dev)\n"
     " and cpp-httplib, and is built with CLI11 and nlohmann-json: each under its\n"
     " own licence, which the copyright file of its Debian package states.\n"
     "\n"
     "Files: *\n"
     "Copyright: ${wpl_holders}\n"
     "License: Expat\n"
     " ${wpl_terms}\n")

install(FILES ${wpl_debian}/copyright ${wpl_debian}/changelog.gz DESTINATION ${WPL_INSTALL_DOC})

# The manual page, whenever the program is built here and can run here.
if(WPL_BUILD_SANDBOX AND NOT CMAKE_CROSSCOMPILING)
  find_program(WPL_HELP2MAN help2man)
  if(NOT WPL_HELP2MAN)
    message(FATAL_ERROR "help2man is missing, which makes laser-sandbox's manual page: scripts/deps.sh installs it")
  endif()
  set(wpl_manual ${wpl_debian}/laser-sandbox.1)
  add_custom_command(
    OUTPUT ${wpl_manual}.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${WPL_RELEASE_EPOCH} ${WPL_HELP2MAN} --no-info
            "--name=fires the laser weapon plug-in into a scene the way the engine does"
            --version-string=${PROJECT_VERSION} --output=${wpl_manual} $<TARGET_FILE:laser-sandbox>
    COMMAND gzip -9nf ${wpl_manual}
    DEPENDS laser-sandbox
    COMMENT "Making laser-sandbox's manual page from its --help")
  add_custom_target(laser-sandbox_manual ALL DEPENDS ${wpl_manual}.gz)
  install(FILES ${wpl_manual}.gz DESTINATION share/man/man1)
endif()
