# PA_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (with float-to-integer overflow, which g++ leaves out of "undefined"),
# PA_SANITIZE=thread with ThreadSanitizer; both apply to every target.
if(PA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(PA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT PA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PA_SANITIZE must be empty, 'address' or 'thread'")
endif()
# The fuzz build's coverage instrumentation (without the fuzzer's main), for the
# code the fuzz targets drive: the product's layers and the simulator's engine.
function(pa_fuzz_instrumented target)
  if(PA_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
