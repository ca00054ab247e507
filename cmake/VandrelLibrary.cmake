# The precompiled header (Qt Core and standard library headers that nearly
# every unit includes) is compiled once, in vandrel_pch, and every target
# reuses it. All targets compile position independent code the same way
# (-fPIC, executables too), as a precompiled header only serves compiles
# with the flags it was made with.
add_library(vandrel_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(vandrel_pch PRIVATE Qt6::Core)
set_target_properties(vandrel_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(vandrel_pch PRIVATE
  <QString> <QByteArray> <QVariant> <QDate> <QDateTime> <QList> <vector> <string> <memory> <optional> <functional>)

function(vandrel_use_pch target)
  target_precompile_headers(${target} REUSE_FROM vandrel_pch)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    # -fPIE would define __PIE__, which the header was not made with
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

# One static library per folder: every .cpp below the folder (recursively)
# belongs to it, so adding a unit needs no edit here.
function(vandrel_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS ${dir}/*.h)
  if(NOT _src)
    # nothing to compile yet: the folder only passes its dependencies on
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    set(VANDREL_LIBRARY_IS_INTERFACE TRUE PARENT_SCOPE)
    return()
  endif()
  set(VANDREL_LIBRARY_IS_INTERFACE FALSE PARENT_SCOPE)
  add_library(${name} STATIC ${_src} ${_hdr})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  vandrel_use_pch(${name})
endfunction()

# One test program per folder of tests/, discovered case by case by CTest.
function(vandrel_tests name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARGN} vandrel_test_support GTest::gtest)
  vandrel_use_pch(${name})
  vandrel_test_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8")
endfunction()

# Test code (fixtures overriding virtual handlers, gtest callbacks) may leave
# parameters unused; product code may not.
function(vandrel_test_warnings target)
  target_compile_options(${target} PRIVATE -Wno-unused-parameter)
endfunction()
