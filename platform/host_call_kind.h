// The kind of host call that failed, as every host's error map takes it: a device error
// reads as a read or write fault only for a transfer, and a lock call has outcomes of its
// own (busy, no locks here).
#pragma once

enum class HostCallKind { Read, Write, Lock, Other };
