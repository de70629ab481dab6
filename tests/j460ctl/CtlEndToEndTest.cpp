// j460ctl as scripts use it: a process of its own beside the keyboard
// emulator j460-sim, in the portable layout of a temporary folder.
#include "common/WaitUntil.h"

#include "app/InstanceChannel.h"
#include "app/ProgramShell.h"
#include "firmware/TestFirmware.h"
#include "macro/MacroStore.h"
#include "model/ProfileStore.h"
#include "platform/hid/HidController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace j460::test {
namespace {

// Guards against a hung process, not a measure of speed: a firmware update
// of the emulator takes a few seconds.
constexpr int kProcessGuardMs = 120000;

// Status stays -1 when the process did not start, ran past the guard or crashed, so any status
// check then fails.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the lines as Latin-1, joined by newlines, with one more at the end; returns false if the
// file cannot be opened or nothing was written.
bool WriteLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write((lines.join(u'\n') + u'\n').toLatin1()) > 0;
}

// Profile 0's defaults with the brightness changed; Seal runs after the change, before the block
// goes back into the record.
ProfileRecord ProfileWithBrightness(int level)
{
    ProfileRecord record = ProfileRecord::Default(0);
    SettingsBlock settings = record.Settings();
    settings.SetBrightness(static_cast<std::uint8_t>(level));
    settings.Seal();
    record.SetSettings(settings);
    return record;
}

class CtlRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // program/ holds j460ctl and the handshake file, so settings land in program/config, which
        // Config reads; runtime is made owner-only.
        ASSERT_TRUE(QDir().mkpath(Path("program/skins"))) << "the portable layout";
        ASSERT_TRUE(QDir().mkpath(Path("runtime")));
        QFile::setPermissions(Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(J460_CTL), Path("program/j460ctl")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(J460_HANDSHAKE_FILE), Path("program/firmware-handshake.txt")));

        environment_ = QProcessEnvironment::systemEnvironment();
        // Each j460ctl child gets the private runtime folder, the emulator socket through
        // J460_SIMULATE, and the C locale, so its messages come out as the tests expect.
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
        environment_.insert(QStringLiteral("J460_SIMULATE"), Path("sim.socket"));
        environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        environment_.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        // No desktop: the model would otherwise set the desktop's key repeat.
        environment_.remove(QStringLiteral("DISPLAY"));
        environment_.remove(QStringLiteral("WAYLAND_DISPLAY"));

        simulator_.setProcessChannelMode(QProcess::MergedChannels);
        // The emulator keeps its memory in memory.bin and is ready once it prints serving.
        simulator_.start(QStringLiteral(J460_SIM), {"--socket", Path("sim.socket"), "--state", Path("memory.bin")});
        ASSERT_TRUE(simulator_.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([this] { return SimulatorOutput().contains("serving"); }));
    }

    void TearDown() override
    {
        // Asks the emulator to quit and kills it if it has not ended after 3 seconds.
        simulator_.write("quit\n");
        if (!simulator_.waitForFinished(3000))
            simulator_.kill();
    }

    QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
    QString Config(const QString& name) const { return Path("program/config/") + name; }

    Outcome Ctl(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment_);
        // j460ctl runs as a separate process with the prepared environment; a failed start returns
        // status -1.
        process.start(Path("program/j460ctl"), arguments);
        Outcome outcome;
        if (!process.waitForStarted(5000))
            return outcome;
        // Events go on meanwhile: a test may be the running program's instance channel.
        const bool ended = WaitUntil([&] { return process.state() == QProcess::NotRunning; }, kProcessGuardMs);
        // A run past kProcessGuardMs or a crash leaves status at -1.
        if (!ended || process.exitStatus() != QProcess::NormalExit)
            return outcome;
        outcome.status = process.exitCode();
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    QJsonDocument CtlJson(const QStringList& arguments)
    {
        // Adds --json and expects exit 0; the result is parsed either way, so bad output gives an
        // empty document.
        const Outcome outcome = Ctl(QStringList{"--json"} + arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
        return QJsonDocument::fromJson(outcome.out.toUtf8());
    }

    const QByteArray& SimulatorOutput()
    {
        // readAll returns only the bytes read since its last call, so they are added to
        // simulatorOutput_ and the whole is searched.
        simulatorOutput_ += simulator_.readAll();
        return simulatorOutput_;
    }

    // The emulator's answer to a shell command, up to the line that ends it.
    QString Keyboard(const char* command, const char* lastLine)
    {
        SimulatorOutput();
        // Output already waiting is read in and dropped, so the search below sees only this
        // command's answer.
        simulatorOutput_.clear();
        simulator_.write(QByteArray(command) + '\n');
        simulator_.waitForBytesWritten(1000);
        EXPECT_TRUE(WaitUntil([&] { return SimulatorOutput().contains(lastLine); })) << command;
        return QString::fromUtf8(simulatorOutput_);
    }

    // Byte n of the settings the emulated keyboard holds.
    int KeyboardSetting(int n)
    {
        const QString dump = Keyboard("show settings", "checksum");
        // Takes the line after "0000: " in the settings dump and reads field n as hex; a missing
        // field gives 0.
        const QString line = dump.section(QStringLiteral("0000: "), 1).section(u'\n', 0, 0);
        return line.split(u' ', Qt::SkipEmptyParts).value(n).toInt(nullptr, 16);
    }

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    QProcess simulator_;
    QByteArray simulatorOutput_;
};

