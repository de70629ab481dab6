#include "KeyboardRig.h"

#include "firmware/TestFirmware.h"

#include <gtest/gtest.h>

namespace j460::test {
namespace {

class ModelFirmware : public testing::Test
{
protected:
    void SetUp() override
    {
        rig.table.OnDeviceChange();
        ASSERT_TRUE(rig.Device().IsOpen());
    }
    TClassDevice5316& keyboard() { return static_cast<TClassDevice5316&>(rig.Device()); }
    bool ErrorShown() const { return rig.host.calls.join(u'\n').contains(QStringLiteral("define Error!")); }

    KeyboardRig rig;
    const std::vector<std::uint8_t> data = MakeTestFirmwareData();
};

TEST_F(ModelFirmware, TheEmulatorIsOfferedTheTestImageWhenTheBuildHasNone)
{
    keyboard().UseBuildFirmware(std::nullopt);
    keyboard().ResetFirmwareInfo();
    EXPECT_EQ(keyboard().FirmwareFileName(), QString::fromLatin1(kTestFirmwareName));
    EXPECT_EQ(keyboard().BuiltinFirmwareVersion(), 0x0303);
    EXPECT_TRUE(std::ranges::equal(keyboard().BuiltinImage(), data));

    rig.keyboard.Unplug();
    rig.Settle();
    EXPECT_TRUE(keyboard().FirmwareFileName().isEmpty());
    EXPECT_EQ(keyboard().BuiltinFirmwareVersion(), -1);
    EXPECT_FALSE(ErrorShown());
}

TEST_F(ModelFirmware, TheBuildsImageComesFirstAndABadNameIsReported)
{
    const QString name = QStringLiteral("RZ-5316-PK2741D-230301-1.01-0310-1234.hex");
    keyboard().UseBuildFirmware(BuiltinFirmware{name, data});
    keyboard().ResetFirmwareInfo();
    EXPECT_EQ(keyboard().FirmwareFileName(), name);
    EXPECT_EQ(keyboard().BuiltinFirmwareVersion(), 0x0310);
    EXPECT_FALSE(ErrorShown());

    for (const char* badName : {"RZ-5316-PK2741D-230301-1.01-0400-1234.hex", "J460-0303.hex"}) {
        rig.host.calls.clear();
        keyboard().UseBuildFirmware(BuiltinFirmware{QString::fromLatin1(badName), data});
        keyboard().ResetFirmwareInfo();
        EXPECT_TRUE(keyboard().FirmwareFileName().isEmpty()) << badName;
        EXPECT_TRUE(keyboard().BuiltinImage().empty()) << badName;
        EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("message J460, \"%1\" define Error!").arg(badName)))
            << badName;
    }
}

TEST_F(ModelFirmware, FileNamesGiveVersionAndChecksum)
{
    int version = 0;
    std::uint32_t checksum = 0;
    EXPECT_TRUE(keyboard().ParseFirmwareFileName(QString::fromLatin1(kTestFirmwareName), version, checksum));
    EXPECT_EQ(version, 0x0303);
    EXPECT_EQ(checksum, 0xAD2Au);
    EXPECT_TRUE(
        keyboard().ParseFirmwareFileName(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0303.hex"), version, checksum));
    EXPECT_EQ(checksum, 0xFFFFFFFFu); // no checksum read: it matches no image
    EXPECT_EQ(keyboard().FirmwareFileMask(), QStringLiteral(R"(RZ-5316-PK2741D-??????-*.??-????-????)"));
}

} // namespace
} // namespace j460::test
