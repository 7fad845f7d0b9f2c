// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/DocumentsModule.h"

namespace qm {

struct ResourcesModule;

// Makes the documents area's objects over the process's text recogniser and
// the resources' compute permits, once, and returns the area's module. The
// objects live to the end of the process: a job may still read at exit, and
// the quit drains their threads with every other pool. Main thread.
DocumentsModule wireDocuments(const ResourcesModule& resources);

} // namespace qm
