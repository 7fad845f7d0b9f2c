// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "llm/BuiltinModel.h"

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class ModelDownloadCenter;
class TranslationJobController;
class TranslationModelPreparation;
class UserDefaults;

// The one download of a translation model at a time, kept for the process
// beside the job controller so that it outlives the sheet that started it:
// a reopened sheet shows it, the download centre lists it with its cancel
// action, and its success makes the model the one in use whether or not a
// sheet is open. Each pull has its own stop token and only the current pull
// writes the state; a pull asked for while a cancelled one is still ending
// starts once that one has ended, so two never download together. Main thread.
class TranslationModelPulls : public QObject {
    Q_OBJECT

public:
    struct State {
        std::optional<BuiltinModel> model; // the model of the last pull asked for
        bool isPulling = false;
        QString status;
        double fraction = 0; // -1: no measure of progress
        // Why the last pull failed, with the cause its error carried.
        std::optional<CausedFailure> error;
        bool finished = false;
    };

    TranslationModelPulls(TranslationModelPreparation& preparation, TranslationJobController& jobs,
                          UserDefaults& defaults, ModelDownloadCenter* downloads, QObject* parent = nullptr);

    const State& state() const { return m_state; }
    TranslationModelPreparation& preparation() const { return m_preparation; }
    TranslationJobController& jobs() const { return m_jobs; }

    // Starts downloading, verifying and loading the model; nothing while a
    // pull is under way. A model the engine refuses only sets the error.
    void pull(BuiltinModel model);
    // Stops the current pull at once as far as the state shows.
    void cancel();

signals:
    void changed();

private:
    struct Pull;

    void begin(BuiltinModel model);
    void reportProgress(const std::shared_ptr<Pull>& pull, const QString& text);
    void end(const std::shared_ptr<Pull>& pull, const std::exception_ptr& error);
    void applyModel(BuiltinModel model);
    QString downloadId() const;

    TranslationModelPreparation& m_preparation;
    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    ModelDownloadCenter* m_downloads;
    State m_state;
    std::shared_ptr<Pull> m_current;
    // A cancelled pull that has not ended yet, and the pull waiting for it.
    std::shared_ptr<Pull> m_ending;
    std::optional<BuiltinModel> m_queued;
};

} // namespace qm
