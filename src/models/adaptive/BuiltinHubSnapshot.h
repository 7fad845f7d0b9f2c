// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The model-hub snapshot a built-in language model is loaded from: its
// repository, the commit it is pinned to and the bytes it takes when complete.
struct BuiltinHubSnapshot {
    QString repository;
    QString revision;
    quint64 expectedBytes = 0;

    bool operator==(const BuiltinHubSnapshot&) const = default;
};

// The snapshot of a stored built-in model id; a retired id gives its
// successor's snapshot; any other id none. Any thread.
std::optional<BuiltinHubSnapshot> builtinHubSnapshot(const QString& modelID);

} // namespace qm
