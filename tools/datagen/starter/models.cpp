/*
 * Builds the starter models and their textures, then the ship and reactor records that refer to
 * them. A Workshop compiles a Shape into a model, walks the surfaces that the materials hold
 * afterwards, and gives each distinct one a painted bitmap, which later models find again through
 * slots_. add_models drives it in a fixed order: the model table is sized first, the models are
 * built next, and the player colours are appended as fresh slots after them. Slot numbers match
 * positions in object_bitmaps as long as that list starts empty and grows through the workshop
 * alone.
 */
#include "datagen/starter/models.h"

#include "datagen/art/model_compiler.h"
#include "datagen/starter/palette.h"
#include "datagen/starter/shapes.h"
#include "datagen/starter/surfaces.h"

namespace datagen::starter {

namespace {

constexpr size_t MAX_POINTS = 1000, MAX_MORPHING_POINTS = 200;

Painting paint_skin(Surface surface) {
    const Color color = rgb(surface.color);
    Painting skin = paint_metal(color * 1.15, 80);
    switch (surface.finish) {
    case Finish::plated:
        // The four plates tile a 64 by 64 texture without gaps: the left column splits at y 24,
        // the right one at y 40, so the horizontal seams are staggered.
        for (const Rect plate : {Rect{0, 0, 32, 24}, {32, 0, 32, 40}, {0, 24, 32, 40}, {32, 40, 32, 24}}) {
            skin.bevel(plate, 0.25);
            paint_rivet(skin, plate.x + 4, plate.y + 4);
        }
        // A sunken panel, centred in the lower left plate.
        skin.bevel({8, 36, 16, 16}, -0.25);
        break;
    case Finish::ribbed:
        for (int y = 0; y < TEXTURE_SIZE; y += 8)
            paint_pipe(skin, {0, y, TEXTURE_SIZE, 8}, color);
        break;
    case Finish::striped: paint_stripes(skin, skin.bounds(), color); break;
    // The remaining finishes, glowing among them, get one flat colour that covers the metal.
    default: skin.fill(skin.bounds(), color); break;
    }
    return skin;
}

class Workshop {
public:
    explicit Workshop(GameData& data) : data_(data) {}

    // Assigns by index, so the model table must already reach `number`. A shape without an arm
    // gets no limbs; otherwise the second limb is the mirrored arm on a shoulder with x negated.
    void build(int number, const Shape& shape, std::vector<Surface> first_textures = {}) {
        std::vector<Limb> limbs;
        if (!shape.arm.faces.empty())
            limbs = {{shape.arm, shape.shoulder, {1, 0, 0}},
                     {shape.arm.mirrored(), {-shape.shoulder.x, shape.shoulder.y, shape.shoulder.z}, {-1, 0, 0}}};
        Materials materials{std::move(first_textures), nearest_color};
        const bool may_morph = number < NUM_ROBOTS && number != ROBOT_FOREMAN && number != ROBOT_OVERSEER;
        ModelInfo& model = data_.models[number] =
            compile_model(shape.body, limbs, materials, may_morph ? MAX_MORPHING_POINTS : MAX_POINTS);
        // Has to follow compile_model, which is handed `materials` and may extend its list.
        for (const Surface& surface : materials.textured)
            model.textures.push_back(shared_slot(surface));
    }

    // Appends even if the same surface exists already. The name counts from 1 and the slot from 0,
    // so slot 0 is "skin1".
    int new_slot(Surface surface) {
        slots_.push_back(surface);
        const std::string name = "skin" + std::to_string(slots_.size());
        data_.object_bitmaps.push_back(add_texture(data_, name, to_image(paint_skin(surface))));
        return static_cast<int>(slots_.size()) - 1;
    }

private:
    int shared_slot(Surface surface) {
        const auto found = std::ranges::find(slots_, surface);
        return found == slots_.end() ? new_slot(surface) : static_cast<int>(found - slots_.begin());
    }

    GameData& data_;
    std::vector<Surface> slots_;
};

ShipInfo ship() {
    return {.model = MODEL_SHIP,
            .explosion_clip = CLIP_FIREBALL,
            .max_rotational_thrust = 0.115,
            .wiggle = 0.3,
            .gun_points = {{{2.2, -0.9, 2.2},
                            {-2.2, -0.9, 2.2},
                            {3.1, -0.2, 1.4},
                            {-3.1, -0.2, 1.4},
                            {1.6, -1.5, 1},
                            {-1.6, -1.5, 1},
                            {0, -1.2, 3.2},
                            {0, -1.9, 0.5}}}};
}

ReactorInfo reactor() {
    ReactorInfo info{.model = MODEL_REACTOR, .strength = REACTOR_STRENGTH};
    // Each gun fires straight outward from the reactor's origin, hence the muzzle position doubles
    // as the direction. A muzzle at the origin would have none.
    for (const Vec3& muzzle : reactor_shape().muzzles)
        info.guns.push_back({muzzle, normalized(muzzle)});
    return info;
}

} // namespace

void add_models(GameData& data) {
    data.models.resize(NUM_MODELS);
    Workshop workshop(data);
    for (int robot = 0; robot < NUM_ROBOTS; ++robot)
        workshop.build(robot, robot_shape(static_cast<Robot>(robot)));
    for (int model = MODEL_MISSILE; model <= MODEL_LANCE; ++model)
        workshop.build(model, {projectile_mesh(static_cast<Model>(model))});
    workshop.build(MODEL_SHIP, {ship_mesh()}, {SHIP_SURFACES.begin(), SHIP_SURFACES.end()});
    workshop.build(MODEL_REACTOR, reactor_shape());
    workshop.build(MODEL_REACTOR_WRECK, {reactor_wreck_mesh()});
    workshop.build(MODEL_EXIT, {exit_mesh(false)});
    workshop.build(MODEL_EXIT_WRECK, {exit_mesh(true)});
    // Set after the build, which replaces the whole ModelInfo.
    data.models[MODEL_REACTOR].dead_model = MODEL_REACTOR_WRECK;

    // Taken before the colours are added. new_slot rather than shared_slot keeps the stride at
    // two: player n has the plain skin at this index + 2n and the striped one right after it.
    data.first_ship_color = static_cast<int>(data.object_bitmaps.size());
    for (const uint32_t color : PLAYER_COLORS) {
        workshop.new_slot({color});
        workshop.new_slot({color, Finish::striped});
    }

    data.ship = ship();
    data.reactor = reactor();
    data.exit_model = MODEL_EXIT;
    data.destroyed_exit_model = MODEL_EXIT_WRECK;
}

} // namespace datagen::starter
