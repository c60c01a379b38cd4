# The product is built in layers, one target each, linked into the one shared
# library: the bounds-checked routines at the bottom, the adapter core above
# them, one target per utility above the core, and the factory, which names every
# utility, in the shared library itself. A layer compiles against include
# folders that hold only its own files and those of the layers below it, so an
# include of a layer above, or of a sibling utility, finds no file.
#
# Sources keep their "folder/..." spelling: a layer's include folder, in the
# build tree, holds links named after the source paths it makes visible
# (layers/face/platform_adapter/utils/face -> the source folder).

# The utility folders under platform_adapter/utils/, each a layer of its own.
set(PA_UTILITY_FOLDERS JPEG face eis ife image_buffer)

# The target of the utility in FOLDER: the folder's name in lower case and
# "_utils" (jpeg_utils, face_utils, ...).
function(pa_utility_target folder out)
  string(TOLOWER ${folder}_utils target)
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# The include folder of LAYER.
function(pa_layer_root layer out)
  set(${out} ${PROJECT_BINARY_DIR}/layers/${layer} PARENT_SCOPE)
endfunction()

# pa_make_layer_root(LAYER PATH...): makes the include folder of LAYER afresh,
# with a link to each PATH (a file or folder relative to the source folder).
function(pa_make_layer_root layer)
  pa_layer_root(${layer} root)
  file(REMOVE_RECURSE ${root})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
endfunction()

# What every layer of the product is compiled with, and only the product: hidden
# symbols unless marked for export, calls to the platform through the GOT without
# a PLT stub each, and floating-point results in the written order of operations
# (no multiply-add fused unless the code asks for it with std::fma). Nothing of
# the product is destroyed at exit, since host threads may still call it while
# the process exits or the library unloads: clang checks that no object with
# static storage has a destructor to run. The fuzz build adds the fuzzer's
# coverage instrumentation (without its main).
function(pa_product_options target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -fno-plt)
  pa_warnings(${target})
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Wexit-time-destructors>)
  pa_fuzz_instrumented(${target})
endfunction()
