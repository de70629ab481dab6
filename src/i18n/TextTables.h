#pragma once

#include <span>
#include <string_view>

namespace j460 {

// Every list holds the same entries in the same order; entry N of one list is
// entry N of the others in that list's language (UTF-8).
inline constexpr int kTextCount = 294;
using TextList = std::span<const std::string_view, kTextCount>;

extern const TextList kEnglishTexts;
extern const TextList kSimplifiedChineseTexts;
extern const TextList kTraditionalChineseTexts;

} // namespace j460
