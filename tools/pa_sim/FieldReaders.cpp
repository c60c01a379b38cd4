/*
 * Reads arrays of a fixed length from a scenario node. The number of items is checked before the
 * first one is converted, so a wrong length is reported ahead of a wrong value.
 */
#include "tools/pa_sim/FieldReaders.h"

namespace pa_sim {

namespace {

std::vector<ScenarioNode> ItemsOfCount(const ScenarioNode& node, size_t count, const char* shape)
{
    std::vector<ScenarioNode> items = node.Items();
    // Callers index the result without looking at its size, so the count has to be settled here.
    if (items.size() != count) {
        node.Fail(std::string("expected ") + shape + ", found " + std::to_string(items.size()) + " values");
    }
    return items;
}

}  // namespace

std::vector<int64_t> ReadIntegers(const ScenarioNode& node, size_t count, int64_t low, int64_t high, const char* shape)
{
    std::vector<int64_t> values;
    for (const ScenarioNode& item : ItemsOfCount(node, count, shape)) {
        values.push_back(item.Int(low, high));
    }
    return values;
}

std::vector<double> ReadNumbers(const ScenarioNode& node, size_t count, const char* shape)
{
    std::vector<double> values;
    for (const ScenarioNode& item : ItemsOfCount(node, count, shape)) {
        values.push_back(item.Number());
    }
    return values;
}

}  // namespace pa_sim
