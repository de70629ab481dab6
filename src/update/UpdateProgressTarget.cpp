/*
 * Draws a download's progress into a skin's state caption and percent bar, at most once a frame.
 * Attach reads what the two controls already show into both drawn_ and wanted_. Each progress call
 * builds a new wanted_ through Changed, which draws at once when no frame is pending and then arms
 * the single-shot timer. Each timeout draws again and re-arms only if something differed, so a
 * burst of reports within one frame ends in a single draw. Detach stops the timer, draws what is
 * still pending and drops the skin, after which every call is ignored.
 */
#include "update/UpdateProgressTarget.h"

#include "skin/Skin.h"

namespace j460 {

// With QtWarningMsg as the default threshold, the qCDebug lines of this category stay silent
// unless logging rules turn them on.
Q_LOGGING_CATEGORY(lcUpdate, "j460.update", QtWarningMsg)

UpdateProgressTarget::UpdateProgressTarget(std::function<QString(int)> textById) : textById_(std::move(textById))
{
    // Single shot, so the timer stops by itself once a frame passes with nothing new to draw.
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    QObject::connect(&frame_, &QTimer::timeout, &frame_, [this] {
        if (Draw())
            frame_.start();
    });
}

void UpdateProgressTarget::Attach(TSkin* skin, QString stateControl, QString progressControl)
{
    skin_ = skin;
    stateControl_ = std::move(stateControl);
    progressControl_ = std::move(progressControl);
    // A missing skin or control yields nullptr here, and the defaults below are used instead.
    const TSkinButton* state = skin_ ? skin_->FindButton(stateControl_) : nullptr;
    const TSkinButton* bar = skin_ ? skin_->FindButton(progressControl_) : nullptr;
    drawn_.state = state ? state->caption : QString();
    // Without a bar, drawn_ keeps its earlier range and value: 0, 100 and 0 on a first attach.
    if (bar)
        drawn_ = {bar->percentMin, bar->percentMax, bar->percentValue, drawn_.state};
    // Starting wanted_ equal to drawn_ means no draw happens until a progress call changes
    // something.
    wanted_ = drawn_;
}

void UpdateProgressTarget::Detach()
{
    frame_.stop();
    // Draws before skin_ is cleared, because Draw does nothing without a skin.
    Draw();
    skin_ = nullptr;
}

void UpdateProgressTarget::SetUpdateProgressRange(int minimum, int maximum, int value)
{
    Changed({minimum, maximum, value, wanted_.state});
}

void UpdateProgressTarget::SetUpdateProgress(int value)
{
    Changed({wanted_.minimum, wanted_.maximum, value, wanted_.state});
}

void UpdateProgressTarget::CompleteUpdateProgress()
{
    // With a range of 0 to 250, this sets the value to 250.
    SetUpdateProgress(wanted_.maximum);
}

void UpdateProgressTarget::ShowUpdateState(int textId)
{
    const QString text = textById_(textId);
    qCDebug(lcUpdate).noquote() << "state:" << text;
    Changed({wanted_.minimum, wanted_.maximum, wanted_.value, text});
}

void UpdateProgressTarget::Changed(const Shown& wanted)
{
    // Reports made while detached are dropped and do not even change wanted_.
    if (!skin_)
        return;
    wanted_ = wanted;
    // While a frame is pending, only wanted_ is stored, and the timeout draws it.
    if (!frame_.isActive() && Draw())
        frame_.start();
}

// Only what differs from what is shown; false when nothing did.
bool UpdateProgressTarget::Draw()
{
    if (!skin_)
        return false;
    const bool range = wanted_.minimum != drawn_.minimum || wanted_.maximum != drawn_.maximum;
    const bool value = wanted_.value != drawn_.value;
    const bool state = wanted_.state != drawn_.state;
    // SetPercentRange also sets the value, so a changed value needs no second call.
    if (range)
        skin_->SetPercentRange(progressControl_, wanted_.minimum, wanted_.maximum, wanted_.value);
    else if (value)
        skin_->SetPercentValue(progressControl_, wanted_.value);
    if (state)
        skin_->SetCaption(stateControl_, wanted_.state);
    drawn_ = wanted_;
    return range || value || state;
}

} // namespace j460
