# Cross build for 64-bit Arm Linux with clang and lld against the target's
# multiarch libraries (Debian's :arm64 packages): libstdc++, liblog, libcutils,
# GoogleTest, libexif and libjpeg all come from /usr/lib/aarch64-linux-gnu, never
# from the build machine's folders. Clang is used rather than Debian's gcc cross
# compiler because that package and the 32-bit multilib package exclude each other.
# Programs built here run on the build machine through qemu-user: CTest, gtest
# discovery and the tests that start a child program use the emulator below.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PA_TARGET_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${PA_TARGET_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${PA_TARGET_TRIPLE})
set(CMAKE_LIBRARY_ARCHITECTURE ${PA_TARGET_TRIPLE})
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -fuse-ld=lld)
endforeach()

# Libraries, headers and packages of the target only; programs (pkg-config,
# qemu, abidw) of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's files are the build machine's multiarch folders under /, or a
# sysroot given with -DCMAKE_SYSROOT=DIR that holds them in the same places.
if(CMAKE_SYSROOT)
  set(PA_TARGET_ROOT ${CMAKE_SYSROOT})
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
else()
  set(PA_TARGET_ROOT /)
endif()
set(ENV{PKG_CONFIG_LIBDIR}
  "${CMAKE_SYSROOT}/usr/lib/${PA_TARGET_TRIPLE}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")

# -L: where the emulator finds the target's dynamic loader and libraries.
find_program(PA_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PA_QEMU_AARCH64} -L ${PA_TARGET_ROOT})
