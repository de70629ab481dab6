// What the firmware work costs: reading the image's HEX lines and checking
// its header, and the download's erase, write and read-back of the whole
// application area against the in-process keyboard emulator on the real
// clock. Real time against CPU time shows that the 1 ms pauses of the
// download sleep instead of spinning.
#include "FakeHost.h"

#include "device/Clock.h"
#include "device/DeviceTable.h"
#include "firmware/FirmwareDownload.h"
#include "firmware/FirmwareImage.h"
#include "firmware/FirmwareUpdateRun.h"
#include "firmware/TestFirmware.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/EmulatedHidController.h"
#include "sim/Keyboard.h"

#include <benchmark/benchmark.h>

namespace j460 {
namespace {

class QuietProgress final : public UpdateProgress
{
public:
    void SetUpdateProgressRange(int, int, int) override {}
    void SetUpdateProgress(int) override {}
    void CompleteUpdateProgress() override {}
    void ShowUpdateState(int) override {}
};

const std::vector<std::uint8_t>& TestImageData()
{
    static const std::vector<std::uint8_t> data = MakeTestFirmwareData();
    return data;
}

void ParseApplicationHexLines(benchmark::State& state)
{
    const QStringList lines = ToIntelHexLines(TestImageData(), 0x8000, 0xD5FF);
    FirmwareImage image;
    for (auto _ : state) {
        if (!image.ParseHexLines(lines))
            state.SkipWithError("parse failed");
    }
}
BENCHMARK(ParseApplicationHexLines)->Unit(benchmark::kMillisecond);

void CheckImageHeader(benchmark::State& state)
{
    FirmwareImage image;
    image.LoadFirmwareImage(QString::fromLatin1(kTestFirmwareName), QStringList(), TestImageData());
    for (auto _ : state)
        benchmark::DoNotOptimize(image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), 0x0303));
}
BENCHMARK(CheckImageHeader);

struct Rig
{
    Rig()
    {
        host.table = &table;
        table.ListenTo(controller, &context);
        controller.Enumerate();
        table.CreateDevices();
        table.OnDeviceChange();
        image.LoadFirmwareImage(QString::fromLatin1(kTestFirmwareName), QStringList(), TestImageData());
        host.updateState.SetFirmwareTarget(&Device());
        host.updateState.SetFirmwareUpdating(true);
    }
    TClassDevice& Device() { return *table.DeviceAt(0); }

    sim::Keyboard keyboard;
    platform::EmulatedHidController controller{keyboard};
    test::FakeHost host;
    QObject context;
    DeviceTable table{{host, controller, SystemClock()}, {[](const DeviceEnvironment& environment) {
                          return std::make_unique<TClassDevice5316>(environment);
                      }}};
    FirmwareImage image;
    const HandshakeValues handshake =
        ReadHandshakeValues(QStringLiteral(J460_HANDSHAKE_FILE)).value_or(HandshakeValues{});
    // The download's own changes to the update state; the device keeps reading the host's.
    FirmwareUpdateState flags;
    QuietProgress progress;
};

// One round of the download: 1 erase, 172 write and 172 read-back blocks.
void EraseWriteVerify(benchmark::State& state)
{
    Rig rig;
    FirmwareDownload download({rig.host, rig.controller, SystemClock()}, rig.Device(), rig.image, &rig.handshake,
                              rig.flags, rig.progress);
    if (download.EnterDownloadMode() != 0)
        state.SkipWithError("no download mode");
    for (auto _ : state) {
        if (!download.EraseFirmware() || !download.WriteFirmware() || !download.VerifyFirmware())
            state.SkipWithError("round failed");
    }
}
BENCHMARK(EraseWriteVerify)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace j460
