# What Debian's dpkg-buildflags gives a package, for every build type:
# checked buffers (with optimisation only: glibc refuses them without, and
# AddressSanitizer checks the same calls itself), guarded stacks, checked
# indirect branches, position-independent executables and a relocation table
# made read-only once every symbol is bound at start-up.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

if(MSVC)
  return()
endif()

if(NOT WIN32)
  if(NOT QUORLAN_SANITIZE)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
  add_compile_options(-fstack-protector-strong)
  # Both depend on the processor (-fcf-protection is x86's).
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "QUORLAN_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(LINKER:-z,relro,-z,now)
endif()

# The same for Windows programs, as the system's loader takes it: moved to a
# random address, data never run, the whole 64-bit address space.
if(MINGW)
  add_link_options(LINKER:--dynamicbase,--nxcompat)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_link_options(LINKER:--high-entropy-va)
  endif()
endif()
