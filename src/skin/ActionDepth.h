#pragma once

namespace j460 {

// A process-wide count of nested actions that background work waits for.
class DepthCounter
{
public:
    unsigned Value() const { return value_; }
    void Raise() { ++value_; }
    void Lower()
    {
        if (value_ > 0)
            --value_;
    }

private:
    unsigned value_ = 0;
};

// Raised around every click-handler call of a skin.
DepthCounter& ClickActionDepth();
// Raised while the message box or another modal window is showing.
DepthCounter& MessageBoxDepth();

// Raises a counter for the life of the guard.
class ScopedDepth
{
public:
    explicit ScopedDepth(DepthCounter& counter) : counter_(counter) { counter_.Raise(); }
    ~ScopedDepth() { counter_.Lower(); }
    ScopedDepth(const ScopedDepth&) = delete;
    ScopedDepth& operator=(const ScopedDepth&) = delete;

private:
    DepthCounter& counter_;
};

} // namespace j460
