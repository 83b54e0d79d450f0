#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Value.h"

namespace zv::data {

enum class AttributeType { Text, Integer, Double, Boolean, Date };

struct AttributeDescription {
    std::string name;
    AttributeType type;
};

// The value as the attribute keeps it: text, 64-bit integer, double, boolean or date;
// nothing stays nothing.
Value coerceToAttribute(const Value& value, AttributeType type);

// A to-many relationship of the profile; its inverse is the to-one `profile` of the
// destination entity.
struct ToManyDescription {
    std::string name;
    std::string destination;
};

struct EntityDescription {
    std::string name;
    std::size_t index = 0;  // position in the model
    std::vector<AttributeDescription> attributes{};
    std::vector<ToManyDescription> toMany{};
    // For the entities with a to-one `profile` (a foreign-key column): which of the
    // profile's to-many sets holds their objects.
    std::optional<std::size_t> profileSet{};

    bool hasProfile() const { return profileSet.has_value(); }

    std::optional<std::size_t> attributeIndex(std::string_view attribute) const;
    std::optional<std::size_t> toManyIndex(std::string_view relationship) const;
};

// The store's entities, attributes and relationships, and the schema version that the
// store file carries in PRAGMA user_version.
class EntityModel {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr std::string_view kProfileEntity = "ZVProfile";
    static constexpr std::string_view kProfileRelationship = "profile";

    // The "Zelvan_Fitness" model.
    static const EntityModel& zelvanFitness();

    const std::vector<EntityDescription>& entities() const { return entities_; }
    const EntityDescription* entity(std::string_view name) const;
    const EntityDescription& profileEntity() const { return *profile_; }

private:
    explicit EntityModel(std::vector<EntityDescription> entities);

    std::vector<EntityDescription> entities_;
    const EntityDescription* profile_ = nullptr;
};

}  // namespace zv::data
