# The browser build (emscripten): what the desktop takes from Debian's libraries comes from
# emscripten's own ports or is compiled here from source. Threads are real (the outside services and
# the ad network simulator run on their own threads), so the whole tree is built with -pthread and
# the page needs cross-origin isolation.
# The engine catches what an update, an event or a routine step throws and goes on: exceptions are
# on (emscripten leaves them off unless asked).
set(HEXFILL_WEB_FLAGS -pthread -fexceptions)
add_compile_options(${HEXFILL_WEB_FLAGS})
# This compiler reads the coroutine traits from std::experimental (see std_compat.h) and says so.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Growing memory shared with threads costs JavaScript some speed; the game calls JavaScript little.
add_link_options(${HEXFILL_WEB_FLAGS} -sPTHREAD_POOL_SIZE=6 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -Wno-pthreads-mem-growth)
add_library(Threads::Threads INTERFACE IMPORTED)

# nlohmann-json is header only: Debian's headers serve as they are, seen through a folder that holds
# nothing else, so no other host header can stand in for emscripten's.
set(HEXFILL_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${HEXFILL_HOST_HEADERS}")
file(CREATE_LINK /usr/include/nlohmann "${HEXFILL_HOST_HEADERS}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HEXFILL_HOST_HEADERS}")

# SQLite from its amalgamation (scripts/web takes it from a pinned npm package, see README.md).
enable_language(C)
set(HEXFILL_SQLITE_SOURCE_DIR "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
if(NOT EXISTS "${HEXFILL_SQLITE_SOURCE_DIR}/sqlite3.c")
  message(FATAL_ERROR "HEXFILL_SQLITE_SOURCE_DIR must name a folder with sqlite3.c (scripts/web sets it)")
endif()
add_library(hexfill_sqlite STATIC "${HEXFILL_SQLITE_SOURCE_DIR}/sqlite3.c")
target_include_directories(hexfill_sqlite SYSTEM PUBLIC "${HEXFILL_SQLITE_SOURCE_DIR}")
# The browser's file system has no shared memory for a write-ahead log: the store keeps a rollback
# journal there (it asks for WAL and takes what SQLite answers). No extension loading, no threads
# inside SQLite (every call comes from the main thread).
target_compile_definitions(hexfill_sqlite PRIVATE SQLITE_OMIT_WAL=1 SQLITE_OMIT_LOAD_EXTENSION=1
  SQLITE_THREADSAFE=0 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED=1 SQLITE_DQS=0)
target_compile_options(hexfill_sqlite PRIVATE -O2 -w)
add_library(SQLite::SQLite3 ALIAS hexfill_sqlite)

# Googletest from Debian's sources, built with emcc like the rest.
if(HEXFILL_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # (googletest names its own GTest:: aliases.) Only the tests use it: -O1 is plenty.
  foreach(gtest_target gtest gtest_main gmock gmock_main)
    target_compile_options(${gtest_target} PRIVATE -O1)
  endforeach()
endif()
