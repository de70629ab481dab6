#include "HeadlessHost.h"

#include "device/EventLoopTimer.h"
#include "firmware/HandshakeValues.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/HidController.h"

#include <QDeadlineTimer>

namespace j460 {
namespace {

// The emulator announces its keyboard over its socket after the controller
// starts; a real keyboard is enumerated at once and never needs the wait.
constexpr int kKeyboardWaitMs = 2000;
constexpr std::uint32_t kWaitStepMs = 20;

std::unique_ptr<TClassDevice> MakeKeyboard(const DeviceEnvironment& environment)
{
    return std::make_unique<TClassDevice5316>(environment);
}

} // namespace

Languages LoadLanguages(const QString& configFolder)
{
    Languages languages;
    for (int id = 0; id < kLanguageCount; ++id)
        languages.EnableList(static_cast<LanguageId>(id));
    languages.SetConfiguredLanguage(LoadLanguageSetting(configFolder));
    languages.ChooseLanguageList();
    return languages;
}

HeadlessHost::HeadlessHost(const QString& configFolder, const QStringList& hidArguments)
    : configFolder_(configFolder), folders_(WorkOutFolders()), languages_(LoadLanguages(configFolder)), macros_(configFolder),
      hid_(platform::CreateHidController(hidArguments))
{
    devices_ = std::make_unique<DeviceTable>(Environment(), std::vector<DeviceTable::DeviceFactory>{MakeKeyboard});
    devices_->ListenTo(*hid_, &eventContext_);
    devices_->CreateDevices();
}

HeadlessHost::~HeadlessHost() = default;

DeviceEnvironment HeadlessHost::Environment()
{
    return DeviceEnvironment{*this, *hid_, SystemClock()};
}

void HeadlessHost::ConnectDevices()
{
    hid_->Enumerate();
    devices_->OnDeviceChange();
    const QDeadlineTimer deadline(kKeyboardWaitMs);
    while (!KeyboardReady() && !deadline.hasExpired())
        SystemClock().ProcessEventsFor(kWaitStepMs);
}

TClassDevice5316& HeadlessHost::Keyboard() const
{
    return *TClassDevice5316::Instance();
}

bool HeadlessHost::KeyboardReady() const
{
    return Keyboard().IsReady(true);
}

QString HeadlessHost::HandshakeFile() const
{
    return folders_.resources + QString::fromLatin1(kHandshakeFileName);
}

std::unique_ptr<DeviceTimer> HeadlessHost::CreateTimer(int intervalMs, std::function<void()> tick)
{
    return MakeEventLoopTimer(intervalMs, std::move(tick));
}

} // namespace j460
