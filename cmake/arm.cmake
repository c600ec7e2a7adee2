# Cross-compiles for the console's processor, an ARM920T (ARMv4T, without a floating-point unit), in ARM state.
# scripts/arm-sysroot.sh fetches SDL for it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

get_filename_component(sysroot ${CMAKE_CURRENT_LIST_DIR}/../build/arm/sysroot ABSOLUTE)
set(libraries ${sysroot}/usr/lib/arm-linux-gnueabi)
set(library_path ${libraries}:${libraries}/pulseaudio:${sysroot}/lib/arm-linux-gnueabi)

set(SDL_INCLUDE_DIR ${sysroot}/usr/include/SDL CACHE PATH "")
set(SDL_LIBRARY ${libraries}/libSDL.so CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# A fixed address spares every use of a global a load, and a copy of libgcc every division a jump.
set(CMAKE_CXX_FLAGS_INIT -fno-pie)
# Left to itself the compiler builds for the distribution's default, ARMv5TE, whose clz, blx, ldrd and the like stop
# the console at the first one. An option rather than an initial flag, so that an existing build folder takes it too.
add_compile_options(-mcpu=arm920t -marm)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-no-pie -Wl,-rpath-link,${library_path}")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT -lgcc)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH=${library_path})
