# The bounds-checked routines and their tests alone, for the 32-bit build: many
# camera providers are 32-bit processes, where long and size_t have 32 bits.
# GoogleTest is built from the sources Debian ships in /usr/src/googletest, since
# no 32-bit GoogleTest library is packaged. The routines' layer and the
# bounds-checked half of the shared fixtures are the targets of the full build;
# each test links the routines' objects in place of the shared library.
add_subdirectory(bounds_checked)

enable_testing()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
add_subdirectory(tests/support)

file(GLOB PA_BOUNDS_CHECKED_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bounds_checked_*_test.cpp)
foreach(source ${PA_BOUNDS_CHECKED_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE bounds_checked_test_support bounds_checked GTest::gtest_main GTest::gmock
    Threads::Threads)
  pa_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 LABELS bounds_checked)
endforeach()

# The formatted-input peer tables sit beside the repository (CI clones shared/
# next to it); the test skips when they are missing, and fails under
# PA_REQUIRE_ALL_TESTS=1 (.ci/run sets it).
target_compile_definitions(bounds_checked_scanf_peer_test PRIVATE
  PA_PEER_CASES_DIR="${PROJECT_SOURCE_DIR}/../shared/peer-cases")
