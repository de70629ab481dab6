#pragma once

#include "model/ProfileRecord.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace j460 {

inline constexpr char kModelIniFile[] = "config_J460.ini";
inline constexpr char kProfileFileExtension[] = ".J460";

// "Default1.J460" .. "Default5.J460" in the configuration folder, for n 0..4.
QString ProfileFilePath(const QString& configFolder, int n);
// "config_J460.ini" and the five profile files' names.
QStringList ModelFileNames();

// A profile file is taken only whole: exactly one record with a good checksum.
std::optional<ProfileRecord> ReadProfileFile(const QString& path);
// The same from a profile file's bytes.
std::optional<ProfileRecord> ProfileFromFileBytes(QByteArrayView bytes);
// Writes the record with its checksum made anew.
bool WriteProfileFile(const QString& path, ProfileRecord record);

// The five profiles of the keyboard and their files.
class ProfileStore
{
public:
    explicit ProfileStore(QString configFolder);

    const QString& ConfigFolder() const { return configFolder_; }
    ProfileRecord& Profile(int n) { return profiles_[static_cast<std::size_t>(n)]; }
    const ProfileRecord& Profile(int n) const { return profiles_[static_cast<std::size_t>(n)]; }

    // n in 0..4, or negative for all five; above 4 nothing happens.
    void DefaultProfile(int n);
    // Profile n's settings, keys and repeat back to the defaults; its name
    // and bound program belong to the profile manager and stay.
    void DefaultSettings(int n);
    // Reads the files; a missing or damaged one is replaced by the defaults
    // and written back.
    void LoadProfiles(int n);
    // Creates the folder when missing and writes each file whole; a file that
    // cannot be written is skipped.
    void SaveProfiles(int n);
    // Region checksums, key blocks from the assignments, record checksums.
    void SealProfiles();

    // Writes profile n to any path; false when the file could not be written.
    bool ExportProfile(int n, const QString& path);
    // Takes a whole, intact profile file's bytes as profile n; false changes nothing.
    bool ImportProfile(int n, QByteArrayView fileBytes);

    // False for the model's own profile files, which are never imported from
    // or exported to.
    bool IsForeignProfilePath(const QString& path) const;

    // Deletes "config_J460.ini" and the five profile files.
    void DeleteSettingsFiles() const;

private:
    template <typename Action>
    void ForProfiles(int n, Action action);

    QString configFolder_;
    std::array<ProfileRecord, kProfiles> profiles_;
};

// An INI integer as the model reads it: the default when the file is missing;
// a missing or empty key is written back with the default; a value that is
// not a number reads as the default. Hexadecimal values are written "%04X".
int ReadIniInt(const QString& file, const QString& section, const QString& key, int fallback, bool hex);
bool WriteIniInt(const QString& file, const QString& section, const QString& key, int value, bool hex);

inline constexpr int kModelPageCount = 3;
inline constexpr int kAssignmentPage = 2;

// "ActiveProfile" and "ActivePage" of "config_J460.ini", out-of-range values
// replaced by 0 and the assignment page.
int ReadActiveProfile(const QString& configFolder);
int ReadActivePage(const QString& configFolder);
void WriteActiveProfileAndPage(const QString& configFolder, int profile, int page);

// "KeyboardBehind" of "config_J460.ini": set while the active profile's file
// holds what the keyboard has not taken yet (an import or a commit that did
// not reach it). The next connection then writes the file to the keyboard
// instead of taking the keyboard's older copy over it.
inline constexpr char kKeyboardBehindKey[] = "KeyboardBehind";
bool ReadKeyboardBehind(const QString& configFolder);
void WriteKeyboardBehind(const QString& configFolder, bool behind);

} // namespace j460
