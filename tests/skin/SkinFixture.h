#pragma once

#include "common/TestKeys.h"
#include "skin/Skin.h"
#include "skin/SkinImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace j460::test {

inline constexpr QRgb kNormalColour = qRgb(100, 100, 100) & 0xFFFFFF;
inline constexpr QRgb kOverColour = qRgb(0, 200, 0) & 0xFFFFFF;
inline constexpr QRgb kDownColour = qRgb(200, 0, 0) & 0xFFFFFF;
inline constexpr QRgb kDisableColour = qRgb(0, 0, 200) & 0xFFFFFF;
inline constexpr QRgb kHideColour = qRgb(200, 200, 0) & 0xFFFFFF;

inline QImage SolidImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes a BMP of any depth byte by byte (Qt only writes 8 and 24 bits).
// 16 bits are 5-5-5, the plain Windows form.
bool WriteBmp(const QString& path, const QImage& image, int bitsPerPixel);

// A skin folder in a temporary directory, filled by the test.
class SkinFolder
{
public:
    SkinFolder();

    QString Path() const { return dir_.path() + u'/'; }
    QString File(const QString& name) const { return Path() + name; }
    void WriteText(const QString& name, const QString& text) const;
    void WriteImage(const QString& name, const QImage& image) const;
    // "Normal", "Over", "Down", "Disable" and "Hide" as solid colours of this size.
    QString StatePictures(int width, int height, const QString& subfolder = {}) const;

private:
    QTemporaryDir dir_;
};

// A window with its skin, made from an INI text.
class SkinnedWindow
{
public:
    SkinnedWindow(const SkinFolder& folder, const QString& iniName, const QString& iniText);

    TSkin* Skin() const { return skin_.get(); }
    QWidget& Window() { return window_; }
    // The keys and buttons the skin takes for held.
    TestKeys& Keys() { return keys_; }
    std::vector<QString>& Clicks() { return clicks_; }
    void OnClick(std::function<void(TSkin&, const TSkinButton*)> extra) { extra_ = std::move(extra); }
    void Release() { skin_.reset(); }

    QRgb WorkingPixel(int x, int y) const { return Skin()->Working().pixel(x, y) & 0xFFFFFF; }
    void Report(int x, int y, bool down) { skin_->MouseReport({x, y}, down, true); }
    void ClickAt(int x, int y)
    {
        Report(x, y, false);
        Report(x, y, true);
        Report(x, y, false);
    }

private:
    QWidget window_;
    TestKeys keys_;
    std::unique_ptr<TSkin> skin_;
    std::vector<QString> clicks_;
    std::function<void(TSkin&, const TSkinButton*)> extra_;
};

} // namespace j460::test
