// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AssistantVoiceInputController;
class DictationControl;
class UserDefaults;

// The composer's voice pieces: the microphone button and the status row under
// the bar over the chat's own microphone, and the panel with the state of the
// global hold-to-talk dictation. It only shows state and starts the
// microphone; every text follows the interface language, "ui.showModelNames"
// and the held key of "hotkey.modifier". Main thread only.
class AssistantComposerVoiceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen's pieces")
    // The microphone: 0 idle, 1 recording, 2 transcribing, 3 failed.
    Q_PROPERTY(int microphoneState READ microphoneState NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString microphoneSymbol READ microphoneSymbol NOTIFY changed)
    // The button's tooltip and accessibility label.
    Q_PROPERTY(QString microphoneLabel READ microphoneLabel NOTIFY changed)
    // The status row's text, and the button's accessibility value.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The status row shows while the microphone is not idle.
    Q_PROPERTY(bool showsStatusRow READ showsStatusRow NOTIFY changed)
    // False while an answer is being written, or without a microphone.
    Q_PROPERTY(bool microphoneEnabled READ microphoneEnabled NOTIFY changed)
    Q_PROPERTY(QString dictationTitle READ dictationTitle NOTIFY changed)
    Q_PROPERTY(QString dictationDetail READ dictationDetail NOTIFY changed)
    // A `QuillmarshStatusTone`: the panel's dot and symbol colour.
    Q_PROPERTY(int dictationTone READ dictationTone NOTIFY changed)

public:
    // `microphone` and `dictation` may be absent (no button press does
    // anything; the panel reads as idle with its hotkey not ready); both
    // outlive this model or are watched; so does `defaults`.
    AssistantComposerVoiceModel(AssistantVoiceInputController* microphone, UserDefaults& defaults,
                                QObject* parent = nullptr);

    // Follows the global dictation controller from now on.
    void observeDictation(DictationControl* dictation);
    // Whether the chat's store is writing an answer; the owner keeps it.
    void setGenerating(bool generating);

    int microphoneState() const;
    bool recording() const;
    bool failed() const;
    QString microphoneSymbol() const;
    QString microphoneLabel() const;
    QString statusText() const;
    bool showsStatusRow() const;
    bool microphoneEnabled() const;
    QString dictationTitle() const;
    QString dictationDetail() const;
    int dictationTone() const;

    // The button's action: queued on the main thread, so the press returns
    // first; the microphone starts, stops and transcribes, or cancels.
    Q_INVOKABLE void toggle();

signals:
    void changed();
    // A new recognised text of the microphone, for the chat's draft.
    void transcriptRecognized(const QString& transcript);

private:
    bool showModelNames() const;
    bool globalDictationReady() const;

    QPointer<AssistantVoiceInputController> m_microphone;
    QPointer<DictationControl> m_dictation;
    UserDefaults& m_defaults;
    bool m_generating = false;
};

} // namespace qm
