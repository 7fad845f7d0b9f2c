// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkDiscovery.h"

// The interface has no code of its own; this file gives it its meta-object.
