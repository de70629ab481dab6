#pragma once

#include "KeyboardRig.h"

#include "firmware/FirmwareUpdateRun.h"
#include "firmware/HandshakeValues.h"

#include <QStringList>

#include <vector>

namespace j460::test {

// The update window as a run sees it: answers set by the test, everything
// shown recorded. A test fake, so plain members.
class RecordingWindow final : public UpdateRunWindow
{
public:
    std::optional<QString> ChooseFirmwareFile(const QString& filter) override
    {
        filters << filter;
        return chosenFile;
    }
    bool ConfirmUpdate(const QString& message, const QString& /*title*/) override
    {
        questions << message;
        return agree;
    }
    void ShowFileError(const QString& message, const QString& /*title*/) override { errors << message; }
    void ShowImageName(const QString& text) override { imageName = text; }
    void SetImageNameEnabled(bool on) override { imageNameEnabled = on; }
    void DownloadStarting() override
    {
        if (onDownloadStarting)
            onDownloadStarting();
    }
    void DownloadFinished() override {}

    void SetUpdateProgressRange(int /*minimum*/, int maximum, int /*value*/) override { progressMaximum = maximum; }
    void SetUpdateProgress(int value) override { progress.push_back(value); }
    void CompleteUpdateProgress() override { ++completions; }
    void ShowUpdateState(int textId) override { states.push_back(textId); }

    std::optional<QString> chosenFile;
    bool agree = true;
    std::function<void()> onDownloadStarting;
    QStringList filters;
    QStringList questions;
    QStringList errors;
    QString imageName;
    bool imageNameEnabled = true;
    int progressMaximum = 0;
    std::vector<int> progress;
    int completions = 0;
    std::vector<int> states;
};

// The keyboard (running an older firmware) on the emulator, connected, with
// the update flags and the window of a run, and the shipped handshake file.
class UpdateRig
{
public:
    explicit UpdateRig(std::uint16_t version = 0x0302) : keyboardRig(version)
    {
        keyboardRig.table.OnDeviceChange();
        keyboardRig.keyboard.ClearSeenTransfers();
    }

    TClassDevice& Device() { return keyboardRig.Device(); }
    DeviceEnvironment Environment() { return {keyboardRig.host, keyboardRig.controller, keyboardRig.clock}; }

    // Report 5 blocks the keyboard was sent, with the given command.
    std::vector<QByteArray> BlocksSent(std::uint8_t command) const
    {
        std::vector<QByteArray> blocks;
        for (const sim::SeenTransfer& seen : keyboardRig.Seen(sim::SeenTransfer::Kind::SetFeature, 0x05)) {
            if (seen.bytes.size() > 1 && static_cast<std::uint8_t>(seen.bytes[1]) == command)
                blocks.push_back(seen.bytes);
        }
        return blocks;
    }

    // Commands of the report 5 blocks in the order they were sent.
    std::vector<std::uint8_t> CommandsSent() const
    {
        std::vector<std::uint8_t> commands;
        for (const sim::SeenTransfer& seen : keyboardRig.Seen(sim::SeenTransfer::Kind::SetFeature, 0x05)) {
            if (seen.bytes.size() > 1)
                commands.push_back(static_cast<std::uint8_t>(seen.bytes[1]));
        }
        return commands;
    }

    KeyboardRig keyboardRig;
    FirmwareUpdateState& flags = keyboardRig.host.updateState;
    RecordingWindow window;
    const QString handshakeFile = QStringLiteral(J460_HANDSHAKE_FILE);
};

} // namespace j460::test
