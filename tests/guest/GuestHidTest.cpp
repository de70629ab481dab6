// The program's real HID path (hidapi on hidraw, udev) against the keyboard
// emulator presented by the kernel's user-space HID driver (j460-sim --uhid),
// in a Linux guest under QEMU; and the same commands against the socket
// emulator on this machine, whose HID trace must show the same transfers.
#include "firmware/TestFirmware.h"
#include "model/ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace j460::test {
namespace {

// Guards against a hung run, not measures of speed: the guest boots in
// seconds under TCG and runs the scenario in well under a minute.
constexpr int kGuestGuardMs = 600000;
// Guard for each program run on this machine: five minutes for pack-guest, the socket scenario and
// tar.
constexpr int kHostGuardMs = 300000;
// Marks around the guest's base64 tar of results in what it writes to the second serial port;
// RunInGuest takes the text after the first begin mark, up to the next end mark.
constexpr char kResultsBegin[] = "=== results begin";
constexpr char kResultsEnd[] = "=== results end";
// Profile files Default1 to Default5, each of which the unplug test expects to read back whole.
constexpr int kProfileFiles = 5;
constexpr int kNothingToPack = 77; // pack-guest found no kernel package

// A file that cannot be opened gives an empty string, the same as an empty file; ScenarioRun::Ran
// treats both as no results.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// True only when the file opened and every byte was written.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a program to its end; on failure, why, with its output (which stays readable).
QString RunProgram(QProcess& process, const QString& program, const QStringList& arguments, int guardMs)
{
    // Merged channels put standard error into the same buffer as the output, so the failure text
    // carries both; peek leaves it unread for a caller such as PackOrSkip that reads it
    // afterwards.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Past the guard the process is killed and given five more seconds to end before the timeout
    // is reported.
    if (!process.waitForFinished(guardMs)) {
        process.kill();
        process.waitForFinished(5000);
        return program + QStringLiteral(" did not end in time");
    }
    // A crash or a non-zero exit is a failure; the empty string returned below means success.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromUtf8(process.peek(process.bytesAvailable()));
    return {};
}

// One run of scenario.sh: the exit status and output of each step, the
// trace, and what else it kept.
class ScenarioRun
{
public:
    // Each line of the "status" file is a step name and its exit code, separated by a space; a
    // step listed twice keeps the later code.
    explicit ScenarioRun(QString folder) : folder_(std::move(folder))
    {
        for (const QString& line : Read(QStringLiteral("status")).split(u'\n', Qt::SkipEmptyParts))
            status_[line.section(u' ', 0, 0)] = line.section(u' ', 1, 1).toInt();
    }

