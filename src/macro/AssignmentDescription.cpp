/*
 * Turns an assignment record into a short text for the key-assignment menu, chosen by the block's
 * kind. A mouse fire block gives a button text by id, a combination joins its modifier names and
 * the key at event word 4 with "+", a key fire block names its first event, and a macro shows the
 * record's name. Key names come from the event's usage code, with the consumer flag added for
 * consumer-page events, so the one code lookup keeps the two pages apart.
 */
#include "macro/AssignmentDescription.h"

#include "support/KeyNames.h"

#include <QStringList>

namespace j460 {
namespace {

// Lies above the 12 bits that Code() returns, so the flag never overlaps a usage code.
constexpr std::uint16_t kConsumerCodeFlag = 0x8000;
constexpr int kCombinationKeyWord = 4;
constexpr int kFirstMouseButtonText = 102; // "LB Click", "RB Click", "MB Click"
constexpr int kMouseButtonBits[] = {1, 2, 4};

QString DescribeCombination(const AssignmentRecord& record)
{
    QStringList parts;
    // A record marked single key shows no modifiers, whatever its modifier bytes say.
    if (!record.SingleKey()) {
        for (int i = 0; i < 4; ++i) {
            if (record.Modifier(i))
                parts << QLatin1String(kModifierNames[i]);
        }
    }
    const ActionBlock block = record.Block();
    // A block with five events or fewer has no key word, so the text is the modifiers alone, or
    // empty.
    if (block.EventCount() > kCombinationKeyWord) {
        const QString key = KeyNameOfWord(block.Event(kCombinationKeyWord));
        if (!key.isEmpty())
            parts << key;
    }
    return parts.join(u'+');
}

} // namespace

QString KeyNameOfWord(EventWord word)
{
    const bool consumer = word.Source() == EventWord::Device::Consumer;
    return KeyNameOfCode(static_cast<std::uint16_t>(word.Code() | (consumer ? kConsumerCodeFlag : 0))).name;
}

int MouseButtonBit(int choice)
{
    // Choices 1 and 2 give bits 2 and 4; any other value gives bit 1. For example,
    // MouseButtonBit(2) is 4 and MouseButtonBit(7) is 1.
    return choice >= 1 && choice <= 2 ? kMouseButtonBits[choice] : kMouseButtonBits[0];
}

int MouseButtonChoiceOfWord(EventWord word)
{
    // Bit 2 is tested first, so a word with both bits gives choice 1 and a word with neither gives
    // 0.
    if (word.Value() & kMouseButtonBits[1])
        return 1;
    return (word.Value() & kMouseButtonBits[2]) ? 2 : 0;
}

int MouseButtonText(int choice)
{
    // Choices 0..2 give texts 102..104; the value is not range-checked here.
    return kFirstMouseButtonText + choice;
}

QString DescribeAssignment(const AssignmentRecord& record, const std::function<QString(int)>& textById)
{
    const ActionBlock block = record.Block();
    // Kind() masks off the repeat-until-pressed bit, so a repeating block is described like its
    // plain kind.
    switch (block.Kind()) {
    case kMouseFireKind:
        // A block without events falls back to choice 0.
        return textById(MouseButtonText(block.EventCount() > 0 ? MouseButtonChoiceOfWord(block.Event(0)) : 0));
    case kCombinationKind: return DescribeCombination(record);
    case kKeyFireKind: return block.EventCount() > 0 ? KeyNameOfWord(block.Event(0)) : QString();
    case ActionBlock::kMacroKind: return record.Name();
    default: return {};
    }
}

} // namespace j460
