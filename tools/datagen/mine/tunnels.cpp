/*
 * Digs tunnels by laying rings along a cubic curve and extending the level from ring to ring. bore
 * adds a funnel, samples the curve from there to the end ring, and picks samples at even distances
 * along it, sharing out the twist that the end ring needs. connect aims bore at a ring in front of
 * the target side, then bridges the last gap.
 */
#include "datagen/mine/tunnels.h"

#include "datagen/mine/builder.h"

#include <algorithm>
#include <numbers>

namespace datagen {
namespace {

constexpr double FUNNEL_LENGTH = 10;
constexpr double SEGMENT_LENGTH = 23;
constexpr double QUARTER_TURN = std::numbers::pi / 2;
constexpr int CORKSCREW_SEGMENTS = 5;
constexpr int CURVE_SAMPLES = 96;

Vec3 perpendicular_part(Vec3 v, Vec3 axis) { return normalized(v - axis * dot(v, axis)); }

struct Sample {
    Ring ring;
    double travelled;
};

// A cubic from one ring to the other. `up` is carried along without turning about the axis.
std::vector<Sample> sample_curve(const Ring& start, const Ring& end) {
    const double reach = distance(start.center, end.center) * 0.38;
    const Vec3 p0 = start.center, p1 = p0 + start.forward * reach, p3 = end.center, p2 = p3 - end.forward * reach;
    std::vector<Sample> samples{{start, 0}};
    for (int i = 1; i <= CURVE_SAMPLES; ++i) {
        const double t = double(i) / CURVE_SAMPLES;
        const Vec3 middle = lerp(p1, p2, t);
        // These are the last two points of de Casteljau's construction: the curve point lies
        // between them, and the line from one to the other is its tangent.
        const Vec3 a = lerp(lerp(p0, p1, t), middle, t), b = lerp(middle, lerp(p2, p3, t), t);
        const Sample last = samples.back();
        const Vec3 center = lerp(a, b, t), forward = normalized(b - a);
        samples.push_back({{center, forward, perpendicular_part(last.ring.up, forward)},
                           last.travelled + distance(center, last.ring.center)});
    }
    return samples;
}

// The least turn about the axis that makes one square ring cover the other.
double twist_between(const Ring& from, const Ring& to) {
    // A square looks the same after a quarter turn, so the remainder keeps the angle within 45
    // degrees either way: 80 degrees becomes -10.
    return std::remainder(std::atan2(dot(cross(from.up, to.up), to.forward), dot(from.up, to.up)), QUARTER_TURN);
}

// How many corners the far side must be shifted by for its corners to lie opposite those of the near one.
int matching_turns(const Quad& near, const Quad& far) {
    // The far side faces the other way, so its corners are counted backwards. With one turn, near
    // corners 0, 1, 2, 3 meet far corners 2, 1, 0, 3.
    return std::ranges::min(std::array{0, 1, 2, 3}, {}, [&](int turns) {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += distance(near[i], far[3 - (i + turns) % 4]);
        return sum;
    });
}

} // namespace

Quad ring_corners(const Ring& ring, double width, double height, double lean) {
    const Vec3 right = cross(ring.up, ring.forward) * (width / 2), up = ring.up * (height / 2);
    // The lean is split between ceiling and floor, so the width at mid-height stays as asked:
    // width 20 and lean 0.4 give a ceiling of 16 and a floor of 24.
    const Vec3 top = right * (1 - lean / 2), bottom = right * (1 + lean / 2);
    return {ring.center + up + top, ring.center - up + bottom, ring.center - up - bottom, ring.center + up - top};
}

Ring ring_behind(const Level& level, SideRef side, double depth) {
    const Quad quad = side_quad(level, side);
    const Vec3 forward = -normal_of(quad);
    return {center_of(quad) + forward * depth, forward,
            perpendicular_part(quad[0] - quad[1] + quad[3] - quad[2], forward)};
}

int bore(Level& level, SideRef from, const Ring& end, TunnelStyle style, Dice& dice) {
    const Ring start = ring_behind(level, from, FUNNEL_LENGTH);
    int segment = extend(level, from, ring_corners(start, CUBE_SIZE, CUBE_SIZE));

    const std::vector<Sample> curve = sample_curve(start, end);
    const double total = curve.back().travelled;
    // The spacing stretches to fit whole segments: a curve of 80 gets 3 of about 26.7.
    const int count = std::max(1, static_cast<int>(std::lround(total / SEGMENT_LENGTH)));
    double twist = twist_between(curve.back().ring, end);
    // Goes round the other way to an equally good fit: 20 degrees becomes -70.
    if (style.corkscrew && count >= CORKSCREW_SEGMENTS)
        twist -= std::copysign(QUARTER_TURN, twist);

    for (int i = 1; i <= count; ++i) {
        const double share = double(i) / count;
        // The search stops one short of the end, so even if rounding puts the target past the last
        // sample, that sample is returned.
        const auto sample =
            std::ranges::lower_bound(curve.begin(), curve.end() - 1, total * share, {}, &Sample::travelled);
        Ring ring = sample->ring;
        ring.up = turned(ring.up, ring.forward, twist * share);
        const TunnelStyle shape = i < count ? style : TunnelStyle{}; // the last ring is square again
        const double width = CUBE_SIZE * (1 + shape.swell * dice.real(0.3, 1));
        const double height = CUBE_SIZE * (1 + shape.swell * dice.real(0.1, 0.8));
        segment = extend(level, {segment, FRONT}, ring_corners(ring, width, height, shape.lean));
    }
    return segment;
}

void connect(Level& level, SideRef from, SideRef to, TunnelStyle style, Dice& dice) {
    Ring end = ring_behind(level, to, FUNNEL_LENGTH);
    // ring_behind looks away from the side into the rock, but the tunnel must arrive heading
    // towards it.
    end.forward = -end.forward;
    const SideRef last{bore(level, from, end, style, dice), FRONT};
    bridge(level, last, to, matching_turns(side_quad(level, last), side_quad(level, to)));
}

} // namespace datagen
