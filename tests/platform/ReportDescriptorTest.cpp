/*
 * Checks that ParseReportDescriptor turns raw HID report descriptor bytes into one CollectionCaps
 * per top-level collection. Each one carries its usage page and usage, a byte length for each
 * report type, and the report IDs that carry values. The inputs are hand-written descriptors, the
 * simulator's own vendor descriptor, damaged variants and oversized counts. Damage must give an
 * empty result, and huge counts must give a bounded length.
 */
#include "platform/hid/ReportDescriptor.h"
#include "sim/Descriptors.h"

#include <gtest/gtest.h>

#include <vector>

namespace j460::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A standard boot keyboard descriptor, as every USB keyboard carries one.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0,
};

// A keyboard's media-key interface: consumer control (report 2, one 16-bit
// usage array) and system control (report 3, three bits and padding).
const Bytes kConsumerControl = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0x03,
    0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0, 0x05, 0x01, 0x09, 0x80, 0xA1, 0x01, 0x85, 0x03, 0x15, 0x00, 0x25,
    0x01, 0x19, 0x81, 0x29, 0x83, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x95, 0x05, 0x81, 0x01, 0xC0,
};

// A vendor interface written the way vendors write them: 16-bit usage page
// and usage, globals pushed and popped, a two-byte report count.
const Bytes kVendor = {
    0x06, 0x19, 0xFF, 0x0A, 0x19, 0xFF, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x85, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, // input 8: 63 bytes
    0x85, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x91, 0x02,                   // output 8: 63 bytes
    0xA4, 0x85, 0x14, 0x95, 0x11, 0x09, 0x14, 0xB1, 0x02, 0xB4,       // feature 0x14: 17 bytes
    0x85, 0x42, 0x96, 0x04, 0x04, 0x09, 0x42, 0xB1, 0x02,             // feature 0x42: 1028 bytes
    0xC0,
};

// Passes the vector straight through; the simulator test below builds its argument from a pointer
// and a size instead.
std::vector<CollectionCaps> Parse(const Bytes& bytes)
{
    return ParseReportDescriptor(bytes);
}

TEST(ReportDescriptor, BootKeyboardHasButtonsButNoValues)
{
    const auto collections = Parse(kBootKeyboard);
    ASSERT_EQ(collections.size(), 1u);
    const CollectionCaps& keyboard = collections[0];
    EXPECT_EQ(keyboard.usagePage, 0x0001);
    EXPECT_EQ(keyboard.usage, 0x0006);
    // Lengths are kept per report type; a type the descriptor never declares gives 0.
    EXPECT_EQ(keyboard.ReportByteLength(ReportType::Input), 9);
    EXPECT_EQ(keyboard.ReportByteLength(ReportType::Output), 2);
    EXPECT_EQ(keyboard.ReportByteLength(ReportType::Feature), 0);
    // Report ID 0 stands for a report sent without an ID.
    EXPECT_TRUE(keyboard.UsesReportId(ReportType::Input, 0));
    EXPECT_FALSE(keyboard.HasValue(ReportType::Input, 0));
    EXPECT_FALSE(keyboard.HasValue(ReportType::Output, 0));
}

TEST(ReportDescriptor, ConsumerInterfaceIsTwoCollections)
{
    const auto collections = Parse(kConsumerControl);
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].usagePage, 0x000C);
    EXPECT_EQ(collections[0].usage, 0x0001);
    EXPECT_EQ(collections[0].ReportByteLength(ReportType::Input), 3);
    EXPECT_TRUE(collections[0].UsesReportId(ReportType::Input, 2));
    EXPECT_FALSE(collections[0].HasValue(ReportType::Input, 2)); // a usage array is no value
    EXPECT_EQ(collections[1].usagePage, 0x0001);
    EXPECT_EQ(collections[1].usage, 0x0080);
    EXPECT_EQ(collections[1].ReportByteLength(ReportType::Input), 2);
    // Report IDs are kept per collection: report 2 belongs to the first collection only.
    EXPECT_FALSE(collections[1].UsesReportId(ReportType::Input, 2));
}

