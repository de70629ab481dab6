#pragma once

#include "firmware/UpdateProgress.h"

#include <QLoggingCategory>
#include <QString>
#include <QTimer>

#include <functional>

namespace j460 {

class TSkin;

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

// The state line and the percent bar of a skin that a download shows its
// progress in. A download reports faster than a screen shows, so what
// changed is drawn at once and then at most once a frame; detaching draws
// the last of it. Nothing happens while none is attached.
class UpdateProgressTarget final : public UpdateProgress
{
public:
    static constexpr int kFrameMs = 100;

    explicit UpdateProgressTarget(std::function<QString(int)> textById);

    void Attach(TSkin* skin, QString stateControl, QString progressControl);
    void Detach();

    void SetUpdateProgressRange(int minimum, int maximum, int value) override;
    void SetUpdateProgress(int value) override;
    void CompleteUpdateProgress() override;
    void ShowUpdateState(int textId) override;

private:
    // What the controls are to show.
    struct Shown
    {
        int minimum = 0;
        int maximum = 100;
        int value = 0;
        QString state;
    };

    void Changed(const Shown& wanted);
    bool Draw();

    std::function<QString(int)> textById_;
    TSkin* skin_ = nullptr;
    QString stateControl_;
    QString progressControl_;
    Shown drawn_;
    Shown wanted_;
    QTimer frame_; // runs for one frame after a drawing, and only then
};

} // namespace j460
