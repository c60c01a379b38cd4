# Android's liblog and libcutils. Debian ships them with the headers under
# /usr/include/android and the libraries under /usr/lib/<multiarch>/android, with
# no pkg-config files. The search runs in the target's multiarch folder
# (CMAKE_LIBRARY_ARCHITECTURE, which a cross toolchain file sets) and below
# CMAKE_SYSROOT when one is given, so a cross configure finds the target's
# libraries, not the build machine's. With the Android NDK's toolchain file,
# liblog and <android/log.h> come from the NDK's sysroot; the NDK has no
# libcutils, so PA_ANDROID_CUTILS and PA_ANDROID_INCLUDEDIR (the folder holding
# cutils/trace.h) are given from a platform tree. Any of the three cache entries
# may be set on the command line to override the search.
find_path(PA_ANDROID_INCLUDEDIR cutils/trace.h PATH_SUFFIXES android
  DOC "Android platform headers (android/log.h, cutils/trace.h)" REQUIRED)
find_library(PA_ANDROID_LOG log PATH_SUFFIXES android REQUIRED)
find_library(PA_ANDROID_CUTILS cutils PATH_SUFFIXES android REQUIRED)
get_filename_component(PA_ANDROID_LIBDIR ${PA_ANDROID_LOG} DIRECTORY)

add_library(android::log SHARED IMPORTED)
set_target_properties(android::log PROPERTIES
  IMPORTED_LOCATION ${PA_ANDROID_LOG}
  INTERFACE_INCLUDE_DIRECTORIES ${PA_ANDROID_INCLUDEDIR})
add_library(android::cutils SHARED IMPORTED)
set_target_properties(android::cutils PROPERTIES
  IMPORTED_LOCATION ${PA_ANDROID_CUTILS}
  INTERFACE_INCLUDE_DIRECTORIES ${PA_ANDROID_INCLUDEDIR})
