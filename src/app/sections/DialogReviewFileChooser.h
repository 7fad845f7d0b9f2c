// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/ReviewFileChooser.h"

namespace qm {

class Appearance;

// The translation review's open panel as the desktop's file dialog (Qt's own
// where the platform offers none): one existing file, application-modal,
// reporting the pick when it is confirmed. Main thread only.
class DialogReviewFileChooser final : public ReviewFileChooser {
    Q_OBJECT

public:
    DialogReviewFileChooser(const Appearance& appearance, QObject* parent);

    void chooseFile(const QString& message, const QStringList& nameFilters, const QString& startFolder) override;

private:
    const Appearance& m_appearance;
};

} // namespace qm
