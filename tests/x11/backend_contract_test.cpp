// The backend contract on X11: the same table of cases as the unit tier runs
// on the headless backend, with real input and a second client playing the
// window manager and other programs.
#include <gtest/gtest.h>

#include "backend_contract.h"
#include "x11_driver.h"

namespace {

class X11Backend : public testing::TestWithParam<testsupport::TContractCase> {};

TEST_P(X11Backend, KeepsTheContract) {
  testsupport::TX11Driver driver;
  ASSERT_TRUE(driver.Ok()) << "needs a display";
  GetParam().Check(driver);
}

INSTANTIATE_TEST_SUITE_P(Contract, X11Backend, testing::ValuesIn(testsupport::ContractCases()),
                         [](const testing::TestParamInfo<testsupport::TContractCase> &Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace
