// j460-fuzz-seeds OUT [SKINS]: the first inputs of every fuzz target, made from
// the program's own data (the test firmware, default records, the emulator's
// descriptors, reports and wire messages, small pictures) and the INI files
// of a built skin folder. One folder per target under OUT.
#include "firmware/TestFirmware.h"
#include "macro/MacroStore.h"
#include "model/ProfileRecord.h"
#include "platform/hid/SimulatorWire.h"
#include "sim/Descriptors.h"
#include "sim/Keyboard.h"
#include "support/Checksum.h"
#include "support/FileIo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

using namespace j460;

namespace {

// Collects every seed under OUT, one subfolder per fuzz target, and remembers whether all writes
// went through.
class Seeds
{
public:
    explicit Seeds(QString out) : out_(std::move(out)) {}

    void Add(const QString& target, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(out_ + u'/' + target);
        // The write is evaluated before ok_, so a failed file does not stop later ones, and once
        // false ok_ stays false; the result of mkpath is not checked, and Ok() reports only the
        // writes.
        ok_ = WriteWholeFile(out_ + u'/' + target + u'/' + name, bytes) && ok_;
    }
    bool Ok() const { return ok_; }

private:
    QString out_;
    bool ok_ = true;
};

// Encodes the image into an in-memory buffer in the named format and returns those bytes;
// progressive asks the writer for a progressive scan, which only the progressive JPEG seed uses.
QByteArray Picture(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A 12 by 8 white picture with one line of seven pixels on row 3 (x from 2 to 8, red rising from
// 40 to 160 in steps of 20, blue 200), so the seeds stay a few hundred bytes and hold more than
// one colour.
QImage Sample()
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 2; x < 9; ++x)
        image.setPixel(x, 3, qRgb(20 * x, 0, 200));
    return image;
}

void AddHex(Seeds& seeds)
{
    const std::vector<std::uint8_t> firmware = MakeTestFirmwareData();
    // The header and the first records: enough for the image checks to start.
    QStringList lines = ToIntelHexLines(firmware, 0x8000, 0x80FF);
    seeds.Add(QStringLiteral("hex"), QString::fromLatin1(kTestFirmwareName), (lines.join(u'\n') + u'\n').toLatin1());
    // The first seed joins all lines with LF and ends with one; this one keeps only the first four
    // lines, joined with CRLF and with no line end after the last, so both line-end styles and an
    // unterminated last line reach SplitHexText.
    seeds.Add(QStringLiteral("hex"), QStringLiteral("crlf.hex"),
              (lines.mid(0, 4).join(QStringLiteral("\r\n"))).toLatin1());
}

void AddIni(Seeds& seeds, const QString& skins)
{
    // Two built-in seeds that exist even without SKINS: CRLF lines in the [Setting] section that
    // IniFuzzer writes back into, and LF lines with a [SCREEN] offset and [BUTTONPOS] entries that
    // its ReadControlLines parses, places and draws.
    seeds.Add(QStringLiteral("ini"), QStringLiteral("config_J460.ini"),
              "[Setting]\r\nActiveProfile=1\r\nActivePage=2\r\n");
    seeds.Add(QStringLiteral("ini"), QStringLiteral("control_lines.ini"),
              "[SCREEN]\nNormal=n.bmp\nOffsetX=5\n[BUTTONPOS]\na=Btn,ONCE,10,20,30,40\nb=Slant, 1,2,30,20,6,-3\n"
              "c=Text, 0,0,60,40,20,5,30,10\n");
    // Without a SKINS argument, arguments.value(2) in main is empty and only the two built-in
    // files are seeded.
    if (skins.isEmpty())
        return;
    // Every *.ini under the skin folder, subfolders included; the seed keeps only the file name,
    // so same-named files from different subfolders go to the same seed path.
    QDirIterator files(skins, {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // A file for which ReadFileUpTo, limited to 64 KiB, returns nothing is passed over and
        // leaves Ok() untouched.
        if (const auto bytes = ReadFileUpTo(path, 64 * 1024))
            seeds.Add(QStringLiteral("ini"), QFileInfo(path).fileName(), *bytes);
    }
}

void AddPictures(Seeds& seeds)
{
    const QImage image = Sample();
    // BMP at three depths (24-bit, 32-bit with alpha, 8-bit indexed) and JPEG as baseline,
    // progressive and greyscale, in separate "bmp" and "jpeg" folders, since the picture fuzzer
    // picks its decoder from J460_PICTURE_NAME, not from the bytes.
    seeds.Add(QStringLiteral("bmp"), QStringLiteral("24.bmp"),
              Picture(image.convertToFormat(QImage::Format_RGB888), "BMP"));
    seeds.Add(QStringLiteral("bmp"), QStringLiteral("32.bmp"),
              Picture(image.convertToFormat(QImage::Format_ARGB32), "BMP"));
    seeds.Add(QStringLiteral("bmp"), QStringLiteral("8.bmp"),
              Picture(image.convertToFormat(QImage::Format_Indexed8), "BMP"));
    seeds.Add(QStringLiteral("jpeg"), QStringLiteral("baseline.jpg"), Picture(image, "JPEG"));
    seeds.Add(QStringLiteral("jpeg"), QStringLiteral("progressive.jpg"), Picture(image, "JPEG", true));
    seeds.Add(QStringLiteral("jpeg"), QStringLiteral("grey.jpg"),
              Picture(image.convertToFormat(QImage::Format_Grayscale8), "JPEG"));
}

template <typename Image>
QByteArray Prefixed(char selector, const Image& image)
{
    // Puts the selector byte before the record's bytes; RecordFuzzer takes data[0] % 3, so
    // selector 0 reaches ImportProfile, 1 LoadMacroStore and 2 ImportMacroFile.
    const auto bytes = image.Bytes();
    return selector + QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void AddRecords(Seeds& seeds)
{
    // A default profile given a name and one text, so the seed carries non-default strings into
    // the descriptions ImportProfile builds for every mode and key.
    ProfileRecord profile = ProfileRecord::Default(0);
    profile.SetName(QStringLiteral("Game"));
    profile.SetText(0, 2, QStringLiteral("typed text"));
    profile.Seal();
    seeds.Add(QStringLiteral("records"), QStringLiteral("profile"), Prefixed(0, profile));

    MacroStoreImage store;
    AssignmentRecord macro = AssignmentRecord::Default();
    macro.SetName(QStringLiteral("Macro"));
    // Two macros, the first named and the second default, so the loop over Count() in
    // LoadMacroStore and its FindMacroByContent calls see more than one entry.
    store.SetCount(2);
    store.SetRecord(0, macro);
    store.SetRecord(1, AssignmentRecord::Default());
    store.Seal();
    seeds.Add(QStringLiteral("records"), QStringLiteral("macro.kol"), Prefixed(1, store));
    // Two zero bytes follow the single macro: ImportMacroFile seals to AssignmentRecord::kSize + 2
    // and writes the checksum into those last two bytes.
    seeds.Add(QStringLiteral("records"), QStringLiteral("one.macro"), Prefixed(2, macro) + QByteArray(2, '\0'));
}

void AddKeyboardSeeds(Seeds& seeds)
{
    seeds.Add(QStringLiteral("descriptor"), QStringLiteral("keyboard"), sim::KeyboardInterfaceDescriptor());
    seeds.Add(QStringLiteral("descriptor"), QStringLiteral("vendor"), sim::VendorInterfaceDescriptor());

    // An emulated keyboard built only for its settings memory and its state; neither is driven
    // further here.
    sim::Keyboard keyboard(sim::RealTimeScheduler(), QString());
    const auto settings = keyboard.Memory().SettingsRegion();
    QByteArray settingsReport("\x08\x01", 2);
    settingsReport.append(reinterpret_cast<const char*>(settings.data()), static_cast<qsizetype>(settings.size()));
    // Each report is cut or padded with zeros to 64 bytes, InputReportFuzzer's kReportBytes, so
    // the three joined reports land one per step of its loop: bytes 0 to 63, 64 to 127 and 128 to
    // 191.
    settingsReport.resize(64, '\0');
    QByteArray keyAction("\x08\x11\x03", 3);
    keyAction.resize(64, '\0');
    QByteArray changed("\x08\x72", 2);
    changed.resize(64, '\0');
    seeds.Add(QStringLiteral("input"), QStringLiteral("reports"), settingsReport + keyAction + changed);

    platform::WireMessage state;
    state.type = platform::WireType::State;
    state.state = keyboard.State();
    platform::WireMessage write;
    write.type = platform::WireType::Write;
    write.sequence = 7;
    write.interfaceIndex = 1;
    write.bytes = QByteArray("\x08\x01", 2);
    platform::WireMessage result;
    result.type = platform::WireType::Result;
    // The result carries the same sequence, 7, as the write before it.
    result.sequence = 7;
    result.ok = true;
    result.count = 64;
    // The leading byte 15 is WireFuzzer's piece selector: 1 + 15 % 64 gives pieces of 16 bytes, so
    // the three messages after it reach the decoder 16 bytes at a time.
    seeds.Add(QStringLiteral("wire"), QStringLiteral("session"),
              QByteArray(1, 15) + EncodeWireMessage(state) + EncodeWireMessage(write) + EncodeWireMessage(result));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // OUT is required and SKINS optional; any other count prints the usage and exits with 2.
    if (arguments.size() < 2 || arguments.size() > 3) {
        QTextStream(stderr) << "usage: j460-fuzz-seeds OUT [SKINS]\n";
        return 2;
    }
    Seeds seeds(arguments[1]);
    AddHex(seeds);
    AddIni(seeds, arguments.value(2));
    AddPictures(seeds);
    AddRecords(seeds);
    AddKeyboardSeeds(seeds);
    // Every group of seeds is attempted; the exit is 1 if any file failed to write, else 0.
    return seeds.Ok() ? 0 : 1;
}
