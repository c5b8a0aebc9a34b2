// The command line as the host hands it over, checked: one the host cannot give byte for
// byte ends the run by the failure stop before any word of it is used.
#pragma once

#include <string>

#include "platform/call_site.h"

std::string ReadCommandTail(int argc, char** argv, CallSite site = {});
