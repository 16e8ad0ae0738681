#include "toolbox/core/VAlert.h"

#include <gtest/gtest.h>

#include <vector>

namespace nubo {
namespace {

// A presenter that waits for the user runs an event loop, where another alert may come; and
// a host may change presenters meanwhile.
TEST(VAlert, APresenterMayAlertAgainAndReplaceItself) {
  EXPECT_FALSE(VAlert::OkAlert(VString("nobody shows this")));
  std::vector<std::string> shown;
  VAlert::SetPresenter([&shown](const VString& message, const VString& secondText) {
    shown.push_back(message.ToUTF8() + "|" + secondText.ToUTF8());
    if (shown.size() == 1) {
      EXPECT_TRUE(VAlert::OkAlert(VString("inner")));
      VAlert::SetPresenter(nullptr);
    }
  });
  EXPECT_TRUE(VAlert::OkAlert(VString("outer"), VString("more")));
  EXPECT_EQ(shown, (std::vector<std::string>{"outer|more", "inner|"}));
  EXPECT_FALSE(VAlert::OkAlert(VString("gone")));
}

}  // namespace
}  // namespace nubo
