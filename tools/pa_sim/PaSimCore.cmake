# The simulator's engine, pa_sim_core: the scenario loader, the commands, the
# session and the writers. Shared by the program, its tests and the scenario
# loader's fuzz target, which is instrumented like the product.
find_package(nlohmann_json 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PA_SIM_EXIF REQUIRED IMPORTED_TARGET libexif)
find_package(JPEG REQUIRED)

file(GLOB PA_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(REMOVE_ITEM PA_SIM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
add_library(pa_sim_core STATIC ${PA_SIM_SOURCES})
target_include_directories(pa_sim_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pa_sim_core PUBLIC platform_adapter host_standin nlohmann_json::nlohmann_json
  PkgConfig::PA_SIM_EXIF JPEG::JPEG)
pa_warnings(pa_sim_core)
pa_fuzz_instrumented(pa_sim_core)
