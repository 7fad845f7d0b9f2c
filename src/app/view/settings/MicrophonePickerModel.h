// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MicrophoneDeviceListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class AppSettings;
class DictationControl;
class WorkPool;

// The Dictation pane's microphone choice: the system default or one listed
// microphone (stored as its uid in "microphone.uid"), a notice when the
// chosen one is not connected, and the live microphone test with its level.
// The list is read on a worker each time the picker is shown, since the sound
// server may be slow to answer; the test stops when the picker goes.
class MicrophonePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Dictation pane")
    Q_PROPERTY(MicrophoneDeviceListModel* devices READ devices CONSTANT)
    Q_PROPERTY(bool followsSystemDefault READ followsSystemDefault NOTIFY choiceChanged)
    Q_PROPERTY(QString systemDefaultDetail READ systemDefaultDetail NOTIFY devicesChanged)
    Q_PROPERTY(bool showsUnavailableNotice READ showsUnavailableNotice NOTIFY choiceChanged)
    Q_PROPERTY(QString unavailableIdentifier READ unavailableIdentifier NOTIFY choiceChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testChanged)
    Q_PROPERTY(QString testFailure READ testFailure NOTIFY testChanged)
    Q_PROPERTY(double testLevel READ testLevel NOTIFY levelChanged)

public:
    struct Listing {
        QList<AudioInputDevice> devices;
        std::optional<AudioInputDevice> defaultInput;
    };
    // Reads the microphones; runs on a worker.
    using ListDevices = std::function<Listing()>;

    // The microphones are read on `work`, which outlives this model.
    MicrophonePickerModel(WorkPool& work, AppSettings& settings, DictationControl* dictation, ListDevices listDevices,
                          QObject* parent = nullptr);
    ~MicrophonePickerModel() override;

    // The meter's bar for level `level` in width `width`: a third of full
    // scale fills it, and silence leaves a 2-point sliver.
    Q_INVOKABLE static double barWidth(double width, double level);

    MicrophoneDeviceListModel* devices() { return &m_devices; }
    bool followsSystemDefault() const;
    QString systemDefaultDetail() const;
    bool showsUnavailableNotice() const;
    // The stored uid, shown in the notice only while developer mode is on.
    QString unavailableIdentifier() const;
    bool testing() const { return m_testing; }
    QString testFailure() const { return m_testFailure; }
    double testLevel() const;

    // The picker came on screen: the microphones are read again.
    Q_INVOKABLE void viewShown();
    // The picker left the screen: a running test stops.
    Q_INVOKABLE void viewHidden();
    // "" follows the system default.
    Q_INVOKABLE void choose(const QString& uid);
    // "Start Test" / "Stop Test".
    Q_INVOKABLE void toggleTest();
    // Done with a listing: the devices, the default input.
    void applyListing(Listing listing);

signals:
    void choiceChanged();
    void devicesChanged();
    void testChanged();
    void levelChanged();

private:
    void refreshChoice();
    void stopTest();

    WorkPool& m_work;
    AppSettings& m_settings;
    DictationControl* m_dictation = nullptr;
    ListDevices m_listDevices;
    MicrophoneDeviceListModel m_devices{this};
    std::optional<AudioInputDevice> m_defaultInput;
    bool m_testing = false;
    QString m_testFailure;
};

} // namespace qm
