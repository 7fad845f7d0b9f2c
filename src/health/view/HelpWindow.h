// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/HelpWindowControl.h"
#include "health/view/HelpWindowModel.h"

#include <memory>

class QQmlEngine;
class QQuickView;

namespace qm {

// The Help & Feedback window: one window, made on first use and kept, 720 ×
// 740, hosting the help and feedback sheet and the "What went wrong" sheet.
// Opening it again brings the same window to the front. Main thread.
class HelpWindow final : public QObject, public HelpWindowControl {
    Q_OBJECT
public:
    HelpWindow(HelpWindowModel::FeedbackFactory makeFeedback, HelpWindowModel::DiagnosticsFactory makeDiagnostics,
               QObject* parent = nullptr);
    ~HelpWindow() override;

    void open() override;
    void openDiagnostics(const QString& context) override;

    HelpWindowModel& model() { return m_model; }
    QQuickView* view() const { return m_view.get(); }

    static constexpr int width = 720;
    static constexpr int height = 740;

private:
    void makeView();

    HelpWindowModel m_model;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
};

} // namespace qm