TEST(ReportDescriptor, VendorInterfaceCountsLikeWindows)
{
    const auto collections = Parse(kVendor);
    ASSERT_EQ(collections.size(), 1u);
    const CollectionCaps& vendor = collections[0];
    EXPECT_EQ(vendor.usagePage, 0xFF19);
    EXPECT_EQ(vendor.usage, 0xFF19);
    // Each length includes the report ID byte: 63 data bytes give 64, and for features the longer
    // report, 1028 bytes, gives 1029.
    EXPECT_EQ(vendor.ReportByteLength(ReportType::Input), 64);
    EXPECT_EQ(vendor.ReportByteLength(ReportType::Output), 64);
    EXPECT_EQ(vendor.ReportByteLength(ReportType::Feature), 1029);
    EXPECT_TRUE(vendor.HasValue(ReportType::Input, 8));
    EXPECT_TRUE(vendor.HasValue(ReportType::Output, 8));
    EXPECT_TRUE(vendor.HasValue(ReportType::Feature, 0x14));
    EXPECT_TRUE(vendor.HasValue(ReportType::Feature, 0x42));
    // 0x14 is declared only as a feature report, so it has no input value.
    EXPECT_FALSE(vendor.HasValue(ReportType::Input, 0x14));
}

TEST(ReportDescriptor, SimulatedKeyboardCarriesEveryFeatureReport)
{
    const QByteArray descriptor = sim::VendorInterfaceDescriptor();
    // The simulator gives its descriptor as a QByteArray, reinterpreted here as unsigned bytes for
    // the parser.
    const auto collections = ParseReportDescriptor(
        {reinterpret_cast<const std::uint8_t*>(descriptor.constData()), static_cast<std::size_t>(descriptor.size())});
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0].ReportByteLength(ReportType::Input), 64);
    EXPECT_EQ(collections[0].ReportByteLength(ReportType::Output), 64);
    EXPECT_EQ(collections[0].ReportByteLength(ReportType::Feature), 1029);
    // Every feature report the simulator lists must be declared by its own descriptor.
    for (const sim::FeatureReportSize& report : sim::kFeatureReports)
        EXPECT_TRUE(collections[0].HasValue(ReportType::Feature, report.id)) << int(report.id);
}

TEST(ReportDescriptor, DamagedDescriptorsGiveNothing)
{
    Bytes truncated = kVendor;
    truncated.resize(truncated.size() - 3); // cut inside the last report count
    Bytes unclosed = kBootKeyboard;
    unclosed.resize(unclosed.size() - 1);
    Bytes popWithoutPush = kBootKeyboard;
    popWithoutPush.insert(popWithoutPush.begin(), 0xB4);
    Bytes endWithoutCollection = {0xC0};
    Bytes longItemPastEnd = {0xFE, 0x10, 0x00};
    // Each variant is a valid descriptor damaged in one way, or input that closes or ends too
    // early; each must give no collections at all, not a partial list.
    for (const Bytes& damaged : {truncated, unclosed, popWithoutPush, endWithoutCollection, longItemPastEnd})
        EXPECT_TRUE(Parse(damaged).empty());
    EXPECT_TRUE(Parse({}).empty());
}

TEST(ReportDescriptor, HugeCountsDoNotOverflow)
{
    // Report size 0xFFFFFFFF and count 0xFFFFFFFF: nonsense a device could still send.
    const Bytes huge = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF,
                        0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02, 0xC0};
    const auto collections = Parse(huge);
    ASSERT_EQ(collections.size(), 1u);
    // Only bounds are checked: the length must neither wrap to zero or below nor reach 1 MiB.
    EXPECT_GT(collections[0].ReportByteLength(ReportType::Input), 0);
    EXPECT_LT(collections[0].ReportByteLength(ReportType::Input), 1 << 20);
}

} // namespace
} // namespace j460::platform
