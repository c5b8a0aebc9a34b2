// Start-up of the platform layer, before anything else runs: the host made ready (the
// standard handles held, Ctrl-C caught), then the console and the files.
#pragma once

void StartPlatform();
