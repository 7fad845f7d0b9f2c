// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "platform/process/ChildProcessResult.h"

#include <QString>

#include <optional>

namespace qm::YtDlpProvisioner {

// Reading why a step of the helper's installation (Python's venv, pip) failed,
// beyond what the step itself says it is about.

// The system's cause that the step's output names: a folder it may not write
// ("Permission denied", "Read-only file system") when `writesHelperFolder`,
// or a full disk ("No space left on device"); none for any other failure.
std::optional<FailureCause> systemCauseOf(const ChildProcessResult& result, bool writesHelperFolder);

// Whether pip's failed download means that the package index answered without
// the pinned release: pip found no matching distribution, or the file's
// address answered 404, and its log (`pipLog`, debug level) names no page it
// could not fetch for another reason than a 404 (no connection, a refusal, a
// certificate). An unreadable log counts as no.
bool indexLacksRelease(const ChildProcessResult& result, const QString& pipLog);

// Whether pip's failed download never got the index's answer: it ran out of
// time, or said its connection failed (a refused or broken connection, a read
// that timed out), on its console or where its log (`pipLog`) names a page it
// could not fetch.
bool indexUnreachable(const ChildProcessResult& result, const QString& pipLog);

} // namespace qm::YtDlpProvisioner
