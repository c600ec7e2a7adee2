// Runs a fixture's tests once for each way the "c" perspective fillers can take on this machine, so that the ways it
// does not take by itself are held to the same rule.
#pragma once

#include "texmap/exact_filler.h"

#include <gtest/gtest.h>
#include <ostream>

namespace exact_filler {
inline void PrintTo(Way way, std::ostream* out) {
    switch (way) {
    case Way::GATHERING: *out << "Gathering"; break;
    case Way::DIVIDING_BY_EIGHT: *out << "DividingByEight"; break;
    case Way::CARRYING: *out << "Carrying"; break;
    }
}
} // namespace exact_filler

template <class Fixture = testing::Test>
class OnEachExactWay : public Fixture, public testing::WithParamInterface<exact_filler::Way> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(exact_filler::choose_way(GetParam()));
    }
    void TearDown() override {
        exact_filler::choose_way(machines_way_);
        Fixture::TearDown();
    }

private:
    const exact_filler::Way machines_way_ = exact_filler::chosen_way();
};

// For INSTANTIATE_TEST_SUITE_P(EachWay, SomeFixture, EACH_EXACT_WAY).
#define EACH_EXACT_WAY testing::ValuesIn(exact_filler::available_ways()), testing::PrintToStringParamName()
