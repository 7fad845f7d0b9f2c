// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class ResearchRepository;
class ResearchStore;

// The research area's long-lived objects, as the application object and the
// areas above it receive them: the repository every research record is
// written through, and the one store of research state the workspace, the
// assistant and the quit sequence work with.
struct ResearchModule {
    ResearchRepository& repository;
    ResearchStore& store;
};

} // namespace qm
