/*
 * Each attempt builds a whole new site from its own dice, so nothing of a failed try carries over.
 * Ornaments and light come last, once the proof has found no flaw.
 */
#include "datagen/mine/proof.h"
#include "datagen/starter/mines/site.h"

namespace datagen::starter {
namespace {

constexpr uint32_t SEEDS_TO_TRY = 200;

bool has_loops(const Layout& layout) { return layout.tunnels.back().is_loop; }

} // namespace

Level generate_level(const LevelPlan& plan, uint32_t seed) {
    std::string last_flaw = "there is no room";
    for (uint32_t attempt = 0; attempt < SEEDS_TO_TRY; ++attempt) {
        Dice dice(seed + attempt);
        auto layout = lay_out(plan.layout, dice);
        if (!layout || (plan.stage > 1 && !has_loops(*layout)))
            continue;

        Site site{std::move(*layout), plan, dice};
        site.level.name = plan.name;
        paint_mine(site);
        if (!install_fixtures(site) || !populate(site))
            continue;
        // Attempts that end earlier leave the old text alone, so the final message gives the last
        // flaw the proof found, or the lack of room.
        last_flaw = find_flaw(site.level);
        if (!last_flaw.empty())
            continue;
        decorate(site);
        bake_light(site.level, site.lamps, plan.theme.ambient);
        return std::move(site.level);
    }
    fail("cannot generate " + plan.name + ": " + last_flaw);
}

} // namespace datagen::starter
