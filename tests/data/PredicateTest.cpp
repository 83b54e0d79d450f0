/*
 * Checks the condition-text predicate in three ways. A shared table of conditions, with the values
 * bound to their %@ placeholders and the expected outcome, is evaluated against one in-memory
 * record. A list of malformed texts must each be rejected with std::invalid_argument when the
 * Predicate is constructed. The same table is then run both in memory and through the store's
 * fetch on committed rows, and the two result sets are compared after sorting. The table is built
 * once and read by the first and third tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "data/ManagedObjectContext.h"
#include "data/Predicate.h"

using namespace zv::data;
using zv::data::testing::StoreTest;
using zv::platform::Date;
using zv::platform::Duration;

namespace {

// Fixed instant that the table and the record setup share. Each row builds its bounds by adding or
// subtracting Duration ticks from it, so the rows hold whatever the value is.
constexpr Date kT = Date(Duration(1'304'755'200'000));

// One table row: a condition with %@ placeholders, the values bound to them in order, and the
// expected evaluate result on the record that the first test sets up.
struct Case {
    const char* condition;
    std::vector<Value> arguments;
    bool matches;  // on a record at kT with 100 steps and no calorie value
};

// Returns a reference to a function-local static, so the vector is built on first use and both
// table-driven tests read the same rows.
const std::vector<Case>& cases() {
    // The rows cover AND, and, && and spacing with and without blanks. The second row fails only
    // because its upper bound is strict. The calorie rows show that an unset value equals a null
    // argument, differs from 0, and fails both < and >= comparisons.
    static const std::vector<Case> table{
        {"(caseDate >= %@) AND (caseDate <= %@)", {kT, kT}, true},
        {"(caseDate >= %@) AND (caseDate < %@)", {kT - Duration(1), kT}, false},
        {"caseDate>=%@ && caseDate<=%@", {kT - Duration(1), kT + Duration(1)}, true},
        {"((aMinsStepsCounts > %@) and (caseDate == %@))", {99, kT}, true},
        {"aMinsStepsCounts != %@", {100}, false},
        {"aMinsStepsCounts <= %@", {"99"}, false},
        {"aMinsStepsCounts >= %@ AND aMinsStepsCounts < %@", {100, 101}, true},
        {"aMinsCalorie == %@", {Value()}, true},
        {"aMinsCalorie != %@", {0}, true},
        {"aMinsCalorie < %@", {5}, false},
        {"aMinsCalorie >= %@", {Value()}, false},
    };
    return table;
}

}  // namespace

// Evaluates every table row on one ADByMins record, then a boolean equality on ZVMessage records,
// and finally a predicate whose attribute the record's entity lacks.
TEST(Predicate, EvaluatesTheConditionTexts) {
    const EntityModel& model = EntityModel::zelvanFitness();
    ManagedObjectContext context(model, nullptr);
    // Only caseDate and the step count are set, leaving aMinsCalorie unset; the calorie rows of
    // the table rely on that.
    ManagedObject& record = context.insertNewObject(*model.entity("ADByMins"));
    record.setValue("caseDate", kT);
    record.setValue("aMinsStepsCounts", 100);
    for (const auto& c : cases()) {
        EXPECT_EQ(Predicate(c.condition, c.arguments).evaluate(record), c.matches) << c.condition;
    }

    const Predicate toSelf("(msg_to_self == %@)", {true});
    std::vector<bool> matched;
    // Four flag values tested against a predicate bound to true. The expected vector below shows
    // that only true and the integer 1 match, so 1 compares equal to true, while false and an
    // unset value do not.
    for (const Value& flag : {Value(true), Value(false), Value(), Value(1)}) {
        ManagedObject& message = context.insertNewObject(*model.entity("ZVMessage"));
        message.setValue("msg_to_self", flag);
        matched.push_back(toSelf.evaluate(message));
    }
    EXPECT_EQ(matched, (std::vector<bool>{true, false, false, true}));
    // The ADByMins record has no msg_to_self attribute, so evaluation must throw rather than yield
    // false. A text without outer parentheses is accepted here.
    EXPECT_THROW(Predicate("msg_to_self == %@", {true}).evaluate(record), std::invalid_argument);
}

// Each text is unbalanced, uses an operator the parser rejects (=>, single =, OR), ends early,
// glues a keyword to a name, starts a name with a digit, or has a placeholder count that differs
// from the argument count. All must throw from the constructor, before any evaluation.
TEST(Predicate, RejectsMalformedConditions) {
    const std::vector<std::pair<const char*, std::vector<Value>>> bad{
        {"", {}},
        {"caseDate", {}},
        {"caseDate >= ", {1}},
        {"caseDate => %@", {1}},
        {"caseDate = %@", {1}},
        {"(caseDate >= %@", {1}},
        {"caseDate >= %@)", {1}},
        {"caseDate >= %@ OR caseDate < %@", {1, 2}},
        {"caseDate >= %@ AND", {1}},
        {"caseDate >= %@ ANDcaseDate < %@", {1, 2}},
        {"caseDate >= %@", {}},
        {"caseDate >= %@", {1, 2}},
        {"1caseDate >= %@", {1}},
    };
    for (const auto& [text, arguments] : bad) {
        EXPECT_THROW(Predicate(text, arguments), std::invalid_argument) << text;
    }
}

// The store evaluates conditions in SQL on committed rows and in memory on pending ones;
// both must agree, nothing values included.
TEST_F(StoreTest, ConditionsMeanTheSameInTheStoreAndInMemory) {
    {
        // The scope destroys the first store instance before reopening, so the second one reads
        // only what saveContext committed to the file.
        auto store = openStore();
        for (int i = 0; i < 6; ++i) {
            ManagedObject* record = store->createManagedObjectByName("ADByMins");
            // Six records at kT-3 through kT+2 ticks, with 98 to 103 steps. Only odd i get a
            // calorie value, so three records keep it unset and exercise the null rows.
            record->setValue("caseDate", kT + Duration(i - 3));
            record->setValue("aMinsStepsCounts", 98 + i);
            if (i % 2) record->setValue("aMinsCalorie", i);
        }
        store->saveContext();
    }
    auto store = openStore();
    const auto all = store->fectchAllFromEntity("ADByMins");
    ASSERT_EQ(all.size(), 6u);
    for (const auto& c : cases()) {
        const Predicate predicate(c.condition, c.arguments);
        std::vector<ManagedObject*> inMemory;
        for (ManagedObject* object : all) {
            if (predicate.evaluate(*object)) inMemory.push_back(object);
        }
        // Both lists are sorted by address before comparing, so fetch order does not matter.
        // Equality still needs the fetch to return the same object pointers as the earlier
        // fetch-all on this store.
        auto fromStore = store->fectchArrayFromEntity("ADByMins", predicate);
        std::sort(inMemory.begin(), inMemory.end());
        std::sort(fromStore.begin(), fromStore.end());
        EXPECT_EQ(fromStore, inMemory) << c.condition;
    }
}
