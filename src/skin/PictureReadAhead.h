#pragma once

#include "skin/SkinBitmap.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace j460 {

// Reads the skin pictures a start is about to load on a thread of its own,
// in the order they will be asked for, while the window system starts and
// the controls are laid out. A picture is read once either way: whoever
// comes to it first reads it. While it lives, ReadSkinPicture takes its
// pictures from it.
class PictureReadAhead
{
public:
    explicit PictureReadAhead(const QStringList& paths);
    // Stops the thread; pictures not taken are dropped.
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // The file's picture as read, uncropped, waiting for a read under way;
    // nothing when the file is not (or no longer) one of its, or not read
    // yet, in which case the caller reads it and the thread leaves it.
    std::optional<PictureRows> Take(const QString& path);

    // Bytes read and not yet taken at which the thread waits.
    static constexpr qint64 kMostHeldBytes = 24 * 1024 * 1024;

private:
    enum class State { Waiting, Reading, Read, Taken };
    struct Entry
    {
        QString path;
        State state = State::Waiting;
        PictureRows rows;
        qint64 bytes = 0;
    };

    void ReadAll();
    bool ReadNext(Entry& entry);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
    qint64 heldBytes_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// The read-ahead ReadSkinPicture takes pictures from: the latest one made
// that still lives (the GUI thread's only).
PictureReadAhead* CurrentPictureReadAhead();

} // namespace j460