// Field positions on that first dump line, as KeyboardSetting reads them.
constexpr int kBrightnessByte = 0;
constexpr int kMode0EffectByte = 6;

TEST_F(CtlRun, ListAndInfoDescribeTheKeyboard)
{
    // The emulator starts with one keyboard: firmware 3.03, profile 1 active, effect Flow by
    // direction and brightness 5.
    const QJsonArray keyboards = CtlJson({"list"}).array();
    ASSERT_EQ(keyboards.size(), 1);
    EXPECT_EQ(keyboards[0]["version"].toString(), QStringLiteral("3.03"));
    EXPECT_TRUE(keyboards[0]["supported"].toBool());

    const QJsonObject info = CtlJson({"info"}).object();
    EXPECT_EQ(info["firmware"].toString(), QStringLiteral("3.03"));
    EXPECT_EQ(info["activeProfile"]["index"].toInt(), 1);
    EXPECT_EQ(info["settings"]["effect"]["name"].toString(), QStringLiteral("Flow by direction"));
    EXPECT_EQ(info["settings"]["brightness"].toInt(), 5);
    EXPECT_FALSE(info["keyMatrix"].toString().startsWith(u'0'));
}

TEST_F(CtlRun, ASelectedProfileBecomesActiveAndItsSettingsReachTheKeyboard)
{
    // select makes profile 2 active; set with --commit sends Meteor (3) to the keyboard and stores
    // it in profile 2.
    ASSERT_EQ(Ctl({"profile", "select", "2"}).status, 0);
    ASSERT_EQ(Ctl({"set", "effect", "Meteor", "--commit"}).status, 0);
    EXPECT_EQ(KeyboardSetting(kMode0EffectByte), 3);

    ASSERT_EQ(Ctl({"profile", "select", "1"}).status, 0);
    // Switching back and forth shows each profile keeps its own effect and select sends it to the
    // keyboard.
    EXPECT_EQ(KeyboardSetting(kMode0EffectByte), 0) << "profile 1 kept its own effect";
    ASSERT_EQ(Ctl({"profile", "select", "2"}).status, 0);
    EXPECT_EQ(KeyboardSetting(kMode0EffectByte), 3);
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0);

    EXPECT_EQ(CtlJson({"info"})["activeProfile"]["index"].toInt(), 2);
    const QJsonArray profiles = CtlJson({"profile", "show"}).array();
    // Five profiles; array entry 1 is profile 2.
    ASSERT_EQ(profiles.size(), 5);
    EXPECT_TRUE(profiles[1]["active"].toBool());
    EXPECT_EQ(profiles[1]["effect"]["name"].toString(), QStringLiteral("Meteor"));
}

