#pragma once

// A keyboard capture that tests type into.
#include "platform/KeyCapture.h"

namespace j460::test {

class FakeKeyCapture final : public platform::KeyCapture
{
public:
    explicit FakeKeyCapture(bool seesOtherPrograms = false) : seesOtherPrograms_(seesOtherPrograms) {}

    void Start(platform::KeySink& sink) override { sink_ = &sink; }
    void Stop() override { sink_ = nullptr; }
    bool SeesOtherPrograms() const override { return seesOtherPrograms_; }

    bool Started() const { return sink_ != nullptr; }
    // A key typed: what the sink answers, false while stopped.
    bool Type(const platform::HookKeyEvent& event) { return sink_ && sink_->OnHookKey(event); }

private:
    bool seesOtherPrograms_;
    platform::KeySink* sink_ = nullptr;
};

} // namespace j460::test
