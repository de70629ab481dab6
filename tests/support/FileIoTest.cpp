#include "support/FileIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460;

TEST(FileIo, AnInterruptedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("macro.kol"));
    ASSERT_TRUE(WriteWholeFile(path, "old bytes"));
    {
        StagedFile save(path);
        ASSERT_TRUE(save.Write("new bytes, half way"));
        // Interrupted here: never committed.
    }
    EXPECT_EQ(ReadExactFile(path, 9), QByteArray("old bytes"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("macro.kol")}) << "no leftovers";

    ASSERT_TRUE(WriteWholeFile(path, "new"));
    EXPECT_EQ(ReadExactFile(path, 3), QByteArray("new"));
}

TEST(FileIo, ReadsOnlyFilesOfTheExactSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteWholeFile(path, "12345"));
    EXPECT_TRUE(ReadExactFile(path, 5));
    EXPECT_FALSE(ReadExactFile(path, 4));
    EXPECT_FALSE(ReadExactFile(path, 6));
    EXPECT_FALSE(ReadExactFile(dir.filePath(QStringLiteral("missing")), 5));
    EXPECT_FALSE(WriteWholeFile(dir.filePath(QStringLiteral("no/such/folder")), "x"));
}