TEST_F(CtlRun, ALiveChangeReachesTheKeyboardAndCommitKeepsItInTheProfile)
{
    // Without --commit the changes reach only the keyboard, and profile 1's file keeps brightness
    // 5.
    ASSERT_EQ(Ctl({"set", "effect", "Drip"}).status, 0);
    ASSERT_EQ(Ctl({"set", "brightness", "2"}).status, 0);
    EXPECT_EQ(KeyboardSetting(kMode0EffectByte), 2);
    EXPECT_EQ(KeyboardSetting(kBrightnessByte), 2);
    EXPECT_EQ(ReadProfileFile(Config("Default1.J460"))->Settings().Brightness(), 5) << "live only";

    ASSERT_EQ(Ctl({"set", "brightness", "1", "--commit"}).status, 0);
    EXPECT_EQ(KeyboardSetting(kBrightnessByte), 1);
    const SettingsBlock stored = ReadProfileFile(Config("Default1.J460"))->Settings();
    EXPECT_EQ(stored.Brightness(), 1);
    // The commit stores the whole live state, including the earlier uncommitted Drip (2).
    EXPECT_EQ(stored.Effect(0), 2);
}

TEST_F(CtlRun, ProfilesTravelThroughFilesByteForByte)
{
    ASSERT_EQ(Ctl({"set", "speed", "4", "--commit"}).status, 0);
    // Export profile 1, import it into 3, export 3: both files and Default3.J460 must match byte
    // for byte, at ProfileRecord::kSize.
    ASSERT_EQ(Ctl({"profile", "export", "1", Path("first.J460")}).status, 0);
    ASSERT_EQ(Ctl({"profile", "import", "3", Path("first.J460")}).status, 0);
    ASSERT_EQ(Ctl({"profile", "export", "3", Path("third.J460")}).status, 0);
    const QByteArray exported = FileBytes(Path("first.J460"));
    EXPECT_EQ(exported.size(), ProfileRecord::kSize);
    EXPECT_EQ(FileBytes(Path("third.J460")), exported);
    EXPECT_EQ(FileBytes(Config("Default3.J460")), exported);
}

TEST_F(CtlRun, AProfileImportedAsTheActiveOneReachesTheKeyboardAtOnce)
{
    ASSERT_TRUE(WriteProfileFile(Path("dim.J460"), ProfileWithBrightness(2)));

    // Importing into the active profile 1 sends brightness 2 to the keyboard straight away, and
    // info then reads 2 back.
    ASSERT_EQ(Ctl({"profile", "import", "1", Path("dim.J460")}).status, 0);
    EXPECT_EQ(KeyboardSetting(kBrightnessByte), 2);
    EXPECT_EQ(CtlJson({"info"})["settings"]["brightness"].toInt(), 2) << "not undone by the keyboard's old copy";
}

// Each unanswered command costs its time-out: these runs take seconds.
TEST_F(CtlRun, ACommitExitsWithOneUnlessTheKeyboardHoldsItAndTheNextConnectionMakesIt)
{
    struct Case
    {
        const char* fault;
        const char* clear;
        int status;
        int keyboardBrightness;
    };
    // The expected status is also the number of stderr lines, 0 or 1; with wrong-code the keyboard
    // keeps the 5 set before.
    const Case cases[] = {
        {"fault drop 3", "fault drop 0", 0, 3},                // the commit itself gets through
        {"fault wrong-code 1000", "fault wrong-code 0", 1, 5}, // nothing gets through
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Ctl({"set", "brightness", "5", "--commit"}).status, 0);
        // The emulator ends its reply to a fault command with a line holding " = ".
        Keyboard(c.fault, " = ");
        const Outcome outcome = Ctl({"set", "brightness", "3", "--commit"});
        EXPECT_EQ(outcome.status, c.status) << c.fault;
        EXPECT_EQ(outcome.err.count(u'\n'), c.status) << outcome.err.toStdString();
        EXPECT_EQ(KeyboardSetting(kBrightnessByte), c.keyboardBrightness) << c.fault;
        Keyboard(c.clear, " = 0");
        // With the fault cleared, info connects again, and the saved brightness 3 reaches the
        // keyboard in both cases.
        ASSERT_EQ(Ctl({"info"}).status, 0);
        EXPECT_EQ(KeyboardSetting(kBrightnessByte), 3)
            << c.fault << ": the saved profile was written at the connection";
    }
}

