// Tests of the sampling and its memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "plot/plot.h"

// Counts the objects of a sample's size alive while counting is on. Each block remembers its
// size in front of it, so that both forms of delete can tell.
namespace {
bool countingSamples = false;
long samplesAlive = 0;
constexpr std::size_t header = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    char* block = static_cast<char*>(std::malloc(size + header));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    if (countingSamples && size == sizeof(Sample)) ++samplesAlive;
    return block + header;
}

void Release(void* p) {
    if (p == nullptr) return;
    char* block = static_cast<char*>(p) - header;
    if (countingSamples && *reinterpret_cast<std::size_t*>(block) == sizeof(Sample)) {
        --samplesAlive;
    }
    std::free(block);
}
}  // namespace

void* operator new(std::size_t size) {
    void* p = Allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

std::vector<Sample> Samples(const char* text, int16_t zoomForTest = 16) {
    const int16_t saved = zoom;
    zoom = zoomForTest;
    std::strcpy(formula.text, text);
    PlotFormula();
    zoom = saved;
    std::vector<Sample> samples;
    for (const Sample* s = formula.samples; s != nullptr; s = s->next) samples.push_back(*s);
    return samples;
}

struct RangeCase {
    int16_t zoom;
    Real xmax;
};

class SamplingRange : public testing::TestWithParam<RangeCase> {};

TEST_P(SamplingRange, VisitsTheVisibleRangeInThreeHundredSteps) {
    const std::vector<Sample> samples = Samples("x", GetParam().zoom);
    const Real xmax = GetParam().xmax;
    const Real step = 2 * xmax / 300;
    // The rounding of the repeated sums may leave the last value just past xmax out.
    ASSERT_TRUE(samples.size() == 301 || samples.size() == 300) << samples.size();
    EXPECT_EQ(samples.front().x, -xmax);
    EXPECT_NEAR(samples.back().x, samples.size() == 301 ? xmax : xmax - step, 1e-9 * xmax);
    for (size_t i = 1; i < samples.size(); ++i) {
        ASSERT_GT(samples[i].x, samples[i - 1].x);
        EXPECT_NEAR(samples[i].x - samples[i - 1].x, step, 1e-9 * xmax);
    }
    for (const Sample& s : samples) EXPECT_EQ(s.y, s.x);
}

INSTANTIATE_TEST_SUITE_P(Zooms, SamplingRange,
                         testing::Values(RangeCase{16, 20}, RangeCase{1, 320},
                                         RangeCase{200, 1.6}));

TEST(Sampling, StartingZoomVisitsAllThreeHundredAndOne) {
    EXPECT_EQ(Samples("x").size(), 301u);
}

TEST(Sampling, ValuesOnlyOnTheLeft) {
    // The root of -x has values up to x = 0; the middle x lies within rounding of 0.
    const std::vector<Sample> samples = Samples("odm(~x)");
    ASSERT_GE(samples.size(), 150u);
    ASSERT_LE(samples.size(), 151u);
    EXPECT_EQ(samples.front().x, -20);
    EXPECT_LT(samples.back().x, 1e-9);
    EXPECT_GT(samples.back().x, -0.14);
}

TEST(Sampling, ValuesOnlyOnTheRight) {
    const std::vector<Sample> samples = Samples("odm x");
    ASSERT_GE(samples.size(), 150u);
    ASSERT_LE(samples.size(), 151u);
    // The middle x may lie a rounding below 0, then the first value is one step on.
    EXPECT_GT(samples.front().x, -1e-9);
    EXPECT_LT(samples.front().x, 0.14);
    EXPECT_NEAR(samples.back().x, 20, 1e-9);
}

TEST(Sampling, NoValueAnywhereGivesAnEmptyList) {
    for (const char* text : {"log(0*x)", "-x", "sin", "2*", "2*/3", "()", "   "}) {
        EXPECT_TRUE(Samples(text).empty()) << text;
    }
}

TEST(Sampling, InnerGapsMakeNeighbours) {
    // 1/x has no value at the middle x; log abs x none near it either.
    const std::vector<Sample> reciprocal = Samples("1/x");
    ASSERT_EQ(reciprocal.size(), 300u);
    const Sample& before = reciprocal[149];
    const Sample& after = reciprocal[150];
    EXPECT_NEAR(before.x, -2.0 / 15, 1e-9);
    EXPECT_NEAR(after.x, 2.0 / 15, 1e-9);
    EXPECT_NEAR(before.y, -7.5, 1e-6);
    EXPECT_NEAR(after.y, 7.5, 1e-6);

    // tan has poles but no domain guard: all samples stay.
    EXPECT_EQ(Samples("tan x").size(), 301u);
}

TEST(Sampling, OneListAliveHoweverManyFormulas) {
    Samples("log(0*x)");  // no list
    countingSamples = true;
    samplesAlive = 0;
    const char* formulas[] = {"sin(x)", "odm x", "1/x", "log(0*x)", "x^2-3*x"};
    for (int round = 0; round < 20; ++round) {
        for (const char* text : formulas) {
            const size_t length = Samples(text).size();
            ASSERT_EQ(samplesAlive, static_cast<long>(length)) << text << " in round " << round;
        }
    }
    countingSamples = false;
}

}  // namespace
