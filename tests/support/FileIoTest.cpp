/*
 * Exercises the file helpers: staged saves that replace the target only when committed, whole-file
 * writes, reads that demand an exact size or stay under a limit, refusal of anything but a regular
 * file, and removal of stale staged copies. Each test works in its own QTemporaryDir, and the
 * special-file test uses POSIX mkfifo, Unix sockets and stat.
 */
#include "support/FileIo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace j460;

TEST(FileIo, AnInterruptedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("macro.kol"));
    ASSERT_TRUE(WriteWholeFile(path, "old bytes"));
    {
        // Destroyed without a commit: the target keeps its old bytes and no staged copy stays in
        // the folder.
        StagedFile save(path);
        ASSERT_TRUE(save.Write("new bytes, half way"));
        // Interrupted here: never committed.
    }
    EXPECT_EQ(ReadExactFile(path, 9), QByteArray("old bytes"));
    // Only plain files are listed, so any staged copy left behind would show up here.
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
    // A file one byte shorter or longer than asked for is refused, as is a missing file.
    EXPECT_FALSE(ReadExactFile(path, 4));
    EXPECT_FALSE(ReadExactFile(path, 6));
    EXPECT_FALSE(ReadExactFile(dir.filePath(QStringLiteral("missing")), 5));
    // Writing into a folder that does not exist fails; the folder is not created.
    EXPECT_FALSE(WriteWholeFile(dir.filePath(QStringLiteral("no/such/folder")), "x"));
}

TEST(FileIo, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.hex"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socket = dir.filePath(QStringLiteral("socket.hex"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socket).constData(), sizeof(address.sun_path) - 1);
    // Binding creates the socket's file in the temporary folder.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // A FIFO blocks the open until a writer comes; a device never ends or
    // reports size 0. Devices only where they are devices: a build machine's
    // /dev may hold plain files.
    QStringList paths{fifo, socket, dir.path()};
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        struct stat status
        {};
        if (::stat(device, &status) == 0 && S_ISCHR(status.st_mode))
            paths << QLatin1String(device);
    }
    for (const QString& path : paths) {
        // Each path must be refused without blocking; the exact read asks for 0 bytes so that a
        // device or FIFO reporting size 0 is still refused.
        EXPECT_FALSE(ReadFileUpTo(path, 1 << 20)) << path.toStdString();
        EXPECT_FALSE(ReadExactFile(path, 0)) << path.toStdString();
        QFile file(path);
        EXPECT_FALSE(OpenRegularFile(file)) << path.toStdString();
    }
    ::close(listener);
}

TEST(FileIo, ReadsFilesUpToTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteWholeFile(path, "12345"));
    // The limit is inclusive: 5 bytes read at limit 5 but are refused at limit 4, and an empty
    // file reads as an empty byte array.
    EXPECT_EQ(ReadFileUpTo(path, 5), QByteArray("12345"));
    EXPECT_FALSE(ReadFileUpTo(path, 4));
    ASSERT_TRUE(WriteWholeFile(path, ""));
    EXPECT_EQ(ReadFileUpTo(path, 5), QByteArray());
}

TEST(FileIo, OnlyStaleStagedCopiesOfTheGivenNamesAreRemoved)
{
    QTemporaryDir dir;
    // Writes a file and, when old, sets its modification time 60 seconds back, which the test
    // expects to exceed kStagedFileMinAge.
    const auto make = [&](const char* name, bool old) {
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(WriteWholeFile(path, "bytes"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (old) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
    };
    struct Case
    {
        const char* name;
        bool old;
        bool removed;
    };
    // A copy is removed only when it is old and its name is a given base name plus a dot and six
    // letters or digits; five characters, an underscore, a seven-letter suffix, an unlisted base
    // name and the base file itself are all kept.
    const Case cases[] = {
        {"macro.kol.Ab12cD", true, true},   {"Default3.J460.x9Y8z7", true, true},
        {"macro.kol.Fresh1", false, false}, // another instance may be saving it now
        {"macro.kol.damaged", true, false}, {"macro.kol.Ab12c", true, false},
        {"macro.kol.Ab_2cD", true, false},  {"notes.txt.Ab12cD", true, false},
        {"macro.kol", true, false},
    };
    for (const Case& c : cases)
        make(c.name, c.old);
    // A link with a matching name and a directory with a matching name must both survive, so only
    // regular files are removed.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("macro.kol.Ab12cD")),
                            dir.filePath(QStringLiteral("macro.kol.Link12"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("macro.kol.Dir123")));

    // The count returned is exactly the two stale copies.
    EXPECT_EQ(RemoveStaleStagedFiles(dir.path(), {QStringLiteral("macro.kol"), QStringLiteral("Default3.J460")},
                                     kStagedFileMinAge),
              2);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QLatin1String(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("macro.kol.Link12"))).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("macro.kol.Dir123"))).isDir());
}
