#pragma once

#include <QLoggingCategory>

#include <cstdint>

namespace j460 {

Q_DECLARE_LOGGING_CATEGORY(lcModel)

// Output commands of the keyboard (report 8, parameter 0).
inline constexpr std::uint8_t kCommandReadSettings = 0x01; // answered with its settings
inline constexpr std::uint8_t kCommandBeginWrite = 0x02;   // before the region writes of a full write
inline constexpr std::uint8_t kCommandEndWrite = 0x07;     // after them
inline constexpr std::uint8_t kCommandBeginLiveChange = 0x21;
inline constexpr std::uint8_t kCommandEndLiveChange =
    0x22; // payload 0, then 1 when the shown profile is not the active one
inline constexpr std::uint8_t kCommandPrepareRead = 0x23;
inline constexpr std::uint8_t kCommandFactoryReset = 0x71;

// Codes of the keyboard's input reports (data byte 0).
inline constexpr std::uint8_t kReportSettings = 0x01;
inline constexpr std::uint8_t kReportKeyAction = 0x11;
inline constexpr std::uint8_t kReportSettingsChanged = 0x72;

// Feature report with the settings block and its checksum.
inline constexpr std::uint8_t kSettingsFeatureReport = 0x14;

// Addresses of the three regions in the keyboard's memory.
inline constexpr std::uint16_t kSettingsAddress = 0x000;
inline constexpr std::uint16_t kRemapAddress = 0x100;
inline constexpr std::uint16_t kKeyBlocksAddress = 0x300;

// Kinds of live change, and their bits in the pending set.
inline constexpr int kLiveChangeSettings = 0;
inline constexpr int kLiveChangeUserLighting = 1;

} // namespace j460
