// The backend contract on the headless backend: the same table of cases as
// the x11 tier runs on X11, so that what the unit tests rely on of the
// headless backend is what X gives.
#include <gtest/gtest.h>

#include "backend_contract.h"
#include "headless_driver.h"

namespace {

class HeadlessBackend : public testing::TestWithParam<testsupport::TContractCase> {};

TEST_P(HeadlessBackend, KeepsTheContract) {
  testsupport::THeadlessDriver driver;
  GetParam().Check(driver);
}

INSTANTIATE_TEST_SUITE_P(Contract, HeadlessBackend, testing::ValuesIn(testsupport::ContractCases()),
                         [](const testing::TestParamInfo<testsupport::TContractCase> &Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace
