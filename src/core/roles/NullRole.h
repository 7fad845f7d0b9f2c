// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuillmarshLog.h"

#include <mutex>

namespace qm {

// The common part of the null objects: the feature's name, and one line on the
// "app" log channel, written on the first call only, saying the build does not
// have it. Each null object answers its calls as if nothing were there (not
// installed, nothing pending, done at once).
template <typename Role>
class NullRole : public Role {
public:
    QString missingFeature() const override { return m_feature; }

protected:
    explicit NullRole(QString feature) : m_feature(std::move(feature)) {}

    void noteUse() const
    {
        std::call_once(m_logged,
                       [this] { QuillmarshLog::app.info(QStringLiteral("Not part of this build: %1.").arg(m_feature)); });
    }
    // Notes the call and gives the harmless answer.
    template <typename Answer>
    Answer noted(Answer answer) const
    {
        noteUse();
        return answer;
    }

private:
    QString m_feature;
    mutable std::once_flag m_logged;
};

} // namespace qm
