/*
 * Reads the listed pictures on a worker thread and hands the read ones to Take; one mutex guards
 * each entry's state and rows and the held-byte count, and one condition variable wakes the reader
 * when bytes are taken or it stops, and Take when a read ends.
 */
#include "skin/PictureReadAhead.h"

#include <algorithm>

namespace j460 {
namespace {

PictureReadAhead* current = nullptr;

} // namespace

PictureReadAhead::PictureReadAhead(const QStringList& paths)
{
    entries_.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        Entry& entry = entries_.emplace_back();
        entry.path = path;
    }
    // The latest one made becomes current; the destructor clears it only when no newer one
    // replaced it.
    current = this;
    thread_ = std::thread([this] { ReadAll(); });
}

PictureReadAhead::~PictureReadAhead()
{
    if (current == this)
        current = nullptr;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PictureReadAhead::ReadAll()
{
    for (Entry& entry : entries_) {
        if (!ReadNext(entry))
            return;
    }
}

// False once the read-ahead stops.
bool PictureReadAhead::ReadNext(Entry& entry)
{
    std::unique_lock lock(mutex_);
    // Waits while read but untaken pictures hold 24 MiB or more; Take frees them.
    changed_.wait(lock, [this] { return stopping_ || heldBytes_ < kMostHeldBytes; });
    if (stopping_)
        return false;
    if (entry.state != State::Waiting)
        return true;
    entry.state = State::Reading;
    // The file is read unlocked so Take can serve other entries meanwhile.
    lock.unlock();
    PictureRows rows = ReadSkinPictureFile(entry.path);
    lock.lock();
    entry.rows = std::move(rows);
    entry.bytes = entry.rows.ByteCount();
    heldBytes_ += entry.bytes;
    entry.state = State::Read;
    changed_.notify_all();
    return true;
}

std::optional<PictureRows> PictureReadAhead::Take(const QString& path)
{
    std::unique_lock lock(mutex_);
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.state != State::Taken && e.path == path; });
    if (entry == entries_.end())
        return std::nullopt;
    // Not started yet: the caller reads it, and ReadNext then skips it.
    if (entry->state == State::Waiting) {
        entry->state = State::Taken;
        return std::nullopt;
    }
    changed_.wait(lock, [&] { return entry->state == State::Read; });
    entry->state = State::Taken;
    heldBytes_ -= entry->bytes;
    changed_.notify_all();
    return std::move(entry->rows);
}

PictureReadAhead* CurrentPictureReadAhead()
{
    return current;
}

} // namespace j460
