// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

// The open panels of the research sidebar: documents to import (several
// files, other types allowed) and one research archive (JSON only). Each
// answers later with the chosen local paths, none when the user cancelled;
// it never blocks. Main thread.
class ResearchOpenPanel {
public:
    enum class Purpose { documents, archive };
    using Answer = std::function<void(QStringList paths)>;

    virtual ~ResearchOpenPanel() = default;

    // Asks once; `answer` runs at most once, on the main thread. A new
    // question while one is open replaces it.
    virtual void choose(Purpose purpose, Answer answer) = 0;
};

} // namespace qm
