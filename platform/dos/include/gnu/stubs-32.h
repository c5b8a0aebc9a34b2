// Empty: libstdc++'s headers ask for the 32-bit C library's stub list, which the DOS build has
// no use for (it links no C library).
