// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace qm {

// The inline translation card the transcript detail shows under its player,
// as the Translate menu reaches it: the translation area draws the card and
// runs its requests. Main thread only.
class TranscriptTranslation : public FeatureRole {
public:
    // A new card's view model for `text` in `sourceLanguage` (none: detect)
    // translated into `target`, owned by `parent`; it starts translating once
    // its view is shown. `dismiss` runs when the card's close button asks to
    // go.
    virtual QObject* makeCard(const QString& text, const std::optional<QString>& sourceLanguage,
                              const QString& target, std::function<void()> dismiss, QObject* parent) = 0;
    // Points a card made here at another target; it translates again.
    virtual void retarget(QObject* card, const QString& target) = 0;
    // The card's QML component, loaded with the card as `viewModel`.
    virtual QUrl cardComponent() const = 0;
};

} // namespace qm
