/*
 * Builds the one fixed description of the store: the profile entity with its to-many sets, the
 * entities those sets hold, and standalone activity and upload tables. The model is made on first
 * use and only read afterwards. Its constructor numbers the entities and marks which of them
 * belong to a profile set. Lookups by entity, attribute or relationship name are linear scans over
 * short vectors, and coerceToAttribute brings a value to an attribute's declared type.
 */
#include "data/EntityModel.h"

namespace zv::data {
namespace {

using enum AttributeType;

std::vector<AttributeDescription> profileAttributes() {
    std::vector<AttributeDescription> attributes;
    // Attribute order here is the order of each object's value vector, so inserting a name shifts
    // the index of every attribute after it.
    for (const char* name : {"nickNameP", "email", "password", "username", "id", "icon", "url", "birthdayP",
                             "location", "content", "sexP"}) {
        attributes.push_back({name, Text});
    }
    for (const char* name : {"isBand", "mode", "ageP", "stat_msg", "stat_friends", "stat_followings",
                             "stat_followers", "weightP", "heightP", "level", "health_level", "runLengthP",
                             "walkLengthP", "goal_type", "weekGoalP"}) {
        attributes.push_back({name, Integer});
    }
    // The service reports these two with fractions.
    attributes.push_back({"bank_balance", Double});
    attributes.push_back({"weekly_finish", Double});
    attributes.push_back({"sport_upload_date", Date});
    return attributes;
}

std::vector<AttributeDescription> texts(std::initializer_list<const char*> names) {
    std::vector<AttributeDescription> attributes;
    for (const char* name : names) attributes.push_back({name, Text});
    return attributes;
}

std::vector<EntityDescription> zelvanFitnessEntities() {
    std::vector<EntityDescription> entities;
    // The order of toMany fixes each set's index. The constructor stores that index as profileSet
    // on the destination entity, and each ManagedObject keeps its sets in this same order.
    entities.push_back({.name = "ZVProfile",
                        .attributes = profileAttributes(),
                        .toMany = {{"messages", "ZVMessage"},
                                   {"follows", "ZVFollow"},
                                   {"comments", "ZVComment"},
                                   {"primsgs", "ZVPriMsg"},
                                   {"adbymins", "ADByMins"}}});
    // These names are the same strings as in the ADByMins field table; the store and the record
    // class meet on them.
    entities.push_back({.name = "ADByMins",
                        .attributes = {{"caseDate", Date},
                                       {"aMinsStepsCounts", Integer},
                                       {"aMinsCalorie", Integer},
                                       {"aMinsDistance", Integer}}});

    auto message = texts({"msg_app_url", "msg_img_id", "msg_img_src_s", "msg_photo", "msg_nick_name",
                          "msg_delete_flag", "msg_create_time", "msg_id", "msg_user_name", "msg_content",
                          "msg_app_name"});
    message.push_back({"msg_isread", Integer});
    message.push_back({"msg_comments_count", Integer});
    message.push_back({"msg_to_self", Boolean});
    entities.push_back({.name = "ZVMessage", .attributes = std::move(message)});

    entities.push_back({.name = "ZVComment",
                        .attributes = texts({"content", "create_time", "delete_flag", "user_id", "nick_name",
                                             "photo", "user_name", "entry_id"})});
    entities.push_back({.name = "ZVPriMsg",
                        .attributes = texts({"p_id", "nickname", "postby", "pubtime", "replay_count", "text",
                                             "url", "username", "icon"})});

    auto follow = texts({"f_create_time", "f_id", "f_is_self_user", "f_nick_name", "f_photo",
                         "f_self_follower_flag", "f_self_following_flag", "f_user_id", "f_user_name"});
    follow.push_back({"f_friend_state", Integer});
    entities.push_back({.name = "ZVFollow", .attributes = std::move(follow)});

    // These four entities are the destination of no profile set, so their profileSet stays empty
    // and hasProfile is false for them.
    entities.push_back({.name = "SDByMins", .attributes = {{"caseDate", Date}, {"sMinsFlipCounts", Integer}}});
    entities.push_back({.name = "SDByDay", .attributes = {{"caseDate", Date}, {"sDayFlipCounts", Integer}}});
    entities.push_back({.name = "ADByDayTotal",
                        .attributes = {{"caseDate", Date},
                                       {"stepsCounts", Integer},
                                       {"calorie", Integer},
                                       {"distance", Integer}}});
    entities.push_back({.name = "ZVUploadLog",
                        .attributes = {{"uploadDate", Date},
                                       {"firstCaseDate", Date},
                                       {"lastCaseDate", Date},
                                       {"recordCount", Integer}}});
    return entities;
}

}  // namespace

Value coerceToAttribute(const Value& value, AttributeType type) {
    // Nothing passes through unchanged whatever the type, so an unset attribute stays distinct
    // from zero or empty text.
    if (value.isNothing()) return value;
    switch (type) {
    case AttributeType::Text:
        return value.toText();
    case AttributeType::Integer:
        return value.toInt();
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::Boolean:
        return value.toBool();
    case AttributeType::Date:
        return value.toDate();
    }
    // Reached only for an enum value outside the five listed; the value is then kept as given.
    return value;
}

std::optional<std::size_t> EntityDescription::attributeIndex(std::string_view attribute) const {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].name == attribute) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> EntityDescription::toManyIndex(std::string_view relationship) const {
    for (std::size_t i = 0; i < toMany.size(); ++i) {
        if (toMany[i].name == relationship) return i;
    }
    return std::nullopt;
}

const EntityModel& EntityModel::zelvanFitness() {
    // A function-local static: it is built once, on the first call, with initialization safe
    // across threads, and it stays the same object for the rest of the program.
    static const EntityModel model(zelvanFitnessEntities());
    return model;
}

EntityModel::EntityModel(std::vector<EntityDescription> entities) : entities_(std::move(entities)) {
    // Indexes are set before the profile pointer is taken, and the vector is never resized
    // afterwards, so profile_ and every pointer returned by entity stay valid.
    for (std::size_t i = 0; i < entities_.size(); ++i) entities_[i].index = i;
    profile_ = entity(kProfileEntity);
    // Each profile set gives its index to the entity named as its destination. For example,
    // ADByMins is the fifth entry, so its profileSet is 4.
    for (std::size_t set = 0; set < profile_->toMany.size(); ++set) {
        for (auto& e : entities_) {
            if (e.name == profile_->toMany[set].destination) e.profileSet = set;
        }
    }
}

// Returns null for an unknown name; if names repeated, the first match would win.
const EntityDescription* EntityModel::entity(std::string_view name) const {
    for (const auto& e : entities_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

}  // namespace zv::data