    // A run that wrote no status file, or an empty one, counts as not run.
    bool Ran() const { return !status_.empty(); }
    // A step that left no status gives -1, which neither the expected 0 nor 1 accepts.
    int Status(const QString& step) const { return status_.contains(step) ? status_.at(step) : -1; }
    QString Read(const QString& name) const { return ReadText(folder_ + u'/' + name); }
    // Reads "<step>.out" as JSON; an unreadable or non-JSON file gives a null document whose
    // lookups yield empty values.
    QJsonDocument Json(const QString& step) const { return QJsonDocument::fromJson(Read(step + ".out").toUtf8()); }
    QString Path(const QString& name) const { return folder_ + u'/' + name; }

private:
    QString folder_;
    std::map<QString, int> status_;
};

// The trace of one step, reduced to what both transports must agree on.
struct StepTrace
{
    // Direction, kind, report id, length, bytes and whether it went
    // through, in order. Once one failed, the keyboard is gone, and how
    // many more fail before the program hears of it is the system's timing.
    QStringList transfers;
    // Devices coming, going and changing hands, without the identity that
    // names the transport, sorted: the interfaces of a device that comes
    // back are announced in either order.
    QStringList events;
};

// A transfer line without its time and failure reason. The key colours'
// bytes follow the lighting's clock and are left out.
QString ReducedTransfer(const QRegularExpressionMatch& match)
{
    // Example: "812 < get-feature 13 64 0a0b ok" becomes "< get-feature 13 64 * ok"; the time and
    // anything after ok or fail never reach here, and for get-feature with third field 13 the
    // bytes become "*".
    const bool colours = match.captured(2) == QStringLiteral("get-feature")
        && match.captured(3) == QStringLiteral("13");
    return QStringList{match.captured(1),
                       match.captured(2),
                       match.captured(3),
                       match.captured(4),
                       colours ? QStringLiteral("*") : match.captured(5),
                       match.captured(6)}
        .join(u' ');
}

std::map<QString, StepTrace> ComparableTrace(const QString& trace)
{
    // Transfer lines are time, direction, kind, report id, length, bytes, ok or fail, then
    // anything; event lines are time, "=", four kept fields and the rest. Static, so each pattern
    // is built once per process.
    static const QRegularExpression transfer(QStringLiteral(R"(^\d+ ([<>]) (\S+) (\S+) (\d+) (\S+) (ok|fail).*$)"));
    static const QRegularExpression event(QStringLiteral(R"(^\d+ = (\S+ \S+ \S+ \S+) .*$)"));
    static const QString stepMark = QStringLiteral("# step ");
    std::map<QString, StepTrace> steps;
    // Lines before the first step mark belong to no step and are skipped; the pointer into the map
    // stays valid as later steps are inserted, since std::map does not move its elements.
    StepTrace* reduced = nullptr;
    for (const QString& line : trace.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(stepMark)) {
            // A step name seen again adds to the same entry.
            reduced = &steps[line.mid(stepMark.size())];
            continue;
        }
        if (!reduced)
            continue;
        if (const QRegularExpressionMatch match = transfer.match(line); match.hasMatch()) {
            // Within a step the first failed transfer is kept, later failures are dropped and
            // successes still kept, so the list does not depend on how many transfers fail before
            // the loss is noticed.
            const bool failedBefore = !reduced->transfers.filter(QStringLiteral(" fail")).isEmpty();
            if (match.captured(6) == QStringLiteral("ok") || !failedBefore)
                reduced->transfers << ReducedTransfer(match);
        } else if (const QRegularExpressionMatch match = event.match(line); match.hasMatch()) {
            reduced->events << match.captured(1);
            // Sorted after every insert, so only which events happened is compared, not their
            // order.
            reduced->events.sort();
        } else {
            // A line of neither form is kept with a prefix, so it shows as a difference instead of
            // vanishing.
            reduced->transfers << QStringLiteral("unreadable: ") + line;
        }
    }
    return steps;
}

// The first line where two lists part, with its neighbours.
std::string FirstDifference(const QStringList& guest, const QStringList& host)
{
    for (qsizetype n = 0; n < std::max(guest.size(), host.size()); ++n) {
        if (guest.value(n) == host.value(n))
            continue;
        const auto near = [n](const QStringList& lines) {
            return lines.mid(std::max<qsizetype>(0, n - 2), 5).join(u'\n');
        };
        return QStringLiteral("line %1\nguest:\n%2\nsocket:\n%3").arg(n + 1).arg(near(guest), near(host)).toStdString();
    }
    // Empty when the lists agree, which the tests compare against "".
    return {};
}

// The whole scenario runs once for the suite in SetUpTestSuite; each test only reads the files it
// left in the temporary folder.
class GuestHid : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Heap objects held by static pointers, so they live across all tests until
        // TearDownTestSuite deletes them.
        folder_ = new QTemporaryDir;
        skipReason_ = new QString(MissingQemu());
        setUpError_ = new QString;
        // The stages run in this order, the socket run before the guest, and the chain stops at
        // the first that returns an error or sets a skip reason; without QEMU no stage runs at
        // all.
        for (QString (*stage)() : {WriteInputs, PackOrSkip, RunOnHost, RunInGuest}) {
            if (!skipReason_->isEmpty() || !setUpError_->isEmpty())
                return;
            *setUpError_ = stage();
        }
    }

    static void TearDownTestSuite()
    {
        if (::testing::UnitTest::GetInstance()->failed_test_count() > 0) {
            folder_->setAutoRemove(false); // for a look at the guest's console and results
            std::fprintf(stderr, "files kept in %s\n", qPrintable(folder_->path()));
        }
        delete folder_;
        delete skipReason_;
        delete setUpError_;
    }

    void SetUp() override
    {
        // Each test reports the suite's skip reason or setup error for itself; then both runs must
        // have left a status file, and a silent guest shows the last 4000 characters of its
        // console.
        if (!skipReason_->isEmpty())
            GTEST_SKIP() << skipReason_->toStdString();
        ASSERT_TRUE(setUpError_->isEmpty()) << setUpError_->toStdString();
        ASSERT_TRUE(Guest().Ran()) << "the guest gave no results; its console:\n"
                                   << ReadText(Path("console.log")).right(4000).toStdString();
        ASSERT_TRUE(Host().Ran()) << "the socket run gave no results";
    }

    static QString Path(const QString& name) { return folder_->filePath(name); }
    // Each call builds a fresh ScenarioRun and reads the status file again.
    static ScenarioRun Guest() { return ScenarioRun(Path("guest/run")); }
    static ScenarioRun Host() { return ScenarioRun(Path("host/run")); }

