/*
 * Checks FirmwareImage loading, CheckFirmwareImage and ParseFirmwareFileName, using the test image
 * data and HEX files written into a temporary folder. LoadFirmwareImage is given either the data
 * directly, with a name standing as the path, or a file path with std::nullopt, in which case it
 * reads the file as Intel HEX; both routes are expected to give the same ImageSum.
 * CheckFirmwareImage then compares the loaded header against an ident text and a version. The
 * cases cover record parsing, file kinds and sizes, extension rules and header faults.
 */
#include "firmware/FirmwareImage.h"
#include "firmware/TestFirmware.h"

#include "support/FileIo.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace j460;

namespace {

class FirmwareImageTest : public testing::Test
{
protected:
    // Joins the lines with newlines, ends the file with one, and writes it as Latin-1.
    QString WriteHex(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteWholeFile(path, (lines.join(u'\n') + u'\n').toLatin1()));
        return path;
    }

    QTemporaryDir dir;
    const std::vector<std::uint8_t> data = MakeTestFirmwareData();
    FirmwareImage image;
};

TEST_F(FirmwareImageTest, TheTestImagePassesEveryCheck)
{
    // 0xAD2A is the sum carried in the test firmware name. ParseFirmwareFileName is expected to
    // read the same value back out of that name.
    ASSERT_TRUE(image.LoadFirmwareImage(QString::fromLatin1(kTestFirmwareName), QStringList(), data));
    EXPECT_EQ(image.ImageSum(), 0xAD2A);
    EXPECT_EQ(image.EndAddress(), 0xD5FF);
    EXPECT_TRUE(image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), 0x0303));
    int version = 0;
    int checksum = 0;
    ASSERT_TRUE(ParseFirmwareFileName(QString::fromLatin1(kTestFirmwareName), version, checksum));
    EXPECT_EQ(version, 0x0303);
    EXPECT_EQ(checksum, image.ImageSum());
}

TEST_F(FirmwareImageTest, AHexFileOfTheApplicationGivesTheSameSum)
{
    // Only 0x8000 to 0xD5FF is written as HEX, yet the test expects the loaded bytes to equal the
    // whole data array from its start.
    const QString path = WriteHex(QString::fromLatin1(kTestFirmwareName), ToIntelHexLines(data, 0x8000, 0xD5FF));
    ASSERT_TRUE(image.LoadFirmwareImage(path, std::nullopt, {}));
    EXPECT_EQ(image.ImageSum(), 0xAD2A);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.Bytes().begin()));
}

TEST_F(FirmwareImageTest, AStandardToolsHexFileLoads)
{
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (objcopy.isEmpty())
        GTEST_SKIP() << "no objcopy";
    const QString binary = dir.filePath(QStringLiteral("app.bin"));
    // Writes 0x5600 bytes from offset 0x8000 as raw binary. objcopy turns that into HEX with
    // addresses moved up by 0x8000, so the records land in the application area.
    ASSERT_TRUE(WriteWholeFile(binary, QByteArray(reinterpret_cast<const char*>(data.data()) + 0x8000, 0x5600)));
    const QString hex = dir.filePath(QString::fromLatin1(kTestFirmwareName));
    ASSERT_EQ(
        QProcess::execute(objcopy,
                          {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"), QStringLiteral("ihex"),
                           QStringLiteral("--change-addresses"), QStringLiteral("0x8000"), binary, hex}),
        0);
    ASSERT_TRUE(image.LoadFirmwareImage(hex, std::nullopt, {}));
    EXPECT_EQ(image.ImageSum(), 0xAD2A);
}

