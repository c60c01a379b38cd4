# Cross build for 64-bit Arm Linux with clang and lld against the target's
# multiarch libraries (Debian's :arm64 packages): liblog, libcutils, libexif and
# libjpeg come from /usr/lib/aarch64-linux-gnu, never from the build machine's
# folders. The C++ runtime is libc++, as on a phone (see below); GoogleTest is
# built from source against it (cmake/GoogleTestFromSource.cmake). Clang is used rather than Debian's gcc cross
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

# libc++ of the target: Debian's :arm64 libc++ packages cannot be installed beside
# the build machine's (both own the same files in LLVM 14's library folder), so
# they are downloaded and unpacked into the build tree once, and the build uses
# their headers and libraries (found at run time through the build tree's
# RUNPATH only; the installed library carries none). PA_TARGET_LIBCXX_ROOT may
# name an unpacked tree to use instead.
set(PA_CXX_RUNTIME libc++)
set(PA_TARGET_LIBCXX_PACKAGES libc++-14-dev:arm64 libc++1-14:arm64 libc++abi-14-dev:arm64
  libc++abi1-14:arm64 libunwind-14:arm64 libunwind-14-dev:arm64)
if(NOT PA_TARGET_LIBCXX_ROOT)
  set(PA_TARGET_LIBCXX_ROOT ${CMAKE_BINARY_DIR}/target-libc++)
endif()
# try_compile projects read this file again: they use the same tree.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PA_TARGET_LIBCXX_ROOT)
set(PA_TARGET_LIBCXX_LIBDIR ${PA_TARGET_LIBCXX_ROOT}/usr/lib/llvm-14/lib)
if(NOT EXISTS ${PA_TARGET_LIBCXX_LIBDIR}/libc++.so.1)
  set(debs ${PA_TARGET_LIBCXX_ROOT}/debs)
  file(MAKE_DIRECTORY ${debs})
  execute_process(COMMAND apt-get download ${PA_TARGET_LIBCXX_PACKAGES}
    WORKING_DIRECTORY ${debs} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not download the target's libc++ (${PA_TARGET_LIBCXX_PACKAGES}): ${result}")
  endif()
  file(GLOB packages ${debs}/*.deb)
  foreach(package ${packages})
    execute_process(COMMAND dpkg-deb -x ${package} ${PA_TARGET_LIBCXX_ROOT} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
# Compiled against those headers in place of the build machine's (-stdlib=libc++
# would be unused there); linked with -stdlib=libc++. Links see the compile flags
# too, where -nostdinc++ has nothing to do: that is not worth a warning there.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${PA_TARGET_LIBCXX_ROOT}/usr/lib/llvm-14/include/c++/v1")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -stdlib=libc++ -L${PA_TARGET_LIBCXX_LIBDIR} -Wno-unused-command-line-argument")
endforeach()
set(CMAKE_BUILD_RPATH ${PA_TARGET_LIBCXX_LIBDIR})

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
