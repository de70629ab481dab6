/*
 * Turns a HID report descriptor into one CollectionCaps per top-level collection. Run walks the
 * bytes item by item through ReadItem and hands each item to Take. Take keeps the global state
 * with its push/pop stack and the pending local usages. It opens a CollectionCaps when a top-level
 * collection starts and folds every Input, Output and Feature item into the open collection's
 * report lengths and ids. A truncated item, an End Collection with none open, a pop from an empty
 * stack or a collection still open at the end discards the whole result.
 */
#include "platform/hid/ReportDescriptor.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace j460::platform {
namespace {

// Item tags of report descriptors: the prefix byte shifted right by 2.
enum ItemPrefix : std::uint8_t {
    kMainInput = 0x20,
    kMainOutput = 0x24,
    kMainCollection = 0x28,
    kMainFeature = 0x2C,
    kMainEndCollection = 0x30,
    kGlobalUsagePage = 0x01,
    kGlobalReportSize = 0x1D,
    kGlobalReportId = 0x21,
    kGlobalReportCount = 0x25,
    kGlobalPush = 0x29,
    kGlobalPop = 0x2D,
    kLocalUsage = 0x02,
};

constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::uint32_t kConstantFlag = 0x01;
constexpr std::uint32_t kVariableFlag = 0x02;
// Caps a report's running bit count, which keeps its byte length well inside an int.
constexpr std::uint64_t kMaxReportBits = 1u << 20; // far beyond any real report

struct GlobalState
{
    std::uint16_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    // Stays 0 until a Report ID item appears, so a descriptor without ids counts every report
    // under id 0.
    std::uint8_t reportId = 0;
};

struct Item
{
    std::uint8_t tagAndType = 0; // prefix byte without its size bits
    std::uint32_t value = 0;
    // The number of data bytes after the prefix: 0, 1, 2 or 4.
    int dataSize = 0;
};

// Reads the item at offset; none when it runs past the end.
std::optional<Item> ReadItem(std::span<const std::uint8_t> bytes, std::size_t& offset)
{
    // The caller keeps offset below the size, so the prefix byte is always there.
    const std::uint8_t prefix = bytes[offset];
    if (prefix == kLongItemPrefix) {
        if (offset + 1 >= bytes.size())
            return std::nullopt;
        // A long item is the prefix, a data size byte, a tag byte and that many data bytes, and
        // the whole item is skipped.
        offset += 3 + bytes[offset + 1];
        if (offset > bytes.size())
            return std::nullopt;
        return Item{}; // long items are reserved: nothing to take from them
    }
    static constexpr int kSizes[4] = {0, 1, 2, 4};
    Item item;
    item.tagAndType = static_cast<std::uint8_t>(prefix >> 2);
    // The low two bits code the size, and code 3 means four bytes, not three.
    item.dataSize = kSizes[prefix & 3];
    if (offset + 1 + item.dataSize > bytes.size())
        return std::nullopt;
    // Data are little-endian: the bytes 0x34 0x12 give 0x1234.
    for (int i = 0; i < item.dataSize; ++i)
        item.value |= static_cast<std::uint32_t>(bytes[offset + 1 + i]) << (8 * i);
    offset += 1 + item.dataSize;
    return item;
}

std::optional<ReportType> MainReportType(std::uint8_t tag)
{
    switch (tag) {
    case kMainInput: return ReportType::Input;
    case kMainOutput: return ReportType::Output;
    case kMainFeature: return ReportType::Feature;
    default: return std::nullopt;
    }
}

class Parser
{
public:
    std::vector<CollectionCaps> Run(std::span<const std::uint8_t> bytes)
    {
        std::size_t offset = 0;
        while (offset < bytes.size()) {
            const std::optional<Item> item = ReadItem(bytes, offset);
            // Stops at the first truncated item or broken rule; ReadItem advances the offset
            // itself.
            if (!item || !Take(*item))
                return {};
        }
        // A collection left open means the descriptor was cut short.
        if (depth_ != 0)
            return {};
        return std::move(collections_);
    }

private:
    bool Take(const Item& item)
    {
        if (const std::optional<ReportType> type = MainReportType(item.tagAndType)) {
            AddField(*type, item.value);
            // Local usages apply only up to the next main item, so every main item clears them.
            usages_.clear();
            return true;
        }
        switch (item.tagAndType) {
        case kMainCollection:
            OpenCollection();
            usages_.clear();
            return true;
        case kMainEndCollection: usages_.clear(); return CloseCollection();
        case kGlobalUsagePage: global_.usagePage = static_cast<std::uint16_t>(item.value); return true;
        case kGlobalReportSize: global_.reportSize = item.value; return true;
        case kGlobalReportCount: global_.reportCount = item.value; return true;
        case kGlobalReportId: global_.reportId = static_cast<std::uint8_t>(item.value); return true;
        case kGlobalPush: stack_.push_back(global_); return true;
        case kGlobalPop: return PopGlobals();
        case kLocalUsage: usages_.push_back(FullUsage(item)); return true;
        // Other items, such as logical ranges and units, do not affect the caps.
        default: return true;
        }
    }

