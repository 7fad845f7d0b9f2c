// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"
#include "RegionalPackCardModel.h"
#include "RoleSectionModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

class ModelsPaneJobs;

// The "Models & Quality" pane: its sections, the setup banner and the status
// refreshes. It owns the pane's job slots and the sections' view models, and
// lives as long as the window keeps it, so running jobs stay visible and
// cancellable when the user leaves the pane and comes back. Main thread.
class ModelsQualityPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the settings section")
    Q_PROPERTY(RoleSectionModel* speechSection READ speechSection CONSTANT)
    Q_PROPERTY(RoleSectionModel* languageModelSection READ languageModelSection CONSTANT)
    Q_PROPERTY(RoleSectionModel* voiceSection READ voiceSection CONSTANT)
    Q_PROPERTY(RegionalPackCardModel* regionalPack READ regionalPack CONSTANT)

public:
    // `context.jobs` is ignored: the pane makes its own slots.
    explicit ModelsQualityPaneModel(ModelsPaneContext context, QObject* parent = nullptr);
    ~ModelsQualityPaneModel() override;

    const ModelsPaneContext& context() const { return m_context; }
    ModelsPaneJobs& jobs() const { return *m_jobs; }

    RoleSectionModel* speechSection() const { return m_speech; }
    RoleSectionModel* languageModelSection() const { return m_languageModel; }
    RoleSectionModel* voiceSection() const { return m_voice; }
    RegionalPackCardModel* regionalPack() const { return m_regionalPack; }

private:
    ModelsPaneJobs* m_jobs = nullptr;
    ModelsPaneContext m_context;
    RoleSectionModel* m_speech = nullptr;
    RoleSectionModel* m_languageModel = nullptr;
    RoleSectionModel* m_voice = nullptr;
    RegionalPackCardModel* m_regionalPack = nullptr;
};

} // namespace qm
