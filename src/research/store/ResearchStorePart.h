// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStore.h"

#include <QObject>

namespace qm {

// What every collaborator the store owns starts from: the store whose state
// and job it works over, and the store's names for a backend, a completion
// and a request's policy. A QObject, so that a step posted for later holds the
// part weakly and does nothing once the store and its parts are gone.
class ResearchStorePart : public QObject {
public:
    using Server = ResearchStore::Server;
    template <typename T>
    using Completion = ResearchStore::Completion<T>;
    using CompletionPolicy = ResearchStore::CompletionPolicy;

protected:
    explicit ResearchStorePart(ResearchStore& store) : m_store(store) {}

    ResearchStore& m_store;
};

} // namespace qm
