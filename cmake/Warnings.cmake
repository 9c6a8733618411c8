# Every target of ours gets the same warnings; CI turns them into errors. (-Wnull-dereference is left
# out: with optimisation GCC 12 raises it inside the standard library and nlohmann-json.)
add_library(hexfill_warnings INTERFACE)
target_compile_options(hexfill_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(HEXFILL_WERROR)
  target_compile_options(hexfill_warnings INTERFACE -Werror)
endif()

if(HEXFILL_SANITIZE)
  add_compile_options(-fsanitize=${HEXFILL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${HEXFILL_SANITIZE})
endif()
