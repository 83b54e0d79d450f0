/*
 * Builds display rows from three kinds of service records: statuses, comments and private
 * messages. Each optional field becomes a QString that is empty when absent, HTML content becomes
 * trimmed plain text, and the whole record is kept in the row's variant. Only statuses fill the
 * source line, the thumbnail and the comment count; the other rows keep the defaults, with a count
 * of -1.
 */
#include "app/MessageRow.h"

#include "app/AppResources.h"
#include "webclient/HtmlText.h"

namespace zv::app {

namespace {

// An absent value gives a null QString, which reads as empty.
QString qText(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

// The HTML is turned into plain text first, then surrounding whitespace is trimmed.
QString plain(const std::optional<std::string>& html) {
    return html ? QString::fromStdString(webclient::stringByConvertingHTMLToPlainText(*html)).trimmed() : QString();
}

}  // namespace

MessageRow MessageRow::fromStatus(const data::ZVMessage& message) {
    MessageRow row;
    // A missing id becomes the empty string, which markUnread ignores.
    row.id = message.msg_id.value_or("");
    row.photoUrl = qText(message.msg_photo);
    row.nickName = qText(message.msg_nick_name);
    row.time = qText(message.msg_create_time);
    row.text = plain(message.msg_content);
    const QString app = qText(message.msg_app_name);
    // The "from" line is built only when an app name is present: the resource prefix followed by
    // the name.
    if (!app.isEmpty()) row.source = AppResources::text("MESSAGE_FROM_TITLE") + app;
    row.thumbnailUrl = qText(message.msg_img_src_s);
    row.commentCount = static_cast<int>(message.msg_comments_count);
    row.record = message;
    return row;
}

MessageRow MessageRow::fromComment(const data::ZVComment& comment) {
    MessageRow row;
    // The comment's own id travels in `user_id`.
    row.id = comment.user_id.value_or("");
    row.photoUrl = qText(comment.photo);
    row.nickName = qText(comment.nick_name);
    row.time = qText(comment.create_time);
    row.text = plain(comment.content);
    row.record = comment;
    return row;
}

MessageRow MessageRow::fromPrimsg(const data::ZVPriMsg& primsg) {
    MessageRow row;
    row.id = primsg.p_id.value_or("");
    row.photoUrl = qText(primsg.icon);
    row.nickName = qText(primsg.nickname);
    row.time = qText(primsg.pubtime);
    row.text = plain(primsg.text);
    row.record = primsg;
    return row;
}

}  // namespace zv::app
