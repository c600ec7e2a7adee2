#include "datagen/mine/lighting.h"

#include "datagen/mine/geometry.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr double HALF_LIGHT_DISTANCE = 26;
constexpr double MAX_REACH = 105;
constexpr double STAND_OFF = 5;              // a lamp shines from this far in front of its side
constexpr double SCATTERED = 0.35;           // the share that also reaches surfaces turned away
constexpr double LAMP_GLOW = 0.86;           // the least light at the corners of the lamp's own side
constexpr double GLOW_AROUND_CORNERS = 0.55; // the share of that on walls that stand square to it
constexpr double PROBE_INSET = 0.2;          // a vertex is looked at from this share of the way to its segment's centre

struct Beam {
    Vec3 towards_lamp;
    double strength;
};

struct VertexLight {
    std::vector<Beam> beams;
    std::vector<Vec3> lamp_normals; // of the lamps that have a corner here
};

class Baker {
public:
    explicit Baker(Level& level) : level_(level), segments_at_(level.vertices.size()), lights_(level.vertices.size()) {
        for_each_side(level, [&](SideRef at) { planes_.push_back(side_plane(level, at)); });
        for (int segment = 0; segment < std::ssize(level.segments); ++segment) {
            centers_.push_back(segment_center(level, segment));
            for (int vertex : level.segments[segment].verts)
                segments_at_[vertex].push_back(segment);
        }
    }

    void shine(const Lamp& lamp) {
        const SidePlane& own = plane(lamp.side);
        const Vec3 source = own.point + own.normal * STAND_OFF;
        for (int vertex : side_vertices(level_, lamp.side))
            lights_[vertex].lamp_normals.push_back(own.normal);
        for (int vertex = 0; vertex < std::ssize(level_.vertices); ++vertex) {
            const Vec3 way = source - level_.vertices[vertex];
            const double squared = dot(way, way);
            if (squared >= MAX_REACH * MAX_REACH)
                continue;
            const double falloff =
                (1 - squared / (MAX_REACH * MAX_REACH)) / (1 + squared / (HALF_LIGHT_DISTANCE * HALF_LIGHT_DISTANCE));
            if (const double seen = share_seen(lamp.side.segment, source, vertex); seen > 0)
                lights_[vertex].beams.push_back({normalized(way), lamp.power * falloff * seen});
        }
    }

    void light_segment(int segment, double ambient) {
        double sum = 0;
        for (int side = 0; side < SIDE_COUNT; ++side) {
            const SideRef at{segment, side};
            const auto vertices = side_vertices(level_, at);
            for (int i = 0; i < 4; ++i)
                sum += level_.side(at).corners[i].light = light_at(vertices[i], plane(at).normal, ambient);
        }
        level_.segments[segment].light = sum / (4 * SIDE_COUNT);
    }

private:
    const SidePlane& plane(SideRef at) const { return planes_[at.segment * SIDE_COUNT + at.side]; }

    // Follows the line from segment to segment. Doors let light through: both their faces share their vertices.
    bool is_in_sight(int segment, Vec3 from, int goal_segment, Vec3 goal) const {
        for (int steps = 0; segment >= 0 && steps < 16; ++steps) {
            if (segment == goal_segment)
                return true;
            int next = SOLID;
            double nearest = 2;
            for (int side = 0; side < SIDE_COUNT; ++side) {
                const double start = plane({segment, side}).height_of(from),
                             end = plane({segment, side}).height_of(goal);
                if (end < 0 && start > end && start / (start - end) < nearest) {
                    nearest = start / (start - end);
                    next = level_.segments[segment].sides[side].child;
                }
            }
            segment = next;
        }
        return false;
    }

    double share_seen(int lamp_segment, Vec3 source, int vertex) const {
        const auto& around = segments_at_[vertex];
        const auto seen = std::ranges::count_if(around, [&](int segment) {
            return is_in_sight(lamp_segment, source, segment,
                               lerp(level_.vertices[vertex], centers_[segment], PROBE_INSET));
        });
        return static_cast<double>(seen) / static_cast<double>(around.size());
    }

    // Bright light levels off, so that a room of many lamps keeps some shading.
    double light_at(int vertex, Vec3 normal, double ambient) const {
        double sum = 0;
        for (const Beam& beam : lights_[vertex].beams)
            sum += beam.strength * (SCATTERED + (1 - SCATTERED) * std::max(0.0, dot(normal, beam.towards_lamp)));
        double light = ambient + (1 - ambient) * sum / std::sqrt(1 + sum * sum);
        for (Vec3 lamp_normal : lights_[vertex].lamp_normals)
            light = std::max(light, LAMP_GLOW * std::lerp(GLOW_AROUND_CORNERS, 1.0, dot(normal, lamp_normal)));
        return light;
    }

    Level& level_;
    std::vector<SidePlane> planes_;
    std::vector<Vec3> centers_;
    std::vector<std::vector<int>> segments_at_; // by vertex
    std::vector<VertexLight> lights_;           // by vertex
};

} // namespace

void bake_light(Level& level, std::span<const Lamp> lamps, double ambient) {
    Baker baker(level);
    for (const Lamp& lamp : lamps)
        baker.shine(lamp);
    for (int segment = 0; segment < std::ssize(level.segments); ++segment)
        baker.light_segment(segment, ambient);
}

} // namespace datagen
