#include "app/SocialScreens.h"

#include "app/CommentMessageViewController.h"
#include "app/MetionsViewController.h"
#include "app/PlaceholderScreen.h"
#include "app/ProfileViewController.h"
#include "data/ZVMessage.h"
#include "data/ZVProfile.h"

namespace zv::app::SocialScreens {

QWidget* profile(const QString& username, const QPixmap& iconImage) {
    return new ProfileViewController(username, false, iconImage);
}

QWidget* memberStatuses(const data::ZVProfile& profile) { return MetionsViewController::memberStatuses(profile); }

QWidget* followList(const QString& memberName, bool isFollower) {
    return PlaceholderScreen::comingScreen(isFollower ? "FollowerList" : "FollowingList", memberName);
}

QWidget* statusDetail(const data::ZVMessage& message, const QPixmap&) {
    return statusDetail(QString::fromStdString(message.msg_id.value_or("")));
}

QWidget* statusDetail(const QString& entryId) { return PlaceholderScreen::comingScreen("StatusDetail", entryId); }

QWidget* statusComments(const QString& msgID) { return CommentMessageViewController::commentsOf(msgID); }

QWidget* composer(int sendType, const QString& userId, const QString& messageAhead, webclient::ZelvanDelegate*) {
    return PlaceholderScreen::comingScreen("Composer", QString::number(sendType) + " " + userId + " " + messageAhead);
}

}  // namespace zv::app::SocialScreens
