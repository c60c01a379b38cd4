# x86-64 build with clang against libc++ and libc++abi (Debian's libc++-dev and
# libc++abi-dev), the C++ runtime of Android's camera provider and vendor
# libraries: records holding std::function are laid out as on a phone. C++ test
# dependencies are built from source against it (cmake/GoogleTestFromSource.cmake),
# since the packaged ones use libstdc++.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -stdlib=libc++)
endforeach()
set(PA_CXX_RUNTIME libc++)
