/*
 * Tests LightSyncStore loading and saving. A missing or damaged file is replaced by the exact
 * default bytes, and the default record is used. A file written by SaveLightSync is read back by a
 * fresh store in the same folder.
 */
#include "app/LightSyncData.h"

#include "support/FileIo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// The exact 50 bytes that LoadLightSync writes when it replaces a file.
const QByteArray kDefaultFile = QByteArray::fromHex("01000303"
                                                    "00000000"
                                                    "0000ff00"
                                                    "ff000000"
                                                    "ff7f0000"
                                                    "ffff0000"
                                                    "00ff0000"
                                                    "0000ff00"
                                                    "00ffff00"
                                                    "ff00ff00"
                                                    "ffffff00"
                                                    "00000000"
                                                    "f064");

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty, which never equals kDefaultFile.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LightSyncData, DamagedFilesAreReplacedByTheDefaultFile)
{
    QTemporaryDir dir;
    LightSyncStore store(dir.path() + u'/');
    store.LoadLightSync();
    EXPECT_EQ(ReadFile(store.FilePath()), kDefaultFile) << "a missing file is written";

    QByteArray changed = kDefaultFile;
    changed[0] = 2;
    // Three damaged forms: one byte short (49 of 50), one byte extra, and the first byte changed
    // to 2. Each is rewritten to the default file.
    for (const QByteArray& damaged : {kDefaultFile.left(49), kDefaultFile + 'x', changed}) {
        ASSERT_TRUE(WriteWholeFile(store.FilePath(), damaged));
        store.LoadLightSync();
        EXPECT_EQ(ReadFile(store.FilePath()), kDefaultFile);
        EXPECT_EQ(store.Saved(), LightSyncRecord::Default());
    }
}

TEST(LightSyncData, AGoodFileIsTakenAsItIs)
{
    QTemporaryDir dir;
    LightSyncStore store(dir.path() + u'/');
    LightSyncRecord record = LightSyncRecord::Default();
    record.SetEffect(3);
    record.SetDeviceGroups(1);
    store.SetSaved(record);
    ASSERT_TRUE(store.SaveLightSync());

    // A second store proves the values came from the file and not from memory.
    LightSyncStore again(dir.path() + u'/');
    again.LoadLightSync();
    EXPECT_EQ(again.Saved().Effect(), 3);
    EXPECT_EQ(again.Saved().DeviceGroups(), 1u);
}

} // namespace