TEST_F(CtlRun, AProfileImportedAsTheActiveOneWithoutAKeyboardReachesItAtItsNextConnection)
{
    ASSERT_TRUE(WriteProfileFile(Path("dim.J460"), ProfileWithBrightness(2)));
    // The commit makes the settings folder and profile files before the keyboard is unplugged.
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0);

    Keyboard("unplug", "unplugged");
    const Outcome imported = Ctl({"profile", "import", "1", Path("dim.J460")});
    // Exit 1 even though the file was imported, with the single message quoted below.
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err,
              QStringLiteral("j460ctl: profile 1 is imported, but no J460 keyboard answered; it goes to "
                             "the keyboard at its next connection\n"));
    Keyboard("plug", "plugged in");
    EXPECT_EQ(CtlJson({"info"})["settings"]["brightness"].toInt(), 2) << "not undone by the keyboard's old copy";
    EXPECT_EQ(KeyboardSetting(kBrightnessByte), 2);
}

TEST_F(CtlRun, ResetOfTheActiveProfileResetsTheKeyboardAndOfAnotherOnlyItsFile)
{
    ASSERT_EQ(Ctl({"set", "brightness", "1", "--commit"}).status, 0);
    ASSERT_EQ(Ctl({"profile", "export", "1", Path("dim.J460")}).status, 0);
    ASSERT_EQ(Ctl({"profile", "import", "3", Path("dim.J460")}).status, 0);

    // Profile 3 holds brightness 1 from the import, so the reset must bring back the name PROFILE3
    // and brightness 5.
    ASSERT_EQ(Ctl({"profile", "reset", "3"}).status, 0);
    const ProfileRecord third = *ReadProfileFile(Config("Default3.J460"));
    EXPECT_EQ(third.Name(), QStringLiteral("PROFILE3"));
    EXPECT_EQ(third.Settings().Brightness(), 5);
    EXPECT_EQ(KeyboardSetting(kBrightnessByte), 1) << "the keyboard holds the active profile, which stays";

    ASSERT_EQ(Ctl({"profile", "reset", "1"}).status, 0);
    // Resetting the active profile writes the defaults both to the keyboard and to Default1.J460.
    EXPECT_EQ(KeyboardSetting(kBrightnessByte), 5);
    EXPECT_EQ(ReadProfileFile(Config("Default1.J460"))->Settings().Brightness(), 5);
}

ProfileRecord ProfileWithMacro()
{
    ProfileRecord record = ProfileRecord::Default(0);
    AssignmentRecord macro = AssignmentRecord::Default();
    macro.SetName(QStringLiteral("Combo"));
    ActionBlock block = ActionBlock::DefaultMacroBlock();
    block.SetEventCount(2);
    block.SetEvent(0, EventWord::Key(false, EventWord::Device::Keyboard, 5));
    block.SetEvent(1, EventWord::Key(true, EventWord::Device::Keyboard, 5));
    macro.SetBlock(block);
    // The macro goes on button 0 of the record's current key mode, and Seal runs after the change.
    record.SetAssignment(record.KeyMode(), 0, macro);
    record.Seal();
    return record;
}

TEST_F(CtlRun, AnImportedProfileBringsItsMacrosIntoTheStore)
{
    ASSERT_TRUE(WriteProfileFile(Path("combo.J460"), ProfileWithMacro()));

    // Profile 4 is not the active one, yet its macro still lands in the store.
    ASSERT_EQ(Ctl({"profile", "import", "4", Path("combo.J460")}).status, 0);
    const QJsonArray macros = CtlJson({"macro", "list"}).array();
    ASSERT_EQ(macros.size(), 1);
    EXPECT_EQ(macros[0]["name"].toString(), QStringLiteral("Combo"));
}

