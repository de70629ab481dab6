#pragma once

#include "Cli.h"

#include "firmware/FirmwareUpdateRun.h"
#include "SettingsNames.h"

#include <QStringList>

namespace j460::cli {

// The update window's part in a firmware update, on a terminal: the file
// named on the command line, the question on an interactive terminal, the
// state texts as lines and the download as a bar when stdout is a terminal.
class TerminalUpdateWindow final : public UpdateRunWindow
{
public:
    TerminalUpdateWindow(Context& context, TextSource texts, QString file, bool barShown);

    std::optional<QString> ChooseFirmwareFile(const QString& filter) override;
    bool ConfirmUpdate(const QString& message, const QString& title) override;
    void ShowFileError(const QString& message, const QString& title) override;
    void ShowImageName(const QString& /*text*/) override {}
    void SetImageNameEnabled(bool /*on*/) override {}
    void DownloadStarting() override {}
    void DownloadFinished() override;

    void SetUpdateProgressRange(int minimum, int maximum, int value) override;
    void SetUpdateProgress(int value) override;
    void CompleteUpdateProgress() override;
    void ShowUpdateState(int textId) override;

    // The last state text shown, -1 before the download showed one.
    int LastState() const { return lastState_; }
    const QStringList& States() const { return states_; }
    const QString& FileError() const { return fileError_; }

private:
    void DrawBar();
    void EndBarLine();

    Context& context_;
    TextSource texts_;
    QString file_;
    bool barShown_;
    bool barOnLine_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    int drawnPercent_ = -1;
    int lastState_ = -1;
    QStringList states_;
    QString fileError_;
};

// flash FILE.hex | flash --builtin
int Flash(Context& context, const QStringList& operands);

} // namespace j460::cli
