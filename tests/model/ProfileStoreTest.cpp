/*
 * Tests for the profile store against a temporary config folder. They cover file naming and size,
 * replacing damaged files with defaults, export/import round trips and foreign-path detection.
 * They also check reading and writing the active profile and page in the model ini, hex integers,
 * and deleting the model's files.
 */
#include "model/ProfileStore.h"

#include "support/FileIo.h"
#include "support/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// Each test gets a fresh temporary folder. dir is declared before store, so Folder() is valid when
// store is built from it.
class ProfileStoreTest : public testing::Test
{
protected:
    QByteArray FileBytes(const QString& path) const
    {
        QFile file(path);
        // An unreadable file gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString Folder() const { return dir.path() + QStringLiteral("/config/"); }

    QTemporaryDir dir;
    ProfileStore store{Folder()};
};

TEST_F(ProfileStoreTest, FilesAreNamedByNumber)
{
    // File numbers are the profile index plus one.
    EXPECT_EQ(ProfileFilePath(QStringLiteral("/c/"), 0), QStringLiteral("/c/Default1.J460"));
    EXPECT_EQ(ProfileFilePath(QStringLiteral("/c/"), 4), QStringLiteral("/c/Default5.J460"));
}

TEST_F(ProfileStoreTest, DamagedFilesAreReplacedByDefaultsAndRewritten)
{
    store.Profile(1).SetName(QStringLiteral("Mine"));
    store.SaveProfiles(-1);
    const QString path = ProfileFilePath(Folder(), 1);
    const QByteArray good = FileBytes(path);
    // A saved profile file is exactly 75418 bytes.
    ASSERT_EQ(good.size(), 75418);

    QByteArray offByOne = good;
    offByOne[75417] = char(offByOne[75417] + 1);
    // The three damaged files are one byte short, one byte long, and one with a changed last byte.
    // Each load must discard profile 1's edits for the PROFILE2 defaults and rewrite a full,
    // readable file.
    for (const QByteArray& damaged : {good.left(75417), good + 'x', offByOne}) {
        ASSERT_TRUE(WriteWholeFile(path, damaged));
        store.Profile(1).SetName(QStringLiteral("Changed"));
        store.LoadProfiles(1);
        EXPECT_EQ(store.Profile(1).Name(), QStringLiteral("PROFILE2"));
        EXPECT_EQ(FileBytes(path).size(), 75418);
        EXPECT_TRUE(ReadProfileFile(path));
    }

    ASSERT_TRUE(WriteWholeFile(path, good));
    // With the good bytes back, loading restores the saved name.
    store.LoadProfiles(-1);
    EXPECT_EQ(store.Profile(1).Name(), QStringLiteral("Mine"));
}

TEST_F(ProfileStoreTest, ExportThenImportIsByteIdentical)
{
    store.Profile(0).SetName(QStringLiteral("Raid"));
    store.Profile(0).SetText(2, 3, QStringLiteral("gg wp"));
    const QString exported = dir.filePath(QStringLiteral("raid.J460"));
    ASSERT_TRUE(store.ExportProfile(0, exported));
    const ProfileRecord before = store.Profile(0);
    ASSERT_TRUE(store.ImportProfile(3, FileBytes(exported)));
    EXPECT_EQ(store.Profile(3), before);
    // Exporting into a folder that does not exist fails.
    EXPECT_FALSE(store.ExportProfile(0, dir.filePath(QStringLiteral("missing/raid.J460"))));

    EXPECT_FALSE(store.ImportProfile(3, FileBytes(exported).left(100)));
    EXPECT_EQ(store.Profile(3), before) << "a rejected file changes nothing";
}

TEST_F(ProfileStoreTest, OwnProfileFilesAreNotForeign)
{
    EXPECT_FALSE(store.IsForeignProfilePath(ProfileFilePath(Folder(), 1)));
    // A file with an own profile's name but in another folder is foreign.
    EXPECT_TRUE(store.IsForeignProfilePath(dir.filePath(QStringLiteral("Default2.J460"))));
}

TEST_F(ProfileStoreTest, ActiveProfileAndPageFollowTheirRules)
{
    const QString ini = Folder() + QString::fromLatin1(kModelIniFile);
    // With no ini, the active profile reads as 0 and nothing is created.
    EXPECT_EQ(ReadActiveProfile(Folder()), 0) << "no file";
    EXPECT_FALSE(QFile::exists(ini)) << "nothing written without a file";

    store.SaveProfiles(-1);
    struct Case
    {
        const char* text;
        int profile;
        int page;
    };
    // Profiles 7, -1 and x read as 0. Pages -1 and 3 read as 2, while 0 and 1 stand.
    const Case cases[] = {
        {"[Setting]\nActiveProfile=3\nActivePage=1\n", 3, 1},
        {"[Setting]\nActiveProfile=7\nActivePage=-1\n", 0, 2},
        {"[Setting]\nActiveProfile=-1\nActivePage=3\n", 0, 2},
        {"[Setting]\nActiveProfile=x\nActivePage=0\n", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(ini, c.text));
        EXPECT_EQ(ReadActiveProfile(Folder()), c.profile) << c.text;
        EXPECT_EQ(ReadActivePage(Folder()), c.page) << c.text;
    }

    ASSERT_TRUE(WriteWholeFile(ini, "[Setting]\nActiveProfile=4\n"));
    // A missing ActivePage reads as 2.
    EXPECT_EQ(ReadActivePage(Folder()), 2);
    EXPECT_EQ(IniFile::Load(ini).ReadString(QStringLiteral("Setting"), QStringLiteral("ActivePage"), {}),
              QStringLiteral("2"))
        << "a missing key is written back";

    WriteActiveProfileAndPage(Folder(), 2, 0);
    EXPECT_EQ(ReadActiveProfile(Folder()), 2);
    EXPECT_EQ(ReadActivePage(Folder()), 0);
}

TEST_F(ProfileStoreTest, IniIntegersInHex)
{
    const QString ini = Folder() + QStringLiteral("x.ini");
    store.SaveProfiles(0);
    // With the hex flag, 0x1A2 is written as the four digits 01A2 and read back as hex.
    ASSERT_TRUE(WriteIniInt(ini, QStringLiteral("S"), QStringLiteral("K"), 0x1A2, true));
    EXPECT_EQ(IniFile::Load(ini).ReadString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("01A2"));
    EXPECT_EQ(ReadIniInt(ini, QStringLiteral("S"), QStringLiteral("K"), 0, true), 0x1A2);
}

TEST_F(ProfileStoreTest, DeletingRemovesTheModelsFiles)
{
    store.SaveProfiles(-1);
    WriteActiveProfileAndPage(Folder(), 0, 2);
    // Deletion removes both the profile files and the model ini.
    store.DeleteSettingsFiles();
    EXPECT_FALSE(QFile::exists(ProfileFilePath(Folder(), 0)));
    EXPECT_FALSE(QFile::exists(Folder() + QString::fromLatin1(kModelIniFile)));
}

} // namespace
