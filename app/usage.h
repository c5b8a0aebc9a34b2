// The usage screen, shown for an empty command line.
#pragma once

void ShowUsage();
