# Debian's hardening, as dpkg-buildflags gives it to every package: the
# stack protector, fortified libc calls, format-string checks, and read-only relocations bound
# at start (full RELRO). On by default for an optimised build whose builder has set no
# compiler or linker flags of their own (CFLAGS, CXXFLAGS, LDFLAGS, or the CMAKE_*_FLAGS
# variables); the sanitizer and fuzz builds are left as they are. _FORTIFY_SOURCE needs
# optimisation, hence optimised build types only.
# The Windows programs (mingw-w64) take the stack protector and the fortified calls too: their
# checks come from GCC's libssp, which the driver links with -fstack-protector-strong, and
# which the static link (cmake/mingw-w64-x86_64.cmake) takes from libssp.a, as it takes the C
# and C++ runtimes: no DLL more. RELRO is ELF's: PE has no such flag.
# The toolchain's own linker flags are not the builder's: compared flag by flag, since CMake
# keeps them with other blanks than the toolchain file wrote.
separate_arguments(portulon_own_linker_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
separate_arguments(portulon_toolchain_linker_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS_INIT}")
if(portulon_own_linker_flags AND portulon_toolchain_linker_flags)
  list(REMOVE_ITEM portulon_own_linker_flags ${portulon_toolchain_linker_flags})
endif()
list(JOIN portulon_own_linker_flags " " portulon_own_linker_flags)
set(portulon_own_flags "${CMAKE_C_FLAGS}${CMAKE_CXX_FLAGS}${portulon_own_linker_flags}")
if(portulon_own_flags STREQUAL "" AND NOT (PORTULON_SANITIZE OR PORTULON_TSAN OR PORTULON_FUZZ))
  set(portulon_hardening_default ON)
else()
  set(portulon_hardening_default OFF)
endif()
option(PORTULON_HARDENING "Debian's hardening flags in optimised builds" ${portulon_hardening_default})

set(portulon_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(PORTULON_HARDENING AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(PORTULON_HARDENED ON)
else()
  set(PORTULON_HARDENED OFF)
endif()
if(PORTULON_HARDENING)
  add_compile_options("$<${portulon_optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
  add_compile_definitions("$<${portulon_optimised}:_FORTIFY_SOURCE=2>")
  if(WIN32)
    add_link_options("$<${portulon_optimised}:-fstack-protector-strong>")
  else()
    add_link_options("$<${portulon_optimised}:LINKER:-z,relro,-z,now>")
  endif()
endif()
