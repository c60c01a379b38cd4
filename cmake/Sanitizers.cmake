# PA_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# PA_SANITIZE=thread with ThreadSanitizer; both apply to every target.
if(PA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(PA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT PA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PA_SANITIZE must be empty, 'address' or 'thread'")
endif()