private:
    static QString MissingQemu()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("qemu-system-x86_64")).isEmpty())
            return QStringLiteral("QEMU is not installed (scripts/setup installs qemu-system-x86)");
        return {};
    }

    // The test image of the firmware, and a profile whose remap table
    // differs from the factory one, so that selecting it writes a region.
    static QString WriteInputs()
    {
        QDir().mkpath(Path("input"));
        // Firmware lines from 0x8000 to 0xD5FF, a wider span than the fuzz seed's, written with a
        // final line end.
        const QStringList hex = ToIntelHexLines(MakeTestFirmwareData(), 0x8000, 0xD5FF);
        ProfileRecord record = ProfileRecord::Default(2);
        KeyRemapTable remap = record.Remap();
        // Entry (0, 0) becomes 0x0004, the value the unplug test later reads back from the saved
        // profile; the table is sealed before SetRemap takes it.
        remap.SetEntry(0, 0, 0x0004);
        remap.Seal();
        record.SetRemap(remap);
        if (!WriteBytes(Path("input/") + QString::fromLatin1(kTestFirmwareName), (hex.join(u'\n') + u'\n').toLatin1())
            || !WriteProfileFile(Path("input/remapped.J460"), record))
            return QStringLiteral("cannot write the input files");
        return {};
    }

    // The two files WriteInputs made, given in this order to both pack-guest and scenario.sh.
    static QStringList InputFiles()
    {
        return {Path("input/") + QString::fromLatin1(kTestFirmwareName), Path("input/remapped.J460")};
    }

    static QString PackOrSkip()
    {
        QProcess pack;
        // pack-guest gets the build folder, the guest folder to fill and the input files.
        const QString failure = RunProgram(pack, QStringLiteral(J460_GUEST_DIR "/pack-guest"),
                                           QStringList{QStringLiteral(J460_BUILD_DIR), Path("guest")} + InputFiles(),
                                           kHostGuardMs);
        // Exit 77 turns into a skip with pack-guest's own output as the reason; any other exit
        // returns RunProgram's result, empty on success. The output is still readable here because
        // RunProgram only peeked at it.
        if (pack.exitCode() != kNothingToPack)
            return failure;
        *skipReason_ = QString::fromUtf8(pack.readAll()).trimmed();
        return {};
    }

    // The scenario against the socket emulator, j460ctl in a portable layout of its own.
    static QString RunOnHost()
    {
        // j460ctl and its handshake file are copied into a folder with a skins subfolder, a layout
        // of its own apart from the build folder.
        const QString program = Path("host/program");
        QDir().mkpath(program + QStringLiteral("/skins"));
        QDir().mkpath(Path("host/runtime"));
        // Owner-only access, as the XDG base directory specification requires of XDG_RUNTIME_DIR.
        QFile::setPermissions(Path("host/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QFile::copy fails when the target exists; the temporary folder is new at each run, so
        // only a missing source or a write error ends setup here.
        if (!QFile::copy(QStringLiteral(J460_BUILD_DIR "/j460ctl"), program + QStringLiteral("/j460ctl"))
            || !QFile::copy(QStringLiteral(J460_BUILD_DIR "/firmware-handshake.txt"),
                            program + QStringLiteral("/firmware-handshake.txt")))
            return QStringLiteral("cannot lay out j460ctl");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString socket = Path("host/sim.socket");
        // The same socket path goes into the emulator's command line and into J460_SIMULATE, so
        // both refer to one socket.
        environment.insert(QStringLiteral("J460_SIM"), QStringLiteral(J460_BUILD_DIR "/j460-sim --socket ") + socket);
        environment.insert(QStringLiteral("J460_CTL"), program + QStringLiteral("/j460ctl"));
        environment.insert(QStringLiteral("J460_SIMULATE"), socket);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("host/runtime"));
        // Fixes the locale for every program the scenario starts.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        environment.remove(QStringLiteral("DISPLAY")); // the model would set this desktop's key repeat
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess scenario;
        scenario.setProcessEnvironment(environment);
        // scenario.sh gets the input files and then host/run, the folder it fills and Host()
        // reads.
        const QStringList arguments = QStringList{QStringLiteral(J460_GUEST_DIR "/scenario.sh")} + InputFiles()
            + QStringList{Path("host/run")};
        return RunProgram(scenario, QStringLiteral("sh"), arguments, kHostGuardMs);
    }

    // Boots the guest under TCG; its console goes to console.log, its
    // results to the second serial port.
    static QString RunInGuest()
    {
        QProcess qemu;
        // No default devices, no user config, no display and 1 GiB of memory; -no-reboot with
        // panic=-1 makes a kernel panic end QEMU at once instead of waiting out the guard. The
        // first serial port, ttyS0, goes to console.log.
        const QString failure = RunProgram(qemu, QStringLiteral("qemu-system-x86_64"),
                                           {"-nodefaults", "-no-user-config", "-display", "none", "-accel", "tcg", "-m",
                                            "1024", "-no-reboot", "-kernel", Path("guest/vmlinuz"), "-initrd",
                                            Path("guest/initramfs.cpio"), "-append",
                                            "console=ttyS0 panic=-1 loglevel=4", "-serial",
                                            "file:" + Path("console.log"), "-serial", "file:" + Path("results.txt")},
                                           kGuestGuardMs);
        if (!failure.isEmpty())
            return failure;
        // Whatever lies between the marks is base64-decoded; a missing begin mark gives empty
        // text, an empty tar and the error below.
        const QString results = ReadText(Path("results.txt"));
        const QByteArray tar = QByteArray::fromBase64(
            results.section(QLatin1String(kResultsBegin), 1).section(QLatin1String(kResultsEnd), 0, 0).toLatin1());
        if (tar.isEmpty() || !WriteBytes(Path("guest/results.tar"), tar))
            return QStringLiteral("the guest sent no results");
        QProcess untar;
        // Unpacked into the guest folder, where Guest() reads guest/run.
        return RunProgram(untar, QStringLiteral("tar"), {"-x", "-C", Path("guest"), "-f", Path("guest/results.tar")},
                          kHostGuardMs);
    }

    // Inline statics, so the class needs no definition for them outside it.
    static inline QTemporaryDir* folder_ = nullptr;
    static inline QString* skipReason_ = nullptr;
    static inline QString* setUpError_ = nullptr;
};

