# Fails when a source file includes a header of a layer above its own, or
# when the engine includes the editor. Run as: cmake -DROOT=<source> -P LayerIncludes.cmake
#
# Layers, bottom to top; a file may include its own layer and those below:
#   0 platform  1 foundation  2 gui  3 engine, editor  4 mainform  5 forms
# The engine and the editor share a rank but meet only through the engine's
# C interface (engine/ZovEngineApi.h), which the editor may include.

function(layer_rank path out)
  set(rank -1)
  foreach(entry "platform/:0" "foundation/:1" "gui/:2" "engine/:3" "editor/:3" "mainform/:4" "forms/:5")
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 value)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0)
      set(rank ${value})
      break()
    endif()
  endforeach()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(folder platform foundation gui engine editor mainform forms)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    layer_rank("${source}" own)
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      layer_rank("${header}" theirs)
      if(theirs GREATER own)
        string(APPEND faults "  ${source} includes ${header}\n")
      elseif(source MATCHES "^engine/" AND header MATCHES "^editor/")
        string(APPEND faults "  ${source} includes ${header} (the engine never includes the editor)\n")
      elseif(source MATCHES "^editor/" AND header MATCHES "^engine/" AND NOT header STREQUAL "engine/ZovEngineApi.h")
        string(APPEND faults "  ${source} includes ${header} (the editor sees only the engine's C interface)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that run up a layer:\n${faults}")
endif()
