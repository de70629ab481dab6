/*
 * Moves profile records between the five in-memory slots of ProfileStore and the files
 * Default1.J460 to Default5.J460, and reads and writes the model's integers in config_J460.ini. A
 * file becomes a record only when its size and record checksum match; after that, oversized event
 * counts are cut and the record is resealed. Each write seals the record checksum first, so the
 * slot and the file agree. Paths are built by plain concatenation, so the folder string must end
 * in a separator for the files to land inside it.
 */
#include "model/ProfileStore.h"

#include "support/FileIo.h"
#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace j460 {
namespace {

const QString kSettingSection = QStringLiteral("Setting");

QByteArrayView AsView(const ProfileRecord& record)
{
    return {record.Bytes().data(), static_cast<qsizetype>(record.Bytes().size())};
}

QString ModelIniPath(const QString& configFolder)
{
    return configFolder + QString::fromLatin1(kModelIniFile);
}

} // namespace

// For folder "cfg/" and n = 2 this gives "cfg/Default3.J460".
QString ProfileFilePath(const QString& configFolder, int n)
{
    return configFolder + QStringLiteral("Default%1").arg(n + 1) + QString::fromLatin1(kProfileFileExtension);
}

QStringList ModelFileNames()
{
    QStringList names{QString::fromLatin1(kModelIniFile)};
    for (int n = 0; n < kProfiles; ++n)
        names.append(ProfileFilePath(QString(), n));
    return names;
}

std::optional<ProfileRecord> ReadProfileFile(const QString& path)
{
    const auto bytes = ReadExactFile(path, ProfileRecord::kSize);
    return bytes ? ProfileFromFileBytes(*bytes) : std::nullopt;
}

std::optional<ProfileRecord> ProfileFromFileBytes(QByteArrayView bytes)
{
    if (bytes.size() != static_cast<qsizetype>(ProfileRecord::kSize))
        return std::nullopt;
    ProfileRecord record;
    record.Assign({reinterpret_cast<const std::uint8_t*>(bytes.data()), ProfileRecord::kSize});
    if (!record.ChecksumValid())
        return std::nullopt;
    // This runs only after the checksum holds. Cutting may reseal the record, so the returned
    // record can differ from the file's bytes.
    record.CutEventCountsToRoom();
    return record;
}

bool WriteProfileFile(const QString& path, ProfileRecord record)
{
    // Sealing the by-value copy leaves the caller's record as it was.
    record.SealRecord();
    return WriteWholeFile(path, AsView(record));
}

ProfileStore::ProfileStore(QString configFolder) : configFolder_(std::move(configFolder))
{
    // All five slots start as defaults without touching any file, until LoadProfiles reads them.
    DefaultProfile(-1);
}

template <typename Action>
void ProfileStore::ForProfiles(int n, Action action)
{
    if (n >= kProfiles)
        return;
    // A negative n runs 0..4 and an n in 0..4 runs only n; for n = 2 the loop starts and ends at
    // 2.
    for (int i = n < 0 ? 0 : n; i <= (n < 0 ? kProfiles - 1 : n); ++i)
        action(i);
}

void ProfileStore::DefaultProfile(int n)
{
    ForProfiles(n, [this](int i) { Profile(i) = ProfileRecord::Default(i); });
}

void ProfileStore::DefaultSettings(int n)
{
    ForProfiles(n, [this](int i) {
        ProfileRecord record = ProfileRecord::Default(i);
        // The whole name and path areas are copied byte for byte, unused tail included, over the
        // fresh defaults.
        std::ranges::copy(Profile(i).NameArea(), record.NameArea().begin());
        std::ranges::copy(Profile(i).PathArea(), record.PathArea().begin());
        Profile(i) = record;
    });
}

void ProfileStore::LoadProfiles(int n)
{
    ForProfiles(n, [this](int i) {
        if (const auto record = ReadProfileFile(ProfileFilePath(configFolder_, i))) {
            Profile(i) = *record;
            return;
        }
        // Defaulting and saving only this index means a missing file is created and a damaged one
        // is overwritten with defaults.
        DefaultProfile(i);
        SaveProfiles(i);
    });
}