TEST_F(GuestHid, TheEmulatorSaysWhyItCannotOpenUhid)
{
    // Each message must start with its reason and hold exactly one newline: a single line of
    // output.
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"guest/no-module.out", "j460-sim: cannot open /dev/uhid: the uhid module is not loaded"},
        {"guest/no-permission.out", "j460-sim: cannot open /dev/uhid: permission denied"},
    };
    for (const auto& c : cases) {
        const QString text = ReadText(Path(c.file));
        EXPECT_TRUE(text.startsWith(QLatin1String(c.reason))) << text.toStdString();
        EXPECT_EQ(text.count(u'\n'), 1) << text.toStdString();
    }
}

TEST_F(GuestHid, UdevGivesBothNodesOfTheKeyboardToTheUserAtTheSeat)
{
    const QString properties = Guest().Read("on-plug.out");
    // Splitting at "DEVPATH=" gives one piece per node, so two pieces mean two nodes, each of
    // which needs ":uaccess:" in its TAGS line.
    const QStringList nodes = properties.split(QStringLiteral("DEVPATH="), Qt::SkipEmptyParts);
    ASSERT_EQ(nodes.size(), 2) << properties.toStdString();
    for (const QString& node : nodes)
        EXPECT_TRUE(node.contains(QRegularExpression(QStringLiteral("\nTAGS=.*:uaccess:")))) << node.toStdString();
}

