# Cross build of the Windows program with MinGW-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HEMU_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HEMU_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HEMU_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HEMU_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${HEMU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# No DLL of the toolchain next to the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# ctest runs the Windows test programs through Wine, in the build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
