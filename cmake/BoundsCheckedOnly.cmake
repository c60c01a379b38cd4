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

# The shared fixtures, less those that need the host stand-in (which is not built here).
file(GLOB PA_SUPPORT_CANDIDATES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/support/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/*.c)
set(PA_BOUNDS_CHECKED_SUPPORT)
foreach(candidate ${PA_SUPPORT_CANDIDATES})
  get_filename_component(stem ${candidate} NAME_WE)
  get_filename_component(dir ${candidate} DIRECTORY)
  file(READ ${candidate} body)
  if(EXISTS ${dir}/${stem}.h)
    file(READ ${dir}/${stem}.h header)
    string(APPEND body "${header}")
  endif()
  string(FIND "${body}" "host_standin" uses_host)
  if(uses_host EQUAL -1)
    list(APPEND PA_BOUNDS_CHECKED_SUPPORT ${candidate})
  endif()
endforeach()
add_library(bounds_checked_test_support STATIC ${PA_BOUNDS_CHECKED_SUPPORT})
target_include_directories(bounds_checked_test_support PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(bounds_checked_test_support PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_link_libraries(bounds_checked_test_support PUBLIC bounds_checked gtest gmock)

file(GLOB PA_BOUNDS_CHECKED_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bounds_checked_*_test.cpp)
foreach(source ${PA_BOUNDS_CHECKED_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE bounds_checked_test_support bounds_checked gtest_main gmock Threads::Threads)
  pa_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 LABELS bounds_checked)
endforeach()

# The formatted-input peer tables sit beside the repository (CI clones shared/
# next to it); the test skips when they are missing, and fails under
# PA_REQUIRE_ALL_TESTS=1 (.ci/run sets it).
target_compile_definitions(bounds_checked_scanf_peer_test PRIVATE
  PA_PEER_CASES_DIR="${PROJECT_SOURCE_DIR}/../shared/peer-cases")
