#pragma once

#include <QString>

#include <string>
#include <variant>

#include "data/ZVComment.h"
#include "data/ZVMessage.h"
#include "data/ZVPriMsg.h"

namespace zv::app {

// One row of a message list: what the row shows, already in display form, and the record
// it came from for the row's actions.
struct MessageRow {
    using Record = std::variant<data::ZVMessage, data::ZVComment, data::ZVPriMsg>;

    std::string id;  // the record's id on the service; rows with the same id are one
    QString photoUrl;
    QString nickName;
    QString time;
    QString text;         // plain text
    QString source;       // "from …" line of a status; empty for other rows
    QString thumbnailUrl;  // the status's picture; empty when it has none
    int commentCount = -1;  // shown for statuses only
    Record record;

    static MessageRow fromStatus(const data::ZVMessage& message);
    static MessageRow fromComment(const data::ZVComment& comment);
    static MessageRow fromPrimsg(const data::ZVPriMsg& primsg);
};

}  // namespace zv::app
