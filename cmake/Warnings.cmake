# Every target of ours gets the same warnings; CI turns them into errors.
add_library(hexfill_warnings INTERFACE)
target_compile_options(hexfill_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
if(HEXFILL_WERROR)
  target_compile_options(hexfill_warnings INTERFACE -Werror)
endif()

if(HEXFILL_SANITIZE)
  add_compile_options(-fsanitize=${HEXFILL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${HEXFILL_SANITIZE})
endif()
