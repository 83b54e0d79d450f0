#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/EntityModel.h"
#include "data/Value.h"

namespace zv::data {

class ManagedObject;

// A query condition: comparisons "attribute op %@" (op one of ==, !=, <, <=, >, >=)
// joined by AND or &&, with optional parentheses, and one argument per %@.
// Nothing equals only nothing and is never ordered, the same in memory as in SQL.
class Predicate {
public:
    enum class Operator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    struct Comparison {
        std::string attribute;
        Operator op;
        Value argument;
    };

    // The condition as SQL over an entity's columns, with one parameter per argument.
    struct Sql {
        std::string text;
        std::vector<Value> arguments;
    };

    // Malformed text, or a count of %@ other than the number of arguments: std::invalid_argument.
    Predicate(std::string_view format, std::vector<Value> arguments);

    // On the object's current values. An attribute the entity lacks: std::invalid_argument.
    bool evaluate(const ManagedObject& object) const;
    Sql sql(const EntityDescription& entity) const;

private:
    std::vector<Comparison> comparisons_;
};

}  // namespace zv::data
