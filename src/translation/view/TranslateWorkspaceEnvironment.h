// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/QuickTranslationRun.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace qm {

class ProductHealthControl;
class ReviewFileChooser;
class SourceFileChooser;
class SpeechSynthesizerControl;
class TranslationJobController;
class TranslationModelPulls;
class UserDefaults;
struct TranslationWorkPools;

// What the translation workspace works with. The job controller is required;
// every other empty member takes the application's own or does nothing, as
// its line says. Every object outlives the workspace.
struct TranslateWorkspaceEnvironment {
    TranslationJobController* jobs = nullptr;
    UserDefaults* defaults = nullptr;                 // required
    SpeechSynthesizerControl* speech = nullptr;       // none: nothing is read aloud
    SourceFileChooser* chooser = nullptr;             // none: "Choose…" opens nothing
    ReviewFileChooser* reviewChooser = nullptr;       // none: the review's file chips open nothing
    TranslationModelPulls* modelPulls = nullptr;      // none: the model sheet cannot download
    // Product health, asked at each use (none: nothing is recorded).
    std::function<std::shared_ptr<ProductHealthControl>()> productHealth;
    // The quick text's routes (none: the system translator is never asked
    // and the engine's own chunked translation runs).
    QuickTranslationServices quick;
    // Writes plain text to the clipboard (none: the application clipboard).
    std::function<void(const QString&)> copyText;
    // Opens a file or folder with its default application (none: the desktop's).
    std::function<void(const QUrl&)> openUrl;
    // The application log file "Show translation log" opens (none: the
    // folder the log would be in is opened).
    QString logFile;
    // The threads its folder counts and its review's reads and requests run
    // on (none: the job controller's, which the composition root hands it).
    TranslationWorkPools* pools = nullptr;
};

} // namespace qm