void ProfileStore::SaveProfiles(int n)
{
    // The result of mkdir is not checked. An existing folder needs nothing, and a folder that
    // cannot be made shows only as writes that fail, whose results are not checked either.
    QDir().mkdir(configFolder_);
    ForProfiles(n, [this](int i) {
        // Sealing the stored record too keeps the slot's checksum equal to the file's.
        Profile(i).SealRecord();
        WriteProfileFile(ProfileFilePath(configFolder_, i), Profile(i));
    });
}

void ProfileStore::SealProfiles()
{
    for (ProfileRecord& record : profiles_)
        record.Seal();
}

bool ProfileStore::ExportProfile(int n, const QString& path)
{
    Profile(n).SealRecord();
    return WriteProfileFile(path, Profile(n));
}

bool ProfileStore::ImportProfile(int n, QByteArrayView fileBytes)
{
    const auto record = ProfileFromFileBytes(fileBytes);
    if (!record)
        return false;
    Profile(n) = *record;
    return true;
}

bool ProfileStore::IsForeignProfilePath(const QString& path) const
{
    for (int i = 0; i < kProfiles; ++i) {
        // The comparison is an exact string match against the five built paths.
        if (path == ProfileFilePath(configFolder_, i))
            return false;
    }
    return true;
}

void ProfileStore::DeleteSettingsFiles() const
{
    QFile::remove(ModelIniPath(configFolder_));
    for (int i = 0; i < kProfiles; ++i)
        QFile::remove(ProfileFilePath(configFolder_, i));
}

int ReadIniInt(const QString& file, const QString& section, const QString& key, int fallback, bool hex)
{
    // A missing file gives the fallback without creating the file.
    if (!QFileInfo::exists(file))
        return fallback;
    const QString text = IniFile::Load(file).ReadString(section, key, QString());
    if (text.isEmpty()) {
        WriteIniInt(file, section, key, fallback, hex);
        return fallback;
    }
    bool ok = false;
    // With hex set, "00FF" reads as 255. Text that does not parse gives the fallback and is left
    // in the file.
    const int value = text.toInt(&ok, hex ? 16 : 10);
    return ok ? value : fallback;
}

bool WriteIniInt(const QString& file, const QString& section, const QString& key, int value, bool hex)
{
    // Hex values are padded to four digits: 255 becomes "00FF".
    const QString text = hex ? QString::asprintf("%04X", value) : QString::number(value);
    return WriteIniString(file, section, key, text);
}

int ReadActiveProfile(const QString& configFolder)
{
    const int profile = ReadIniInt(ModelIniPath(configFolder), kSettingSection, QStringLiteral("ActiveProfile"), 0,
                                   false);
    return profile < 0 || profile >= kProfiles ? 0 : profile;
}

int ReadActivePage(const QString& configFolder)
{
    const int page = ReadIniInt(ModelIniPath(configFolder), kSettingSection, QStringLiteral("ActivePage"),
                                kAssignmentPage, false);
    // Any page outside 0..2 falls back to kAssignmentPage, which is 2.
    return page < 0 || page >= kModelPageCount ? kAssignmentPage : page;
}

void WriteActiveProfileAndPage(const QString& configFolder, int profile, int page)
{
    WriteIniInt(ModelIniPath(configFolder), kSettingSection, QStringLiteral("ActiveProfile"), profile, false);
    WriteIniInt(ModelIniPath(configFolder), kSettingSection, QStringLiteral("ActivePage"), page, false);
}

// Written only when it changes, so that a keyboard that keeps up leaves the
// file alone.
bool ReadKeyboardBehind(const QString& configFolder)
{
    return IniFile::Load(ModelIniPath(configFolder))
               .ReadInteger(kSettingSection, QString::fromLatin1(kKeyboardBehindKey), 0)
        != 0;
}

void WriteKeyboardBehind(const QString& configFolder, bool behind)
{
    // A missing key reads as 0, so setting false on a file without the key writes nothing.
    if (ReadKeyboardBehind(configFolder) != behind)
        WriteIniInt(ModelIniPath(configFolder), kSettingSection, QString::fromLatin1(kKeyboardBehindKey),
                    behind ? 1 : 0, false);
}

} // namespace j460
