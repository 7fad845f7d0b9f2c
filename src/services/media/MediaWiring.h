// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class HttpClient;
class LocalComputeCoordinator;
class ModelDownloadCenter;

namespace UsageTelemetry {
class FailureBox;
} // namespace UsageTelemetry

// The media area's share of the services wiring: link downloads, channel
// listings and video downloads work with `http` and `compute` and record
// their countable failures in `failures`, and the link flows install the
// pinned helper through the provisioner, listing its installation in
// `downloads`. All four outlive the process's downloads. Main
// thread.
void wireMedia(const HttpClient& http, LocalComputeCoordinator& compute, ModelDownloadCenter& downloads,
               UsageTelemetry::FailureBox& failures);

} // namespace qm
