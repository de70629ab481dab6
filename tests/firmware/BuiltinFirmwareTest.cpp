#include "firmware/BuiltinFirmware.h"
#include "firmware/FirmwareImage.h"

#include <gtest/gtest.h>

namespace j460 {
namespace {

// A build made with J460_BUILTIN_FIRMWARE must embed an image that passes
// every check the update run makes, or the program offers an image it refuses.
TEST(BuiltinFirmware, TheBuildsImagePassesTheUpdateChecks)
{
    const std::optional<BuiltinFirmware>& builtin = BuildBuiltinFirmware();
    if (!builtin)
        GTEST_SKIP() << "this build has no built-in firmware";
    FirmwareImage image;
    ASSERT_TRUE(image.LoadFirmwareImage(builtin->name, QStringList(), builtin->data));
    int version = -1;
    int checksum = -1;
    ASSERT_TRUE(ParseFirmwareFileName(builtin->name, version, checksum));
    EXPECT_EQ(checksum, image.ImageSum());
    EXPECT_TRUE(image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), version));
}

} // namespace
} // namespace j460