TEST_F(CtlRun, ADamagedMacroStoreIsKeptAsideAndSaidBeforeAnImportReplacesIt)
{
    ASSERT_TRUE(WriteProfileFile(Path("combo.J460"), ProfileWithMacro()));
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0) << "the settings folder exists";
    // One byte short of MacroStoreImage::kSize.
    const QByteArray damaged(MacroStoreImage::kSize - 1, '\x42');
    QFile store(Config("macro.kol"));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly) && store.write(damaged) == damaged.size());
    store.close();

    // The import still succeeds: the old store is moved to macro.kol.damaged and named in one
    // stderr line, and the new store holds the imported macro.
    const Outcome imported = Ctl({"profile", "import", "4", Path("combo.J460")});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.err.count(u'\n'), 1);
    EXPECT_TRUE(imported.err.contains(Config("macro.kol.damaged"))) << imported.err.toStdString();
    EXPECT_EQ(FileBytes(Config("macro.kol.damaged")), damaged);
    EXPECT_EQ(CtlJson({"macro", "list"}).array().size(), 1);
}

TEST_F(CtlRun, StaleStagedCopiesOfTheSettingsFilesAreRemovedAtStart)
{
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0) << "the settings folder exists";
    // Writes a six-byte file under program/config and moves its modification time back by
    // ageSeconds.
    const auto stage = [&](const char* name, int ageSeconds) {
        QFile file(Config(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("staged") == 6 && file.flush());
        file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    // The two settings files with the staged suffix, a minute old, must go; the ini copy staged
    // just now and mine.txt, not a settings file, must stay.
    stage("macro.kol.kIll3d", 60);
    stage("Default2.J460.kIll3d", 60);
    stage("config_J460.ini.n0wOn3", 0); // a save running beside this one
    stage("mine.txt.kIll3d", 60);

    // The clean-up runs at the start of any command, here a read-only listing.
    ASSERT_EQ(Ctl({"macro", "list"}).status, 0);
    EXPECT_FALSE(QFileInfo::exists(Config("macro.kol.kIll3d")));
    EXPECT_FALSE(QFileInfo::exists(Config("Default2.J460.kIll3d")));
    EXPECT_TRUE(QFileInfo::exists(Config("config_J460.ini.n0wOn3")));
    EXPECT_TRUE(QFileInfo::exists(Config("mine.txt.kIll3d")));
}

TEST_F(CtlRun, TheTestImageIsFlashedAndTheKeyboardComesBackWithItsVersion)
{
    // The emulator reports 0301 first, and info is polled until it shows 3.01, so the flash has an
    // older version to replace.
    Keyboard("version 0301", "version 0301");
    ASSERT_TRUE(WaitUntil([&] { return CtlJson({"info"})["firmware"].toString() == QStringLiteral("3.01"); }));
    const QString image = folder_.filePath(QString::fromLatin1(kTestFirmwareName));
    // The test firmware written as Intel HEX lines from 0x8000 to 0xD5FF, under kTestFirmwareName.
    ASSERT_TRUE(WriteLines(image, ToIntelHexLines(MakeTestFirmwareData(), 0x8000, 0xD5FF)));

    const Outcome flashed = Ctl({"flash", image});
    EXPECT_EQ(flashed.status, 0) << flashed.err.toStdString();
    EXPECT_TRUE(flashed.out.contains(QStringLiteral("Firmware update is successful."))) << flashed.out.toStdString();
    // After the flash the emulator reports 0303 and info reads 3.03.
    EXPECT_TRUE(Keyboard("show", "checksum").contains(QStringLiteral("version 0303")));
    EXPECT_EQ(CtlJson({"info"})["firmware"].toString(), QStringLiteral("3.03"));
}

TEST_F(CtlRun, FailuresExitWithOneAndOneClearMessage)
{
    QFile damaged(Path("damaged.J460"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(ProfileRecord::kSize, '\x11')); // the right size, a wrong checksum
    damaged.close();
    // A HEX file named for the image, with a checksum in its name the image does not have.
    const QString wrongSum =
        QString::fromLatin1(kTestFirmwareName).replace(QStringLiteral("AD2A"), QStringLiteral("AD2B"));
    ASSERT_TRUE(WriteLines(folder_.filePath(wrongSum), ToIntelHexLines(MakeTestFirmwareData(), 0x8000, 0xD5FF)));

    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    // Each failure exits with 1 and one stderr line: the damaged profile file is named, and a
    // wrong checksum in the name or a missing HEX file both give the firmware file message.
    const Case cases[] = {
        {{"profile", "import", "2", Path("damaged.J460")}, "damaged.J460 is not a whole J460 Profile file"},
        {{"flash", folder_.filePath(wrongSum)}, "Firmware file error!"},
        {{"flash", Path("missing.hex")}, "Firmware file error!"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Ctl(c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.message;
        EXPECT_EQ(outcome.err.count(u'\n'), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QLatin1String(c.message))) << outcome.err.toStdString();
    }
    // The keyboard still reports 0303, so neither failed flash reached it.
    EXPECT_TRUE(Keyboard("show", "checksum").contains(QStringLiteral("version 0303"))) << "nothing was flashed";

    Keyboard("unplug", "unplugged");
    // With the keyboard unplugged, reading, a live change, a commit and flash --builtin all give
    // the same single message.
    for (const QStringList& arguments : {QStringList{"info"}, QStringList{"set", "speed", "1"},
                                         QStringList{"profile", "commit"}, QStringList{"flash", "--builtin"}}) {
        const Outcome outcome = Ctl(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.err, QStringLiteral("j460ctl: no J460 keyboard found\n"));
    }
}

// Names this test process the way the busy messages do: the name from /proc/self/comm followed by
// "(process" and the pid.
QString ThisProcess()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    return QStringLiteral("%1 (process %2)").arg(name).arg(QCoreApplication::applicationPid());
}

// One writer per keyboard and per settings folder, whatever runtime folder
// each runs in: this test process opens them as j460-config does, through
// the same HID layer and settings lock.
TEST_F(CtlRun, OneWriterPerKeyboardAndSettingsFolderWhateverTheRuntimeFolder)
{
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0) << "the settings folder exists";
    // Later children run in a different runtime folder, so the refusals below come from the
    // settings lock and the HID layer, not the instance channel.
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("elsewhere"));
    const QString brightnessBefore = QString::number(KeyboardSetting(kBrightnessByte));
    // Picks a brightness other than the current one, 3 if it is 2, so an accepted change would
    // show on the keyboard.
    const QStringList change{"set", "brightness", brightnessBefore == QStringLiteral("2") ? "3" : "2", "--commit"};

    QString refusal;
    // While this process holds the settings lock, j460ctl refuses with this process's name; reset
    // releases the lock.
    std::optional<platform::ExclusiveLock> settings = LockSettingsFolder(Path("program/config/"), refusal);
    ASSERT_TRUE(settings);
    Outcome refused = Ctl(change);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("j460ctl: the settings folder ")));
    EXPECT_TRUE(refused.err.endsWith(QStringLiteral(" is in use by %1\n").arg(ThisProcess())))
        << refused.err.toStdString();
    EXPECT_EQ(refused.err.count(u'\n'), 1);
    settings.reset();

    // This process's HID layer reaches the emulator through J460_SIMULATE, which is unset at the
    // end.
    qputenv("J460_SIMULATE", Path("sim.socket").toUtf8());
    const auto hid = platform::CreateHidController({});
    const auto vendor = [](platform::HidDevice& device) { return device.UsagePage() == 0xFF19; };
    platform::HidDevice* held = nullptr;
    // Enumerates and tries again until this process has checked out the device on the vendor usage
    // page.
    ASSERT_TRUE(WaitUntil([&] {
        hid->Enumerate();
        return (held = hid->CheckOutByCallback(vendor)) != nullptr;
    }));
    refused = Ctl(change);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, QStringLiteral("j460ctl: the keyboard is in use by %1\n").arg(ThisProcess()));
    // The refused change left the keyboard's brightness as it was.
    EXPECT_EQ(QString::number(KeyboardSetting(kBrightnessByte)), brightnessBefore);
    hid->CheckIn(held);

    // The other way round: while j460ctl talks to a slow keyboard, the program's check-out is refused.
    Keyboard("fault delay 100", "delay = 100");
    // With a delay of 100 on each answer and a HID trace file, the test waits until j460ctl has
    // logged its check-out, then finds its own check-out refused and the holder named j460ctl.
    environment_.insert(QStringLiteral("J460_HID_TRACE"), Path("trace.txt"));
    QProcess ctl;
    ctl.setProcessEnvironment(environment_);
    ctl.start(Path("program/j460ctl"), {"info"});
    ASSERT_TRUE(WaitUntil([&] { return FileBytes(Path("trace.txt")).contains("check-out"); }));
    EXPECT_EQ(hid->CheckOutByCallback(vendor), nullptr);
    EXPECT_TRUE(hid->BusyHolder().startsWith(QStringLiteral("j460ctl (process "))) << hid->BusyHolder().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ctl.state() == QProcess::NotRunning; }, kProcessGuardMs));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    Keyboard("fault delay 0", "delay = 0");
    // Once j460ctl has exited, the device can be checked out again.
    held = hid->CheckOutByCallback(vendor);
    EXPECT_NE(held, nullptr);
    hid->CheckIn(held);
    qunsetenv("J460_SIMULATE");
}

