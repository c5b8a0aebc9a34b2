// On POSIX the words reach zdr as the bytes they were typed as.
#include "zdr/entry_point.h"

int main(int argc, char** argv) { return zdr_cli::Main(argc, argv); }
