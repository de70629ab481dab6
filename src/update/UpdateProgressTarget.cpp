#include "update/UpdateProgressTarget.h"

#include "skin/Skin.h"

namespace j460 {

Q_LOGGING_CATEGORY(lcUpdate, "j460.update", QtWarningMsg)

void UpdateProgressTarget::Attach(TSkin* skin, QString stateControl, QString progressControl)
{
    skin_ = skin;
    stateControl_ = std::move(stateControl);
    progressControl_ = std::move(progressControl);
}

void UpdateProgressTarget::SetUpdateProgressRange(int minimum, int maximum, int value)
{
    if (skin_)
        skin_->SetPercentRange(progressControl_, minimum, maximum, value);
}

void UpdateProgressTarget::SetUpdateProgress(int value)
{
    if (skin_)
        skin_->SetPercentValue(progressControl_, value);
}

void UpdateProgressTarget::CompleteUpdateProgress()
{
    const TSkinButton* bar = skin_ ? skin_->FindButton(progressControl_) : nullptr;
    if (bar)
        skin_->SetPercentValue(progressControl_, bar->percentMax);
}

void UpdateProgressTarget::ShowUpdateState(int textId)
{
    if (!skin_)
        return;
    const QString text = textById_(textId);
    qCDebug(lcUpdate).noquote() << "state:" << text;
    skin_->SetCaption(stateControl_, text);
}

} // namespace j460
