# GoogleTest and GoogleMock built from the sources Debian ships in
# /usr/src/googletest, for a build whose C++ runtime is not the one the packaged
# libraries were built with (libc++). Its project defines the targets
# find_package(GTest) would: GTest::gtest, GTest::gtest_main, GTest::gmock,
# GTest::gmock_main.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
  # Third-party code: the project's warnings-as-errors setting is not its own.
  set_target_properties(${library} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
endforeach()