TEST_F(FirmwareImageTest, AHugeFileIsRefusedUnread)
{
    const QString path = dir.filePath(QStringLiteral("huge.hex"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 17 MiB is expected to be refused by size alone, both by the line reader and by the loader.
    ASSERT_TRUE(file.resize(17 * 1024 * 1024)); // sparse: no time spent writing it
    file.close();
    EXPECT_FALSE(ReadHexFileLines(path));
    EXPECT_FALSE(image.LoadFirmwareImage(path, std::nullopt, {}));
}

TEST_F(FirmwareImageTest, ADeviceOrAFifoIsRefusedUnopened)
{
    const QString device = dir.filePath(QStringLiteral("zero.hex"));
    // A symbolic link to /dev/zero and a named pipe both carry a .hex name, so only the file kind
    // can cause the refusal. Opening the pipe for reading would block with no writer.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString fifo = dir.filePath(QStringLiteral("fifo.hex"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {device, fifo})
        EXPECT_FALSE(image.LoadFirmwareImage(path, std::nullopt, {})) << path.toStdString();
}

TEST_F(FirmwareImageTest, TheExtensionMustBeAllSmallOrAllCapital)
{
    const QStringList lines = ToIntelHexLines(data, 0x8000, 0x80FF);
    for (const char* name : {"fw.hex", "fw.HEX"})
        EXPECT_TRUE(image.LoadFirmwareImage(WriteHex(QString::fromLatin1(name), lines), std::nullopt, {})) << name;
    for (const char* name : {"fw.Hex", "fw.hEx", "fw.bin"})
        EXPECT_FALSE(image.LoadFirmwareImage(WriteHex(QString::fromLatin1(name), lines), std::nullopt, {})) << name;
    int version = 0;
    int checksum = 0;
    // The name parser still accepts the mixed-case extension that LoadFirmwareImage refuses.
    EXPECT_TRUE(ParseFirmwareFileName(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0303-AD2A.Hex"), version, checksum));
}

TEST_F(FirmwareImageTest, RecordsAreCheckedLineByLine)
{
    struct Case
    {
        QStringList lines;
        bool ok;
    };
    // :0100000041BE is one data byte 0x41 at address 0. Its checksum is the two's complement of
    // 01+00+00+00+41 = 0x42, which is 0xBE, so BF fails.
    const Case cases[] = {
        {{QStringLiteral(":0100000041BE"), QStringLiteral(":00000001FF")}, true},
        {{QStringLiteral(":0100000041be")}, true},  // small digits
        {{QStringLiteral(":0100000041B")}, false},  // odd digit count
        {{QStringLiteral(":0100000041BF")}, false}, // bad checksum
        {{QStringLiteral("0100000041BE")}, false},  // no colon
        {{QStringLiteral(":01000000G1BE")}, false}, // not a digit
        {{QStringLiteral("")}, false},
        {{QStringLiteral(":020000040001F9"), QStringLiteral(":0100000041BE")}, true}, // type 04 ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.ParseHexLines(c.lines), c.ok) << c.lines.join(u' ').toStdString();

    // A type 04 record would raise the address; the test expects it to be ignored, so 0x41 lands
    // at 0.
    ASSERT_TRUE(image.ParseHexLines({QStringLiteral(":020000040001F9"), QStringLiteral(":0100000041BE")}));
    EXPECT_EQ(image.Bytes()[0], 0x41) << "extended address ignored: data lands low";
    // Two bytes at 0xFFFF: 02+FF+FF+00+AA+BB = 0x365, low byte 0x65, complement 0x9B. The 0xBB
    // that would fall at 0x10000 is dropped.
    ASSERT_TRUE(image.ParseHexLines({QStringLiteral(":02FFFF00AABB9B")}));
    EXPECT_EQ(image.Bytes()[0xFFFF], 0xAA) << "the byte above 0xFFFF is dropped";
}

TEST_F(FirmwareImageTest, LongLinesMakeTheFileInvalid)
{
    QStringList lines = ToIntelHexLines(data, 0x8000, 0x800F);
    // A 256-character record placed ahead of valid ones makes the whole file invalid.
    lines.prepend(u':' + QString(255, u'0'));
    EXPECT_FALSE(image.LoadFirmwareImage(WriteHex(QStringLiteral("long.hex"), lines), std::nullopt, {}));
    const QString crlf = dir.filePath(QStringLiteral("crlf.hex"));
    // CRLF endings and a last line with no newline are accepted; a missing file is not.
    ASSERT_TRUE(WriteWholeFile(crlf, ":0100000041BE\r\n:00000001FF"));
    EXPECT_TRUE(image.LoadFirmwareImage(crlf, std::nullopt, {}));
    EXPECT_FALSE(image.LoadFirmwareImage(dir.filePath(QStringLiteral("missing.hex")), std::nullopt, {}));
}

TEST_F(FirmwareImageTest, HeaderChecksCatchEachFault)
{
    ASSERT_TRUE(image.LoadFirmwareImage(QStringLiteral("x.hex"), QStringList(), data));
    // The header's version text reads 03.03, so 0x0304 does not match.
    EXPECT_FALSE(image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), 0x0304)) << "version text 03.03";
    EXPECT_FALSE(image.CheckFirmwareImage(QStringLiteral("RZ-5316-PK2741E"), 0x0303));
    EXPECT_FALSE(image.CheckFirmwareImage(QString(), 0x0303));

    // The little-endian end address word at 0x8004 is replaced by 0xF400 and then by 0x8000. Each
    // load succeeds, but each check is expected to fail.
    for (std::uint16_t end : {0xF400, 0x8000}) {
        std::vector<std::uint8_t> changed = data;
        changed[0x8004] = static_cast<std::uint8_t>(end & 0xFF);
        changed[0x8005] = static_cast<std::uint8_t>(end >> 8);
        ASSERT_TRUE(image.LoadFirmwareImage(QStringLiteral("x.hex"), QStringList(), changed));
        EXPECT_FALSE(image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), 0x0303)) << std::hex << end;
    }
    std::vector<std::uint8_t> changed = data;
    // One byte inside the application changes its sum, so only the application checksum check can
    // fail.
    ++changed[0x9000];
    ASSERT_TRUE(image.LoadFirmwareImage(QStringLiteral("x.hex"), QStringList(), changed));
    EXPECT_FALSE(image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), 0x0303)) << "application checksum";
    // A 64 KiB buffer of zeros is refused at load already.
    EXPECT_FALSE(image.LoadFirmwareImage(QStringLiteral("x.hex"), QStringList(), std::vector<std::uint8_t>(0x10000)));
}

TEST(ParseFirmwareFileName, ReadsVersionAndChecksum)
{
    struct Case
    {
        const char* name;
        bool ok;
        int version;
        int checksum;
    };
    // A name without the checksum part still parses and gives checksum −1. A failed parse sets
    // both outputs to −1, replacing the 7 set beforehand.
    const Case cases[] = {
        {"RZ-5316-PK2741D-220124-1.00-0303-AD2A.hex", true, 0x0303, 0xAD2A},
        {"RZ-5316-PK2741D-220124-1.00-0304-ad2a.HEX", true, 0x0304, 0xAD2A},
        {"RZ-5316-PK2741D-220124-1.00-0303.hex", true, 0x0303, -1},
        {"RZ-5316-PK2741D-220124-1.00-0303-AD2A.bin", false, -1, -1},
        {"XX-5316-PK2741D-220124-1.00-0303-AD2A.hex", false, -1, -1},
    };
    for (const Case& c : cases) {
        int version = 7;
        int checksum = 7;
        EXPECT_EQ(ParseFirmwareFileName(QString::fromLatin1(c.name), version, checksum), c.ok) << c.name;
        EXPECT_EQ(version, c.version) << c.name;
        EXPECT_EQ(checksum, c.checksum) << c.name;
    }
}

} // namespace
