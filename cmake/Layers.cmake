if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The program's libraries from the lowest layer to the highest. A library may
# link only libraries of lower layers (two of one layer never link each
# other), and the layers below the windows link no Qt Widgets, so that the
# device, model, firmware and macro code stay usable without a screen.
set(J460_LAYERS
  "j460_platform"
  "j460_support"
  "j460_platform_hid j460_platform_keys j460_support_widgets"
  "j460_i18n"
  "j460_macro"
  "j460_device"
  "j460_firmware"
  "j460_model"
  "j460_app"
  "j460_ctl"
  "j460_service"
  "j460_controls"
  "j460_skin"
  "j460_editors j460_update"
  "j460_mainwindow")
set(J460_WINDOW_LAYERS_FROM "j460_controls")
set(J460_WIDGET_HELPERS j460_support_widgets)

# The rank of an item in a list of layers (each a space-separated group), -1 when absent.
function(j460_rank_in layers item out)
  set(rank 0)
  foreach(layer IN LISTS ${layers})
    string(REPLACE " " ";" members "${layer}")
    if(item IN_LIST members)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

function(j460_layer_of target out)
  j460_rank_in(J460_LAYERS ${target} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Fails the configuration when a library links against the order above.
function(j460_check_layers)
  j460_layer_of(${J460_WINDOW_LAYERS_FROM} windows)
  foreach(layer IN LISTS J460_LAYERS)
    string(REPLACE " " ";" members "${layer}")
    foreach(target IN LISTS members)
      if(NOT TARGET ${target})
        message(FATAL_ERROR "layers: ${target} is listed in cmake/Layers.cmake but not built")
      endif()
      j460_layer_of(${target} rank)
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link MATCHES "^j460_")
          j460_layer_of(${link} linked)
          if(linked LESS 0)
            message(FATAL_ERROR "layers: ${target} links ${link}, which has no layer in cmake/Layers.cmake")
          elseif(NOT link STREQUAL target AND linked GREATER_EQUAL rank)
            message(FATAL_ERROR "layers: ${target} links ${link}, a library of its own or a higher layer")
          endif()
        elseif(link STREQUAL "Qt6::Widgets" AND rank LESS windows AND NOT target IN_LIST J460_WIDGET_HELPERS)
          message(FATAL_ERROR "layers: ${target} is below the windows and links Qt Widgets")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The source folders in the same order, for includes: a file includes headers
# of its own folder and of lower ones. The platform and support folders are
# one layer here, as each holds libraries on both sides of the other.
# src/app/main.cpp is the program itself, above every layer.
set(J460_SOURCE_LAYERS
  "platform support" "i18n" "macro" "device" "firmware" "model" "app" "controls" "skin" "editors update"
  "mainwindow")

function(j460_folder_layer folder out)
  j460_rank_in(J460_SOURCE_LAYERS ${folder} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Run as a test: cmake -DJ460_SOURCE_DIR=<root> -P cmake/Layers.cmake
function(j460_check_includes root)
  file(GLOB_RECURSE files RELATIVE "${root}/src" "${root}/src/*.h" "${root}/src/*.cpp")
  set(faults 0)
  foreach(file IN LISTS files)
    if(file STREQUAL "app/main.cpp")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" folder "${file}")
    j460_folder_layer(${folder} rank)
    file(STRINGS "${root}/src/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z0-9]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([a-z0-9]+)/.*$" "\\1" included "${line}")
      j460_folder_layer(${included} includedRank)
      if(NOT included STREQUAL folder AND includedRank GREATER rank)
        message(SEND_ERROR "layers: src/${file} includes a header of src/${included}, a higher layer")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
  if(faults EQUAL 0)
    list(LENGTH files count)
    message(STATUS "layers: the includes of ${count} files keep the order")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  j460_check_includes("${J460_SOURCE_DIR}")
endif()
