// libzdr's whole public API: include this one header.
#pragma once

#include "zdr/check.h"
#include "zdr/entry.h"
#include "zdr/error.h"
#include "zdr/index_pos.h"
#include "zdr/library.h"
#include "zdr/options.h"
#include "zdr/result.h"
#include "zdr/scan.h"
#include "zdr/terminal.h"
#include "zdr/version.h"
