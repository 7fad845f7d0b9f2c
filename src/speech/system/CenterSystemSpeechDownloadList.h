// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SystemSpeechDownloadList.h"

namespace qm {

class ModelDownloadCenter;

// The system speech engine's installations shown in the application's list of
// running model downloads. The engine calls from worker threads; each change
// is posted to the main thread, where the list lives, in the order made. A
// cancel from the list runs on the main thread, as the list promises.
class CenterSystemSpeechDownloadList final : public SystemSpeechDownloadList {
public:
    explicit CenterSystemSpeechDownloadList(ModelDownloadCenter& center);

    void replace(Item item) override;
    void update(const QString& id, std::optional<double> fraction, const QString& note) override;
    void remove(const QString& id) override;

private:
    ModelDownloadCenter& m_center;
};

} // namespace qm
