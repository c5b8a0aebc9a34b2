// What a name leads to under DOS, and directory scans through find-first/find-next.
#pragma once

#include <string>

#include "platform/host.h"

int DosStat(const char* path, bool followLinks, NameInfo* info);
int DosOpenScan(const char* directory, HostHandle* scan);
int DosNextEntry(HostHandle scan, std::string* name);
void DosCloseScan(HostHandle scan);
