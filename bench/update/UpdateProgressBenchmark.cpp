// What the update window's progress redraws cost beside the download they
// show. The program's own shell downloads the built-in image into j460-sim,
// reached as "--simulate" reaches it, on the real clock: its processor time
// is the download's. The state texts and percent values the download handed
// its window are then replayed at their times onto the update window's
// progress page, once drawn and once with nothing attached; the difference is
// what the redraws and their paints cost.
#include "UpdateWindowRig.h"
#include "common/WaitUntil.h"

#include "app/ProgramShell.h"
#include "device/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <vector>

namespace j460 {
namespace {

using test::UpdateWindowRig;

// By default all threads: the download's include the reader of the emulator's socket.
double ProcessorSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The update run's window that keeps the progress calls of its download, with their times.
class RecordedProgress final : public UpdateRunWindow
{
public:
    struct Call
    {
        qint64 atMs;
        std::function<void(UpdateProgress&)> replay;
    };

    RecordedProgress() { started_.start(); }

    std::optional<QString> ChooseFirmwareFile(const QString&) override { return std::nullopt; }
    bool ConfirmUpdate(const QString&, const QString&) override { return true; }
    void ShowFileError(const QString&, const QString&) override {}
    void ShowImageName(const QString&) override {}
    void SetImageNameEnabled(bool) override {}
    void DownloadStarting() override {}
    void DownloadFinished() override {}

    void SetUpdateProgressRange(int minimum, int maximum, int value) override
    {
        Keep([=](UpdateProgress& to) { to.SetUpdateProgressRange(minimum, maximum, value); });
    }
    void SetUpdateProgress(int value) override
    {
        Keep([=](UpdateProgress& to) { to.SetUpdateProgress(value); });
    }
    void CompleteUpdateProgress() override
    {
        Keep([](UpdateProgress& to) { to.CompleteUpdateProgress(); });
    }
    void ShowUpdateState(int textId) override
    {
        Keep([=](UpdateProgress& to) { to.ShowUpdateState(textId); });
    }

    std::vector<Call> calls;

private:
    void Keep(std::function<void(UpdateProgress&)> replay) { calls.push_back({started_.elapsed(), std::move(replay)}); }

    QElapsedTimer started_;
};

// j460-sim with a keyboard one version below the built-in image, for this process's "--simulate".
class SimulatedKeyboard
{
public:
    SimulatedKeyboard()
    {
        const QString socket = folder_.filePath(QStringLiteral("sim.socket"));
        process_.start(
            QStringLiteral(J460_SIM),
            {"--socket", socket, "--state", folder_.filePath(QStringLiteral("memory.bin")), "--firmware", "0302"});
        ready_ = process_.waitForStarted(5000) && process_.waitForReadyRead(5000);
        qputenv("J460_SIMULATE", socket.toUtf8());
    }
    ~SimulatedKeyboard()
    {
        qunsetenv("J460_SIMULATE");
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool Ready() const { return ready_; }
    QString Folder() const { return folder_.path() + u'/'; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    bool ready_ = false;
};

// The download of the built-in image by the program's shell, recorded; its processor time, or none.
std::optional<double> Download(RecordedProgress& recorded)
{
    SimulatedKeyboard keyboard;
    ShellSetup setup;
    setup.folders.resources = QStringLiteral(J460_BUILD_FOLDER);
    setup.folders.skins = QStringLiteral(J460_SKIN_FOLDER);
    setup.folders.config = keyboard.Folder();
    setup.hidArguments = {QStringLiteral("--simulate")};
    ProgramShell shell(std::move(setup));
    shell.LoadLanguage();
    if (!keyboard.Ready() || !shell.CreateDeviceTable())
        return std::nullopt;
    shell.StartDevices();
    TClassDevice* device = shell.DeviceAt(0);
    if (!test::WaitUntil([&] { return device->IsReady(true); }))
        return std::nullopt;
    const double started = ProcessorSeconds();
    shell.FirmwareUpdate().RunFirmwareUpdate(device, recorded, false, true);
    const double download = ProcessorSeconds() - started;
    if (device->FirmwareVersion() != 0x0303)
        return std::nullopt;
    return download;
}

// The calls at their times, with the events of the waits between processed.
void Replay(const std::vector<RecordedProgress::Call>& calls, UpdateProgress& progress)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (const RecordedProgress::Call& call : calls) {
        while (elapsed.elapsed() < call.atMs)
            SystemClock().ProcessEventsFor(static_cast<std::uint32_t>(call.atMs - elapsed.elapsed()));
        call.replay(progress);
    }
}

void ProgressRedrawsOfADownload(benchmark::State& state)
{
    RecordedProgress recorded;
    const std::optional<double> download = Download(recorded);
    if (!download) {
        state.SkipWithError("the download failed");
        return;
    }
    // The window with nothing due shows its progress page alone.
    UpdateWindowRig rig(0x0303);
    rig.Open(false, [&](TFormUpdate& window) {
        UpdateProgressTarget shown([&rig](int n) { return rig.host.TextById(n); });
        UpdateProgressTarget unseen([&rig](int n) { return rig.host.TextById(n); });
        double redraws = 0;
        for (auto _ : state) {
            const double started = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
            shown.Attach(window.ProgressSkin(), QStringLiteral("Caption State"), QStringLiteral("ProgressBar"));
            Replay(recorded.calls, shown);
            shown.Detach();
            QCoreApplication::processEvents();
            const double drawn = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
            Replay(recorded.calls, unseen);
            QCoreApplication::processEvents();
            redraws += 2 * drawn - started - ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
        }
        const double perDownload = redraws / static_cast<double>(state.iterations());
        state.counters["calls"] = static_cast<double>(recorded.calls.size());
        state.counters["download_s"] = static_cast<double>(recorded.calls.back().atMs) * 1e-3;
        state.counters["download_cpu_ms"] = *download * 1e3;
        state.counters["redraws_cpu_ms"] = perDownload * 1e3;
        state.counters["share_pct"] = 100.0 * perDownload / *download;
    });
}
BENCHMARK(ProgressRedrawsOfADownload)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace j460
