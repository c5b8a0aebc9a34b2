// The run's shared records.
#include "library/run_state.h"

std::int32_t IndexPos = 0;
MasterIndex WorkingIndex;
std::uint8_t CopyBuffer[COPY_BLOCK];
