// Names each instance of a TEST_P table after the `name` field of its row:
// INSTANTIATE_TEST_SUITE_P(Group, Suite, testing::Values(...), test_support::RowName()).
#ifndef TESTS_SUPPORT_ROWNAME_H
#define TESTS_SUPPORT_ROWNAME_H

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

}  // namespace test_support

#endif
