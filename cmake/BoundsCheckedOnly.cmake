# The bounds-checked routines and their tests alone, for the 32-bit build: many
# camera providers are 32-bit processes, where long and size_t have 32 bits.
# GoogleTest is built from the sources Debian ships in /usr/src/googletest, since
# no 32-bit GoogleTest library is packaged.
file(GLOB PA_BOUNDS_CHECKED_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/bounds_checked/*.cpp
  ${PROJECT_SOURCE_DIR}/bounds_checked/*.c)
add_library(bounds_checked STATIC ${PA_BOUNDS_CHECKED_SOURCES})
target_include_directories(bounds_checked PUBLIC ${PROJECT_SOURCE_DIR})
pa_warnings(bounds_checked)

enable_testing()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# The shared fixtures these tests use, and nothing that needs the host stand-in.
set(PA_BOUNDS_CHECKED_SUPPORT)
foreach(name GuardedBuffer.cpp BoundsCheckedCCheck.c)
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/support/${name})
    list(APPEND PA_BOUNDS_CHECKED_SUPPORT ${PROJECT_SOURCE_DIR}/tests/support/${name})
  endif()
endforeach()
add_library(bounds_checked_test_support STATIC ${PA_BOUNDS_CHECKED_SUPPORT} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(bounds_checked_test_support PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(bounds_checked_test_support PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_link_libraries(bounds_checked_test_support PUBLIC bounds_checked gtest gmock)

file(GLOB PA_BOUNDS_CHECKED_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bounds_checked_*_test.cpp)
foreach(source ${PA_BOUNDS_CHECKED_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE bounds_checked_test_support bounds_checked gtest_main gmock Threads::Threads)
  pa_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endforeach()
