#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace zv::data {
class ZVMessage;
class ZVProfile;
}  // namespace zv::data

namespace zv::webclient {
class ZelvanDelegate;
}

namespace zv::app::SocialScreens {

// Makers of the community screens that open one another — profiles, status lists, comment
// lists, follow lists, the status detail and the composer — so that a screen names this
// file instead of every screen it may open, and no two screens' files include each other.
// Each returns a parent-less screen that the stack it is pushed on, or presented in, takes
// over.

// A member's profile, showing `iconImage` (may be null) until the profile's own photo arrives.
QWidget* profile(const QString& username, const QPixmap& iconImage = {});

// The statuses of one member (the profile's message counter).
QWidget* memberStatuses(const data::ZVProfile& profile);

// The member's followers, or the members the member follows.
QWidget* followList(const QString& memberName, bool isFollower);

// One status, shown as given while it is asked for again.
QWidget* statusDetail(const data::ZVMessage& message, const QPixmap& authorPhoto = {});
// One status known only by its id.
QWidget* statusDetail(const QString& entryId);

// The comments of one status.
QWidget* statusComments(const QString& msgID);

// The composer. `sendType`: 0 a comment on the status `userId`; 1 a status (`userId` the
// mentioned member's id, or empty); 2 a private message to the user name `userId`.
// `messageAhead` starts the text. `delegate` (may be null; it must outlive the composer)
// learns of a message the service confirmed, with the service's answer; the composer,
// a TextInputViewController, also emits messageSent(sendType) for Qt receivers.
QWidget* composer(int sendType, const QString& userId, const QString& messageAhead = {},
                  webclient::ZelvanDelegate* delegate = nullptr);

}  // namespace zv::app::SocialScreens
