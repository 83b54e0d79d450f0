/*
 * Builds each community screen either by constructing its controller directly or by calling that
 * controller's own static maker. Callers depend on these functions alone, and the functions keep
 * no reference to what they return.
 */
#include "app/SocialScreens.h"

#include "app/CommentMessageViewController.h"
#include "app/DetailMessageViewController.h"
#include "app/FollowViewController.h"
#include "app/MetionsViewController.h"
#include "app/ProfileViewController.h"
#include "app/TextInputViewController.h"
#include "data/ZVMessage.h"
#include "data/ZVProfile.h"

namespace zv::app::SocialScreens {

QWidget* profile(const QString& username, const QPixmap& iconImage) {
    return new ProfileViewController(username, false, iconImage);
}

// Goes through MetionsViewController's own maker rather than a constructor, so any setup that
// maker does also applies when the screen is opened from here.
QWidget* memberStatuses(const data::ZVProfile& profile) { return MetionsViewController::memberStatuses(profile); }

QWidget* followList(const QString& memberName, bool isFollower) {
    return new FollowViewController(memberName, isFollower);
}

QWidget* statusDetail(const data::ZVMessage& message, const QPixmap& authorPhoto) {
    return new DetailMessageViewController(message, authorPhoto);
}

QWidget* statusDetail(const QString& entryId) { return new DetailMessageViewController(entryId); }

// Like memberStatuses, this relies on the controller's static maker instead of constructing the
// screen directly.
QWidget* statusComments(const QString& msgID) { return CommentMessageViewController::commentsOf(msgID); }

QWidget* composer(int sendType, const QString& userId, const QString& messageAhead,
                  webclient::ZelvanDelegate* delegate) {
    // Every argument passes through unchanged; per the header, the composer does not outlive
    // `delegate`.
    return new TextInputViewController(sendType, userId, messageAhead, delegate);
}

}  // namespace zv::app::SocialScreens
