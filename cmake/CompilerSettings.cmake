# Warning and sanitizer flags shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
if(NTPCLOCK_WERROR)
  add_compile_options(-Werror)
endif()

if(NTPCLOCK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # The sanitizers' own advice: -O1 keeps reports' stack traces whole, and line tables are
  # all a report needs. Instrumented code at -O2 with full debug information takes twice
  # as long to build.
  add_compile_options(-O1 -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# The Linux program carries the hardening that Debian's packages do: checked buffer
# functions, and relocations bound at start-up and then read-only. The sanitizers and the
# fuzzers check more, and fortified functions would hide accesses from them.
if(NOT WIN32 AND NOT NTPCLOCK_SANITIZE AND NOT NTPCLOCK_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
