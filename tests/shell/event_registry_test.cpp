/*
 * Pins how shell::EventRegistry sets the delivery period of an event: the shortest period its
 * listeners ask for, raised to the pace the caller passes in. A listener that asks for none counts
 * as asking for the pace. A table of listener sets covers the rule, and one sequential test shows
 * that the period follows as listeners go, one by one or by window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shell/services/event_registry.hpp"

namespace {

using shell::EventRegistry;
using Period = EventRegistry::Period;

struct Listening {
  std::string window;
  std::string event;
  // Empty means the listener asks for no period, which brings the result down to the pace.
  std::optional<int> period_ms;
};

struct PeriodCase {
  const char* name;
  std::vector<Listening> listeners;
  int expected_ms;  // for "bgm-meter-update" paced at 100 ms
};

class DeliveryPeriodCases : public testing::TestWithParam<PeriodCase> {};

TEST_P(DeliveryPeriodCases, TheShortestPeriodAskedAndNeverShorterThanThePace) {
  EventRegistry registry;
  for (const Listening& l : GetParam().listeners) {
    registry.listen(l.window, l.event, l.period_ms ? std::optional<Period>(*l.period_ms) : std::nullopt);
  }
  // Asks of 1000 and 250 give min 250, above the pace of 100, so 250; a lone ask of 16 is raised
  // to 100.
  EXPECT_EQ(registry.delivery_period("bgm-meter-update", Period{100}), Period{GetParam().expected_ms});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryPeriodCases,
    testing::Values(
        PeriodCase{"NoListenerKeepsThePace", {}, 100},
        PeriodCase{"AListenerThatAsksNoneKeepsThePace", {{"main", "bgm-meter-update", {}}}, 100},
        PeriodCase{"OneSlowListener", {{"main", "bgm-meter-update", 250}}, 250},
        PeriodCase{
            "TheFasterOfTwoSlowOnes", {{"main", "bgm-meter-update", 1000}, {"main", "bgm-meter-update", 250}}, 250},
        PeriodCase{
            "AnyListenerAtThePaceHoldsIt", {{"main", "bgm-meter-update", 1000}, {"main", "bgm-meter-update", {}}}, 100},
        PeriodCase{"AFasterAskIsHeldAtThePace", {{"main", "bgm-meter-update", 16}}, 100},
        PeriodCase{"OtherWindowsCount", {{"main", "bgm-meter-update", 1000}, {"other", "bgm-meter-update", 300}}, 300},
        PeriodCase{
            "OtherEventsDoNot", {{"main", "bgm-meter-update", 500}, {"main", "chat-message-received", {}}}, 500}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

// The asks start as 500, none and 250, so the pace of 100 holds; dropping the one without a period
// leaves min(500, 250) = 250, and forgetting the monitor window leaves 500.
TEST(EventRegistry, AnUnlistenedOrForgottenListenerNoLongerHoldsThePeriod) {
  EventRegistry registry;
  const auto slow = registry.listen("main", "bgm-meter-update", Period{500});
  const auto often = registry.listen("main", "bgm-meter-update");
  registry.listen("monitor", "bgm-meter-update", Period{250});
  EXPECT_EQ(registry.delivery_period("bgm-meter-update", Period{100}), Period{100});
  registry.unlisten("main", often);
  EXPECT_EQ(registry.delivery_period("bgm-meter-update", Period{100}), Period{250});
  registry.forget_window("monitor");
  EXPECT_EQ(registry.delivery_period("bgm-meter-update", Period{100}), Period{500});
  registry.unlisten("main", slow);
  EXPECT_FALSE(registry.listens("main", "bgm-meter-update"));
}

}  // namespace
