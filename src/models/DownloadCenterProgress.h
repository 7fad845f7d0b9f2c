// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

namespace qm {

class ModelDownloadCenter;

// Hands a download's progress, reported from its worker, to the download
// centre's item on the main thread without flooding the main thread: a fast
// download reports many times per frame, and every update redraws the panes
// that follow the centre. A report is passed on only once the fraction has
// moved by a whole percent, and never while the previous one still waits for
// the main thread; the centre then shows the newest fraction.
class DownloadCenterProgress {
public:
    DownloadCenterProgress(ModelDownloadCenter& center, QString itemID);

    // Any thread.
    void report(double fraction);

private:
    struct Shared {
        std::atomic<double> latest{0.0};
        std::atomic<bool> waiting{false}; // a post has not reached the main thread yet
        std::atomic<int> percent{-1};     // the whole percent last passed on
    };

    QPointer<ModelDownloadCenter> m_center;
    QString m_itemID;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace qm
