# -Wall -Wextra on every target of the project, on g++ and clang alike.
function(pa_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
