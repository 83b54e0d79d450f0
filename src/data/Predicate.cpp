/*
 * Parses a condition string into a flat list of comparisons, each consuming the next argument in
 * order, and checks that list either in memory against an object's values or as SQL text with
 * bound parameters. Because only AND joins terms, parentheses matter only to the parse, and the
 * list is read as one conjunction. Both paths coerce each argument to the attribute's type and
 * treat nothing the same way, so a pending object and a stored row match alike.
 */
#include "data/Predicate.h"

#include <cctype>
#include <stdexcept>

#include "data/ManagedObject.h"

namespace zv::data {
namespace {

using Op = Predicate::Operator;

// The cast to unsigned char keeps the ctype calls defined for bytes above 127.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// ASCII comparison that ignores case, used to accept "AND" in any case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Recursive descent over: condition := term { (AND | &&) term }; term := "(" condition ")"
// | attribute operator "%@".
class ConditionParser {
public:
    // Keeps a reference to the arguments and moves each one out as its %@ is read.
    ConditionParser(std::string_view text, std::vector<Value>& arguments) : text_(text), arguments_(arguments) {}

    std::vector<Predicate::Comparison> parse() {
        condition();
        skipBlanks();
        // Leftover text, as in "a == %@ b", fails here.
        if (pos_ != text_.size()) fail("unexpected text");
        // For example, two arguments for "a == %@" fail here.
        if (nextArgument_ != arguments_.size()) fail("more arguments than %@");
        return std::move(comparisons_);
    }

private:
    void condition() {
        term();
        while (conjunction()) term();
    }

    void term() {
        skipBlanks();
        if (accept("(")) {
            condition();
            skipBlanks();
            if (!accept(")")) fail("missing )");
            return;
        }
        std::string attribute = identifier();
        skipBlanks();
        const Op op = comparisonOperator();
        skipBlanks();
        if (!accept("%@")) fail("expected %@");
        if (nextArgument_ >= arguments_.size()) fail("fewer arguments than %@");
        // Arguments are paired with %@ strictly left to right.
        comparisons_.push_back({std::move(attribute), op, std::move(arguments_[nextArgument_++])});
    }

    bool conjunction() {
        skipBlanks();
        if (accept("&&")) return true;
        const std::string_view rest = text_.substr(pos_);
        // "AND" counts only when no identifier character follows, so "ANDx" is not read as the
        // keyword.
        if (rest.size() >= 3 && equalsIgnoringCase(rest.substr(0, 3), "AND") &&
            (rest.size() == 3 || !isIdentifierChar(rest[3]))) {
            pos_ += 3;
            return true;
        }
        return false;
    }

    std::string identifier() {
        if (pos_ >= text_.size() || !isIdentifierStart(text_[pos_])) fail("expected an attribute name");
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isIdentifierChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    Op comparisonOperator() {
        // Two-character operators first, so that "<=" is not read as "<".
        if (accept("==")) return Op::Equal;
        if (accept("!=")) return Op::NotEqual;
        if (accept("<=")) return Op::LessEqual;
        if (accept(">=")) return Op::GreaterEqual;
        if (accept("<")) return Op::Less;
        if (accept(">")) return Op::Greater;
        // fail never returns, so no value follows.
        fail("expected a comparison operator");
    }

    bool accept(std::string_view token) {
        // substr stops at the end of the text, so a token running past it simply compares unequal.
        if (text_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }

    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    // The message holds the whole condition and the offset reached.
    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument("condition \"" + std::string(text_) + "\": " + what + " at " +
                                    std::to_string(pos_));
    }

    std::string_view text_;
    std::vector<Value>& arguments_;
    std::size_t nextArgument_ = 0;
    std::size_t pos_ = 0;
    std::vector<Predicate::Comparison> comparisons_;
};

const AttributeDescription& attributeOf(const EntityDescription& entity, const std::string& name) {
    const auto index = entity.attributeIndex(name);
    // Throws std::invalid_argument for a name the entity lacks.
    if (!index) throw std::invalid_argument(entity.name + " has no attribute " + name);
    return entity.attributes[*index];
}

template <typename T>
bool ordered(Op op, const T& a, const T& b) {
    switch (op) {
    case Op::Equal:
        return a == b;
    case Op::NotEqual:
        return a != b;
    case Op::Less:
        return a < b;
    case Op::LessEqual:
        return a <= b;
    case Op::Greater:
        return a > b;
    case Op::GreaterEqual:
        return a >= b;
    }
    return false;
}

bool compare(Op op, const Value& a, const Value& b, AttributeType type) {
    // Nothing equals only nothing: Equal holds when both are nothing, NotEqual when exactly one
    // is, and every ordering is false, so nothing < 5 is false.
    if (a.isNothing() || b.isNothing()) {
        if (op == Op::Equal) return a.isNothing() && b.isNothing();
        if (op == Op::NotEqual) return a.isNothing() != b.isNothing();
        return false;
    }
    switch (type) {
    case AttributeType::Text:
        return ordered(op, a.toText(), b.toText());
    case AttributeType::Double:
        return ordered(op, a.toDouble(), b.toDouble());
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date:
        // Booleans and dates are compared as integers.
        return ordered(op, a.toInt(), b.toInt());
    }
    return false;
}

const char* sqlOperator(Op op) {
    switch (op) {
    case Op::Equal:
        return " IS ";  // IS, not =, so that nothing equals nothing as in memory
    case Op::NotEqual:
        return " IS NOT ";
    case Op::Less:
        return " < ";
    case Op::LessEqual:
        return " <= ";
    case Op::Greater:
        return " > ";
    case Op::GreaterEqual:
        return " >= ";
    }
    return " ";
}

}  // namespace

// The parser moves the arguments out of this by-value parameter into the comparisons.
Predicate::Predicate(std::string_view format, std::vector<Value> arguments)
    : comparisons_(ConditionParser(format, arguments).parse()) {}

bool Predicate::evaluate(const ManagedObject& object) const {
    for (const auto& c : comparisons_) {
        const AttributeDescription& attribute = attributeOf(object.entity(), c.attribute);
        // The argument is coerced on every evaluation, the same way sql does it.
        if (!compare(c.op, object.value(c.attribute), coerceToAttribute(c.argument, attribute.type),
                     attribute.type)) {
            return false;
        }
    }
    return true;
}

Predicate::Sql Predicate::sql(const EntityDescription& entity) const {
    Sql result;
    for (const auto& c : comparisons_) {
        const AttributeDescription& attribute = attributeOf(entity, c.attribute);
        // Terms are joined by AND whatever the original grouping was: "(a == %@) && b < %@"
        // becomes ("a" IS ?) AND ("b" < ?).
        if (!result.text.empty()) result.text += " AND ";
        result.text += "(\"" + attribute.name + "\"" + sqlOperator(c.op) + "?)";
        result.arguments.push_back(coerceToAttribute(c.argument, attribute.type));
    }
    return result;
}

}  // namespace zv::data