TEST_F(GuestHid, HidapiFindsTheKeyboardAndChecksOutOnlyItsVendorInterface)
{
    const ScenarioRun guest = Guest();
    const QJsonArray keyboards = guest.Json("list").array();
    // Exactly one keyboard, reached through the uhid device's hidraw node, reporting firmware 3.03
    // and supported.
    ASSERT_EQ(keyboards.size(), 1) << guest.Read("list.out").toStdString();
    EXPECT_TRUE(keyboards[0]["path"].toString().startsWith(QStringLiteral("/sys/devices/virtual/misc/uhid/")));
    EXPECT_TRUE(keyboards[0]["path"].toString().contains(QStringLiteral("/hidraw/hidraw")));
    EXPECT_EQ(keyboards[0]["version"].toString(), QStringLiteral("3.03"));
    EXPECT_TRUE(keyboards[0]["supported"].toBool());

    const QString trace = guest.Read("trace.log");
    EXPECT_TRUE(
        trace.contains(QStringLiteral(" = check-out 062A:8555 0303 FF19:FF19 /sys/devices/virtual/misc/uhid/")));
    EXPECT_FALSE(trace.contains(QStringLiteral(" = check-out 062A:8555 0303 0001:0006")));
}

TEST_F(GuestHid, EveryStepEndsAsOverTheSocket)
{
    const ScenarioRun guest = Guest();
    const ScenarioRun host = Host();
    // Every step must end with status 0 in both runs; a failure shows that step's .err text.
    for (const char* step :
         {"found", "list", "info", "effect", "commit", "flash", "info-after-flash", "import", "info-after-unplug"}) {
        EXPECT_EQ(guest.Status(step), 0) << step << ": " << guest.Read(QLatin1String(step) + ".err").toStdString();
        EXPECT_EQ(host.Status(step), 0) << step << ": " << host.Read(QLatin1String(step) + ".err").toStdString();
    }
    EXPECT_TRUE(guest.Read("flash.out").contains(QStringLiteral("Firmware update is successful.")))
        << guest.Read("flash.out").toStdString();
    EXPECT_EQ(guest.Json("info-after-flash")["firmware"].toString(), QStringLiteral("3.03"));
    // The info outputs must match byte for byte between the guest and the socket run.
    for (const char* step : {"info", "info-after-flash", "info-after-unplug"})
        EXPECT_EQ(guest.Read(QLatin1String(step) + ".out"), host.Read(QLatin1String(step) + ".out")) << step;
}

TEST_F(GuestHid, AnUnplugInTheMiddleOfACommitFailsAndLeavesWholeSettingsFiles)
{
    const ScenarioRun guest = Guest();
    // The commit cut by the unplug must exit with 1 and exactly this message, and every profile
    // file must still read back whole.
    EXPECT_EQ(guest.Status("unplugged-commit"), 1);
    EXPECT_EQ(guest.Read("unplugged-commit.err").toStdString(),
              "j460ctl: the keyboard did not take the profile; it is saved and goes to the keyboard at its next "
              "connection\n");
    for (int n = 1; n <= kProfileFiles; ++n) {
        const QString file = guest.Path(QStringLiteral("config-after-unplug/Default%1.J460").arg(n));
        EXPECT_TRUE(ReadProfileFile(file).has_value()) << file.toStdString();
    }
    const std::optional<ProfileRecord> selected = ReadProfileFile(guest.Path("config-after-unplug/Default3.J460"));
    ASSERT_TRUE(selected.has_value());
    // Default3 keeps the changed remap entry and stays the active profile, index 3, after the
    // unplug.
    EXPECT_EQ(selected->Remap().Entry(0, 0), 0x0004) << "the profile being written keeps its change";
    EXPECT_EQ(guest.Json("info-after-unplug")["activeProfile"]["index"].toInt(), 3);
}

TEST_F(GuestHid, TheKernelCarriesTheSameTransfersAsTheSocket)
{
    const std::map<QString, StepTrace> guest = ComparableTrace(Guest().Read("trace.log"));
    const std::map<QString, StepTrace> host = ComparableTrace(Host().Read("trace.log"));
    // More than one step is required, so an empty or unmarked socket trace cannot pass; each
    // socket step must exist in the guest trace, which may hold more steps than the socket run.
    ASSERT_GT(host.size(), 1u);
    for (const auto& [step, trace] : host) {
        const auto found = guest.find(step);
        ASSERT_NE(found, guest.end()) << step.toStdString();
        EXPECT_EQ(FirstDifference(found->second.transfers, trace.transfers), "") << step.toStdString();
        EXPECT_EQ(FirstDifference(found->second.events, trace.events), "") << step.toStdString();
    }
}

} // namespace
} // namespace j460::test
