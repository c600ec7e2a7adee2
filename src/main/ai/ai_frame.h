// What the steps of one robot's AI frame share. Only the AI's own files use it.
#pragma once

#include "main/ai/ai_permission.h"
#include "main/ai/robot_info.h"
#include "main/ai/visibility.h"

#include <optional>

// What a step says about the rest of the frame.
enum class [[nodiscard]] Flow{go_on, stop};

class AiFrame {
public:
    explicit AiFrame(object& obj);

    object& robot;
    ai_static& ai;
    ai_local& local;
    const robot_info& type;

    const int previous_visibility;
    const int tag; // counts frames, out of step with other robots, to spread work over them

    fix distance = 0;       // to where the player is believed to be
    vms_vector gun_point{}; // zero unless a gun is ready to fire
    vms_vector eye{};
    bool animated = false; // the joints moved this frame

    // Looking costs a ray, so it is put off until something depends on it, and then done only once.
    const Sighting& look();
    Visibility visibility() { return look().visibility; }
    bool sees_player() { return visibility() != PLAYER_HIDDEN; }
    const vms_vector& to_player() { return look().to_player; }

    bool may(AiAction action) const { return ai_multiplayer_awareness(robot, action); }

    // As may(), but a robot that this machine may not move still takes the shot that it is about to fire.
    bool may_or_else_fire(AiAction action);

    void report_position(Urgent urgent = Urgent::no) const { ai_multi_send_robot_position(robot, urgent); }

    fix turn_time() const { return type.turn_time[Difficulty_level]; }
    void turn_to_player();
    void turn_randomly();
    void fire_if_ready();

private:
    std::optional<Sighting> sighting_;
};

// How the robot gets about.
Flow seek_doors(AiFrame& frame);
Flow act_by_mode(AiFrame& frame);

// How it works its way up to firing.
void update_state(AiFrame& frame);
Flow act_by_state(AiFrame& frame);
