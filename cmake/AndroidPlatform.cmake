# Android's liblog and libcutils as Debian ships them: headers under
# /usr/include/android, libraries under <libdir>/android, no pkg-config files.
set(PA_ANDROID_INCLUDEDIR /usr/include/android CACHE PATH "Android platform headers")
set(PA_ANDROID_LIBDIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android CACHE PATH "Android platform libraries")

find_library(PA_ANDROID_LOG log PATHS ${PA_ANDROID_LIBDIR} NO_DEFAULT_PATH REQUIRED)
find_library(PA_ANDROID_CUTILS cutils PATHS ${PA_ANDROID_LIBDIR} NO_DEFAULT_PATH REQUIRED)

add_library(android::log SHARED IMPORTED)
set_target_properties(android::log PROPERTIES
  IMPORTED_LOCATION ${PA_ANDROID_LOG}
  INTERFACE_INCLUDE_DIRECTORIES ${PA_ANDROID_INCLUDEDIR})
add_library(android::cutils SHARED IMPORTED)
set_target_properties(android::cutils PROPERTIES
  IMPORTED_LOCATION ${PA_ANDROID_CUTILS}
  INTERFACE_INCLUDE_DIRECTORIES ${PA_ANDROID_INCLUDEDIR})
