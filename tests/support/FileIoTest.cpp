#include "support/FileIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(FileIo, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.hex"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO blocks the open until a writer comes; a device never ends or reports size 0.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), dir.path()}) {
        EXPECT_FALSE(ReadFileUpTo(path, 1 << 20)) << path.toStdString();
        EXPECT_FALSE(ReadExactFile(path, 0)) << path.toStdString();
        QFile file(path);
        EXPECT_FALSE(OpenRegularFile(file)) << path.toStdString();
    }
}

TEST(FileIo, ReadsFilesUpToTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteWholeFile(path, "12345"));
    EXPECT_EQ(ReadFileUpTo(path, 5), QByteArray("12345"));
    EXPECT_FALSE(ReadFileUpTo(path, 4));
    ASSERT_TRUE(WriteWholeFile(path, ""));
    EXPECT_EQ(ReadFileUpTo(path, 5), QByteArray());
}
