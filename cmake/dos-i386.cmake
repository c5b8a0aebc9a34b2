# ZDRTOOL.EXE for MS-DOS on a 386 or later, with the host's own g++: -m16 makes i386 code
# that runs in real mode (.code16gcc), freestanding, with the start-up code, runtime and
# linker script of platform/dos/ and nothing of the 32-bit C library or libgcc, which
# cannot run in real mode. GNU ld links an ELF image whose code and data segments both
# start at offset 0; objcopy takes the bytes out, MZ header and all.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(ZDR_DOS ON)

# The compiler checks compile an object only: nothing links the way a hosted program does.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -Os: at -O2 the code no longer fits its 64 KiB segment. No exceptions, RTTI, unwind
# tables, guard variables or cxa_atexit: the runtime has none of them. A stack boundary of
# 4 bytes keeps frames small. The assembler only warns when an address above 0xFFFF is cut
# to 16 bits; here that fails the build.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables \
-fno-unwind-tables -fno-pic -fno-pie -fno-stack-protector -fno-threadsafe-statics \
-fno-use-cxa-atexit -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections \
-Wa,--fatal-warnings")
# Every build type: CMake's own defaults (-O2, -O3) would not fit. The debugging
# information stays in the linked image; ZDRTOOL.EXE holds none of it.
foreach(type RELWITHDEBINFO RELEASE MINSIZEREL DEBUG)
  set(CMAKE_CXX_FLAGS_${type} "-Os -g" CACHE STRING "" FORCE)
endforeach()

# libstdc++'s headers ask for the 32-bit C library's gnu/stubs-32.h, which only
# g++-multilib installs; an empty one of the project's own stands in, searched last.
string(APPEND CMAKE_CXX_FLAGS_INIT " -idirafter ${CMAKE_CURRENT_LIST_DIR}/../platform/dos/include")

# Linked by ld itself: nothing of the compiler driver's start files or libraries.
set(ZDR_DOS_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../platform/dos/zdrtool.ld)
set(CMAKE_CXX_LINK_EXECUTABLE
    "ld -m elf_i386 --gc-sections -nostdlib --no-check-sections -T ${ZDR_DOS_LINKER_SCRIPT} \
<LINK_FLAGS> <OBJECTS> -o <TARGET> --start-group <LINK_LIBRARIES> --end-group")
