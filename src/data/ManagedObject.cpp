/*
 * Keeps one object's values and its link to a profile, and reports each real change to the owning
 * context. Values are coerced to their attribute types on construction and on every set, so
 * comparisons see like types. A profile's sets fill lazily: until a set is loaded, linking leaves
 * it alone, and reading it asks the context to fill it from the store.
 */
#include "data/ManagedObject.h"

#include <algorithm>
#include <stdexcept>

#include "data/ManagedObjectContext.h"

namespace zv::data {

ManagedObject::ManagedObject(const EntityDescription& entity, ManagedObjectContext& context,
                             std::int64_t primaryKey, std::vector<Value> values, State state)
    : entity_(&entity),
      context_(&context),
      primaryKey_(primaryKey),
      values_(std::move(values)),
      sets_(entity.toMany.size()),
      state_(state) {
    // A new object has nothing in the store that its sets could miss.
    if (state == State::Inserted) {
        for (Set& set : sets_) set.loaded = true;
    }
    // A short value list is padded with nothing and a long one is cut to the attribute count, so
    // index i always matches attribute i.
    values_.resize(entity.attributes.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        values_[i] = coerceToAttribute(values_[i], entity.attributes[i].type);
    }
}

const Value& ManagedObject::value(std::string_view name) const {
    const auto index = entity_->attributeIndex(name);
    if (!index) throw std::invalid_argument(entity_->name + " has no attribute " + std::string(name));
    return values_[*index];
}

void ManagedObject::setValue(std::string_view name, const Value& value) {
    const auto index = entity_->attributeIndex(name);
    if (!index) throw std::invalid_argument(entity_->name + " has no attribute " + std::string(name));
    Value coerced = coerceToAttribute(value, entity_->attributes[*index].type);
    // The comparison uses the coerced value, so a value that equals the stored one once converted
    // neither changes the object nor notifies the context.
    if (coerced == values_[*index]) return;
    values_[*index] = std::move(coerced);
    context_->objectDidChange(*this);
}

void ManagedObject::setProfile(ManagedObject* profile) {
    if (!entity_->hasProfile()) {
        throw std::invalid_argument(entity_->name + " has no relationship profile");
    }
    if (profile && profile->entity_->name != EntityModel::kProfileEntity) {
        throw std::invalid_argument("the profile of " + entity_->name + " cannot be a " + profile->entity_->name);
    }
    // Setting the same profile again does nothing. Otherwise the object unlinks before it links,
    // so it never sits in two profiles' sets.
    if (profile == profile_) return;
    unlink();
    link(profile);
    context_->objectDidChange(*this);
}

const std::vector<ManagedObject*>& ManagedObject::toMany(std::string_view name) const {
    const auto index = entity_->toManyIndex(name);
    if (!index) throw std::invalid_argument(entity_->name + " has no relationship " + std::string(name));
    // The context fills this set through its friend access; members is read only after loadSet
    // returns.
    if (!sets_[*index].loaded) context_->loadSet(*entity_, primaryKey_, *index);
    return sets_[*index].members;
}

std::string ManagedObject::description() const {
    std::string text = "<" + entity_->name + " " + std::to_string(primaryKey_) + "> {";
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i].isNothing()) continue;
        // Nothing values are skipped, so the text lists only the attributes that are set.
        text += entity_->attributes[i].name + " = " + values_[i].toText() + "; ";
    }
    text += "}";
    return text;
}

void ManagedObject::link(ManagedObject* profile) {
    profile_ = profile;
    if (!profile_) return;
    // A set not read yet will find this object when it is.
    Set& set = profile_->sets_[*entity_->profileSet];
    if (set.loaded) set.members.push_back(this);
}

void ManagedObject::unlink() {
    if (!profile_) return;
    auto& members = profile_->sets_[*entity_->profileSet].members;
    // Only the first occurrence is removed; when the set is not loaded yet, nothing is found and
    // the set is left as it is.
    if (const auto found = std::find(members.begin(), members.end(), this); found != members.end()) members.erase(found);
    profile_ = nullptr;
}

}  // namespace zv::data
