// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/settings/DictationHistory.h"

namespace qm {

class HistoryStore;

// The dictations of the window's library, for the General pane.
class LibraryDictations final : public DictationHistory {
public:
    explicit LibraryDictations(HistoryStore& store) : m_store(store) {}

    int dictationCount() const override;
    void purgeDictations() override;

private:
    HistoryStore& m_store;
};

} // namespace qm
