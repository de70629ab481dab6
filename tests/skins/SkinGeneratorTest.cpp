// The generator writes the same bytes on every run, so the skins in the build
// tree are exactly what their sources say; and it refuses a broken source.
#include "SkinFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460::skintest;

namespace {

// Runs the generator as the build does; the exit code, or -1 when it did not run.
int Generate(const QString& source, const QString& skinFolder, const QString& iconFolder)
{
    QStringList arguments;
    if (!QStringLiteral(J460_LEGEND_FONT).isEmpty())
        arguments << QStringLiteral("--legend-font") << QStringLiteral(J460_LEGEND_FONT);
    arguments << source << skinFolder << iconFolder;
    QProcess generator;
    generator.start(QStringLiteral(J460_SKINGEN), arguments);
    if (!generator.waitForFinished(120000))
        return -1;
    return generator.exitStatus() == QProcess::NormalExit ? generator.exitCode() : -1;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SkinGenerator, RewritesTheBuiltSkinsByteForByte)
{
    struct Case
    {
        const char* source;
        const char* subfolder;
    };
    for (const Case& c : {Case{"skin_main.skin", ""}, Case{"J460/skin_keyboard.skin", "J460"}}) {
        QTemporaryDir out;
        ASSERT_EQ(Generate(QDir(QStringLiteral(J460_SKIN_SOURCES_DIR)).filePath(QLatin1String(c.source)),
                           out.filePath(QLatin1String(c.subfolder)), out.filePath(QStringLiteral("icons"))),
                  0);
        int compared = 0;
        for (QDirIterator it(out.filePath(QLatin1String(c.subfolder)), QDir::Files); it.hasNext(); ++compared) {
            const QString written = it.next();
            const QString built = QDir(BuiltSkins().filePath(QLatin1String(c.subfolder))).filePath(it.fileName());
            EXPECT_EQ(Bytes(written), Bytes(built)) << it.fileName().toStdString();
        }
        EXPECT_GT(compared, 4) << c.source;
    }
}

TEST(SkinGenerator, RefusesABrokenSource)
{
    const char* const broken[] = {
        "ini a.ini\nwindow 100x50\ncontrol push \"Ok\" 90,10,40,20\n",                           // leaves the window
        "ini a.ini\nwindow 100x50\ncontrol knob \"Ok\" 10,10,40,20\n",                           // no such kind
        "ini a.ini\nwindow 100x50\ncontrol push \"Ok\" 10,10,40,20 text=0,0,5,5\n",              // caption outside
        "ini a.ini\nwindow 100x50\ncontrol label \"A\" 1,1,9,9\ncontrol label \"A\" 20,1,9,9\n", // twice
        "ini a.ini\nwindow 100x50\nkeyedicon b.bmp 16x16 arrow-up neon\n",                       // no such ink
    };
    for (const char* source : broken) {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("broken.skin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();
        EXPECT_EQ(Generate(file.fileName(), dir.filePath(QStringLiteral("out")), dir.path()), 1) << source;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out/a.ini")))) << source;
    }
}

} // namespace
