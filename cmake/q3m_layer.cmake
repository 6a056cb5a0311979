# q3m_layer(<name> FOLDERS <folder>... [LINKS <target>...] [EXCLUDE <regex>]
#           [PCH_FROM <target>]):
# the static library q3m_<name>, one layer, of every .cpp in the folders below the
# calling CMakeLists.txt (files matching EXCLUDE left out), linking LINKS.
#
# Each folder compiles as an object library of its own, q3m_folder_<folder>, and the
# layer's library is made of their objects. A unity build groups the files of one
# target only, so files of two folders are never compiled together: a name local to a
# file (an unnamed namespace, static) need only differ from the other names of its
# folder. Each folder's files compile with the usage requirements of LINKS and reuse the
# precompiled header of PCH_FROM (a folder's target; the first folder of the first layer
# names itself and is given the header by its caller). Folders named in
# Q3M_OPTIMISED_FOLDERS compile with -O1 and without the shared header; so do the files
# named in Q3M_OPTIMISED_FILES ("<folder>/<file>.cpp"), apart from the rest of their
# folder, in a target of their own, q3m_folder_<folder>_hot (its groups hold only them).
# Optimised code leaves out the undefined-behaviour check of object sizes, which the
# unoptimised code never has (clang makes it only when optimising): its checks on every
# member access made the small library functions too costly to inline, so that the
# optimised code called them one by one as unoptimised code does (AddressSanitizer
# still checks every access).
function(q3m_layer name)
  cmake_parse_arguments(L "" "EXCLUDE;PCH_FROM" "FOLDERS;LINKS" ${ARGN})
  add_library(q3m_${name} STATIC)
  # Its sources are objects only.
  set_target_properties(q3m_${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(q3m_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(q3m_${name} PUBLIC ${L_LINKS})
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(L_EXCLUDE)
      list(FILTER srcs EXCLUDE REGEX "${L_EXCLUDE}")
    endif()
    if(NOT srcs)
      continue()
    endif()
    set(objects q3m_folder_${folder})
    set(hot)
    foreach(src IN LISTS srcs)
      file(RELATIVE_PATH file ${CMAKE_CURRENT_SOURCE_DIR} ${src})
      if(file IN_LIST Q3M_OPTIMISED_FILES)
        list(APPEND hot ${src})
      endif()
    endforeach()
    if(hot)
      list(REMOVE_ITEM srcs ${hot})
      add_library(${objects}_hot OBJECT ${hot})
      target_include_directories(${objects}_hot PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
      target_link_libraries(${objects}_hot PUBLIC ${L_LINKS})
      target_compile_options(${objects}_hot PRIVATE -O1 -fno-sanitize=object-size)
      set_target_properties(${objects}_hot PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
      target_sources(q3m_${name} PRIVATE $<TARGET_OBJECTS:${objects}_hot>)
    endif()
    add_library(${objects} OBJECT ${srcs})
    target_include_directories(${objects} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${objects} PUBLIC ${L_LINKS})
    if(folder IN_LIST Q3M_OPTIMISED_FOLDERS)
      target_compile_options(${objects} PRIVATE -O1 -fno-sanitize=object-size)
    elseif(L_PCH_FROM AND NOT L_PCH_FROM STREQUAL objects)
      target_precompile_headers(${objects} REUSE_FROM ${L_PCH_FROM})
    endif()
    target_sources(q3m_${name} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endforeach()
endfunction()
