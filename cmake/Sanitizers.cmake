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
