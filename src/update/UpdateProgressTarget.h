#pragma once

#include "firmware/UpdateProgress.h"

#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace j460 {

class TSkin;

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

// The state line and the percent bar of a skin that a download shows its
// progress in. Nothing happens while none is attached.
class UpdateProgressTarget final : public UpdateProgress
{
public:
    explicit UpdateProgressTarget(std::function<QString(int)> textById) : textById_(std::move(textById)) {}

    void Attach(TSkin* skin, QString stateControl, QString progressControl);
    void Detach() { Attach(nullptr, {}, {}); }
    bool Attached() const { return skin_ != nullptr; }

    void SetUpdateProgressRange(int minimum, int maximum, int value) override;
    void SetUpdateProgress(int value) override;
    void CompleteUpdateProgress() override;
    void ShowUpdateState(int textId) override;

private:
    std::function<QString(int)> textById_;
    TSkin* skin_ = nullptr;
    QString stateControl_;
    QString progressControl_;
};

} // namespace j460