    // A four-byte usage names its page in the high half; a shorter one uses the current page.
    std::uint32_t FullUsage(const Item& item) const
    {
        // Example: on page 0x01, a one-byte usage 0x06 becomes 0x00010006.
        if (item.dataSize == 4)
            return item.value;
        return (static_cast<std::uint32_t>(global_.usagePage) << 16) | (item.value & 0xFFFF);
    }

    void OpenCollection()
    {
        // Only the outermost collection starts a new CollectionCaps, and its usage is the first
        // one declared before it; nested collections only raise the depth.
        if (depth_++ != 0)
            return;
        CollectionCaps caps;
        if (!usages_.empty()) {
            caps.usagePage = static_cast<std::uint16_t>(usages_.front() >> 16);
            caps.usage = static_cast<std::uint16_t>(usages_.front() & 0xFFFF);
        }
        collections_.push_back(caps);
        // Report sizes are summed per top-level collection, so the running totals start over here.
        reportBits_.clear();
    }

    bool CloseCollection()
    {
        if (depth_ == 0)
            return false;
        --depth_;
        return true;
    }

    bool PopGlobals()
    {
        if (stack_.empty())
            return false;
        global_ = stack_.back();
        stack_.pop_back();
        return true;
    }

    void AddField(ReportType type, std::uint32_t flags)
    {
        if (depth_ == 0 || collections_.empty())
            return; // fields outside a collection belong to no device
        CollectionCaps& caps = collections_.back();
        const int index = static_cast<int>(type);
        const std::uint8_t id = global_.reportId;
        // Fields of the same type and id add up, because one report can span several main items.
        std::uint64_t& bits = reportBits_[{index, id}];
        bits = std::min<std::uint64_t>(bits + std::uint64_t{global_.reportSize} * global_.reportCount, kMaxReportBits);
        caps.reportIds[index].set(id);
        // Example: 8-bit fields with count 7 and then count 1 give 64 bits, which is 8 bytes, plus
        // the id byte for 9.
        const int bytes = static_cast<int>((bits + 7) / 8) + 1;
        caps.reportByteLength[index] = std::max(caps.reportByteLength[index], bytes);
        // A value must be data rather than constant, variable, wider than one bit and have at
        // least one element, so single-bit buttons and padding do not count.
        const bool isValue = !(flags & kConstantFlag) && (flags & kVariableFlag) && global_.reportSize > 1
            && global_.reportCount > 0;
        if (isValue)
            caps.valueReportIds[index].set(id);
    }

    GlobalState global_;
    std::vector<GlobalState> stack_;
    std::vector<std::uint32_t> usages_;
    int depth_ = 0;
    std::vector<CollectionCaps> collections_;
    // Keyed by report type index and report id.
    std::map<std::pair<int, std::uint8_t>, std::uint64_t> reportBits_; // of the open collection
};

} // namespace

// Each call uses a fresh parser, so no state carries over between descriptors.
std::vector<CollectionCaps> ParseReportDescriptor(std::span<const std::uint8_t> descriptor)
{
    return Parser().Run(descriptor);
}

} // namespace j460::platform
