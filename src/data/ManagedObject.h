#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/EntityModel.h"
#include "data/Value.h"

namespace zv::data {

class ManagedObjectContext;

// One stored object in the context's graph. Values sit in a vector in the order of the
// entity's attributes: a year of activity records is tens of thousands of objects.
class ManagedObject {
public:
    enum class State : std::uint8_t { Clean, Inserted, Updated, Deleted };

    // Objects are made by their context, which owns them; values are in attribute order.
    ManagedObject(const EntityDescription& entity, ManagedObjectContext& context, std::int64_t primaryKey,
                  std::vector<Value> values, State state);
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    std::int64_t primaryKey() const { return primaryKey_; }

    // Unknown attribute names are programming errors: std::invalid_argument.
    const Value& value(std::string_view name) const;
    const Value& valueAt(std::size_t index) const { return values_[index]; }
    // Keeps the value in the attribute's type. Setting the value it already has is no change.
    void setValue(std::string_view name, const Value& value);

    // The to-one `profile`; setting it also moves the object between the profiles' sets.
    ManagedObject* profile() const { return profile_; }
    void setProfile(ManagedObject* profile);
    // A to-many set of a profile by relationship name ("adbymins", "messages", ...). A
    // stored profile's sets are read from the store on first use: years of activity
    // records need not be in memory for a start-up that reads only this week's.
    const std::vector<ManagedObject*>& toMany(std::string_view name) const;

    // "<Entity pk> {name = value; ...}" for logs.
    std::string description() const;

private:
    friend class ManagedObjectContext;

    struct Set {
        bool loaded = false;
        std::vector<ManagedObject*> members;
    };

    void link(ManagedObject* profile);
    void unlink();

    const EntityDescription* entity_;
    ManagedObjectContext* context_;
    std::int64_t primaryKey_;
    std::vector<Value> values_;
    ManagedObject* profile_ = nullptr;
    // Filled by the context when first read.
    mutable std::vector<Set> sets_;
    State state_;
};

}  // namespace zv::data