// Reading the keyboard leaves the desktop's settings alone, even where the
// active profile's key repeat differs from the desktop's.
TEST_F(CtlRun, InfoWritesNoDesktopSetting)
{
    const QByteArray display = qgetenv("DISPLAY");
    // Skipped without DISPLAY; the child gets it back, after the fixture removed it.
    if (display.isEmpty())
        GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(QDir().mkpath(Path("bin")));
    // A gsettings script placed first on PATH appends its arguments to gsettings.log, so any call
    // the child makes is recorded.
    ASSERT_TRUE(WriteLines(Path("bin/gsettings"),
                           {"#!/bin/sh", QStringLiteral("echo \"$*\" >> '%1'").arg(Path("gsettings.log"))}));
    QFile::setPermissions(Path("bin/gsettings"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
    environment_.insert(QStringLiteral("PATH"), Path("bin") + u':' + environment_.value(QStringLiteral("PATH")));
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0) << "the profile files exist";
    ProfileRecord slow = *ReadProfileFile(Config("Default1.J460"));
    // Key repeat delay 3 and speed 0 are written into profile 1, the active one.
    slow.SetRepeatDelay(3);
    slow.SetRepeatSpeed(0);
    ASSERT_TRUE(WriteProfileFile(Config("Default1.J460"), slow));

    ASSERT_EQ(Ctl({"info"}).status, 0);
    // No logged call may contain "set ".
    EXPECT_FALSE(FileBytes(Path("gsettings.log")).contains("set ")) << FileBytes(Path("gsettings.log")).toStdString();
}

// A program found by its instance channel but not on a session bus (these
// tests have none) cannot take the commands: they refuse as before.
TEST_F(CtlRun, WhileTheProgramRunsOutOfReachOnlyFileCommandsRun)
{
    ASSERT_EQ(Ctl({"profile", "commit"}).status, 0) << "the profile files exist";
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", Path("runtime").toUtf8());
    // The instance channel is claimed in the children's runtime folder and made findable, so
    // j460ctl sees a running program.
    InstanceChannel program(QString::fromLatin1(kInstanceName));
    ASSERT_TRUE(program.Claim());
    program.SetFindable(true);

    // info, a live change and a macro import all refuse with the running-program message;
    // some.macro is never written, yet the message is the running-program one.
    for (const QStringList& arguments :
         {QStringList{"info"}, QStringList{"set", "speed", "1"}, QStringList{"macro", "import", Path("some.macro")}}) {
        const Outcome outcome = Ctl(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("j460ctl: j460-config is running")))
            << outcome.err.toStdString();
    }
    // Reading the store and exporting a profile still work while the program runs; the export
    // matches Default1.J460 byte for byte.
    EXPECT_EQ(Ctl({"macro", "list"}).status, 0);
    EXPECT_EQ(Ctl({"profile", "export", "1", Path("backup.J460")}).status, 0);
    EXPECT_EQ(FileBytes(Path("backup.J460")), FileBytes(Config("Default1.J460")));
    // The previous runtime folder is restored for the rest of the run.
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
} // namespace j460::test
