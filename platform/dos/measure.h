// The measuring build's report (cmake -DZDR_DOS_MEASURE=ON): what a run took of the heap
// and the stack, and the memory DOS had left once the program was loaded, appended to
// ZDRMEAS.TXT in the current directory when the run ends. The release build has none of
// it.
#pragma once

#if defined(ZDR_DOS_MEASURE)
void StartMeasuring();
void ReportMeasurements(int status);
#else
inline void StartMeasuring() {}
inline void ReportMeasurements(int) {}
#endif
