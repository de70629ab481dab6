// The light-sync dialog as a user meets it: an effect, a colour typed as
// numbers and kept in a user slot, the keyboard taking part, then "SAVE":
// the file holds exactly that record, the devices are handed it and their
// tick reports start again. The keyboard's model sends nothing of it, which
// the HID trace shows.
#include "e2e/MainWindowRun.h"

#include "app/LightSyncData.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// Every expected log line begins with this prefix, because LogShows compares whole stderr lines
// rather than substrings.
const QString kLogPrefix = QStringLiteral("j460.lightsync: ");

// Lowercase hex with no separators, so the same string matches the logged record, the file's
// toHex() and the trace lines.
QString Hex(std::span<const std::uint8_t> bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex());
}

class LightSyncRun : public MainWindowRun
{
protected:
    void BeforeStart() override
    {
        // Turns on the debug category so the send and apply lines reach stderr, where Log() reads
        // them. This runs before Start, so the setting is part of the program's environment.
        environment_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("j460.lightsync.debug=true"));
    }

    void TypeNumber(const SkinnedWindow& dialog, const char* edit, const char* number)
    {
        // Ctrl+A selects the field's old text, so the typed digits replace it rather than append
        // to it. The pause that follows gives the dialog time to take the value.
        dialog.Click(edit);
        Keys({"ctrl+a"});
        Xdotool({"type", "--delay", "50", QLatin1String(number)});
        QThread::msleep(200);
    }
    void CtrlClick(const SkinnedWindow& dialog, const char* control)
    {
        // The pointer is moved first, so the click made while Ctrl is held down lands on the
        // control.
        dialog.PointAt(control);
        Xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
        QThread::msleep(200);
    }
    QByteArray SavedFile() const
    {
        QFile file(Path("program/config/lightSyncData.bin"));
        // A missing file reads as empty, so the size checks fail instead of reading past the end.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(LightSyncRun, TheSavedChoiceIsTheFileAndGoesToTheDevices)
{
    const QByteArray before = SavedFile();
    // 50 bytes are the 48-byte record followed by its 2-byte checksum, as the checks after SAVE
    // split them.
    ASSERT_EQ(before.size(), 50) << "written at start-up";

    Main().Click("Light Sync");
    const SkinnedWindow dialog = Opened(SkinPart::kSynchronize);
    ASSERT_FALSE(dialog.Id().isEmpty());
    QThread::msleep(500); // the dialog settles in front
    EXPECT_TRUE(LogShows(kLogPrefix + QStringLiteral("send record ") + Hex(LightSyncRecord::Default().Bytes())
                         + QStringLiteral(" apply 0 save 1 group -1")))
        << "opening previews the saved record";

    dialog.Click("Light Effect Select");
    QThread::msleep(300);
    Keys({"Down", "Down", "Down", "Down", "Return"}); // the fourth effect
    QThread::msleep(300);
    dialog.Click("Device Icon Keyboard");
    TypeNumber(dialog, "red_edit", "300");
    TypeNumber(dialog, "green_edit", "128");
    TypeNumber(dialog, "blue_edit", "16");
    CtrlClick(dialog, "UserDef4");

    LightSyncRecord expected = LightSyncRecord::Default();
    expected.SetEffect(LightSyncRecord::kLightTrails);
    expected.SetDeviceGroups(1);
    // The colour word runs red, green, blue from the low byte up: FF is 255, 80 is 128 and 10 is
    // 16.
    expected.SetColour(0x001080FF); // typed 300 is red 255
    // Slot index 3 is the one the Ctrl-click on UserDef4 stores into.
    expected.SetSwatch(3, 0x001080FF);
    // Both marks are taken before Ok, so the later checks see only what SAVE caused.
    const qsizetype traceMark = Trace().size();
    const qsizetype logMark = Log().size();
    ClickClosing(dialog, "Ok");

    const QString sent = kLogPrefix + QStringLiteral("send record ") + Hex(expected.Bytes())
        + QStringLiteral(" apply 1 save 0 group -1");
    ASSERT_TRUE(LogShows(sent)) << Log().mid(logMark).join(u'\n').toStdString();
    ASSERT_TRUE(LogShows(kLogPrefix + QStringLiteral("J460 tick report not written")));
    // The list starts at the sent line, so value(1) is the very next log line; value() gives an
    // empty string if there is none.
    const QStringList afterOk = Log().mid(Log().indexOf(sent, logMark));
    EXPECT_EQ(afterOk.value(1), kLogPrefix + QStringLiteral("J460 applies"));
    EXPECT_TRUE(afterOk.contains(kLogPrefix + QStringLiteral("J460 tick report not written")))
        << "the tick reports start again; the keyboard has none to write";

    const std::uint16_t checksum = expected.Checksum();
    const QByteArray file = SavedFile();
    EXPECT_EQ(file.left(48).toHex(), Hex(expected.Bytes()).toLatin1());
    ASSERT_EQ(file.size(), 50);
    // The checksum is stored little-endian: for 0x1234, byte 48 is 0x34 and byte 49 is 0x12.
    EXPECT_EQ(static_cast<std::uint8_t>(file[48]) | static_cast<std::uint8_t>(file[49]) << 8, checksum);
    // The first 24 hex characters are the record's first 12 bytes; no trace line after Ok may
    // contain them.
    EXPECT_TRUE(Trace().mid(traceMark).filter(Hex(expected.Bytes()).left(24)).isEmpty())
        << "the keyboard's model writes no light-sync record";
}

} // namespace
} // namespace j460::test
